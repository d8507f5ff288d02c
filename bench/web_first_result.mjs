// The first result on the page: from the ROM file chosen to the code shown, in Chromium, with the
// page's files already in the browser (a visit before), the ROM chosen on a code link, beside the
// native command line's process wall time for the same ROM and code, and the medians of the page's
// steps on the way (file read, ROM opened in the worker, run, code shown; the worker readying its
// memory meanwhile). Prints JSON.
// Usage: node bench/web_first_result.mjs PAGE_DIR ROM CLI CODE [ROUNDS]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';

import { serve } from '../web/tests/static_server.mjs';

const { chromium } = createRequire(new URL('../web/package.json', import.meta.url))('playwright-core');
const [pageDir, rom, cli, code, roundsText = '7'] = process.argv.slice(2);
const rounds = Number(roundsText);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quelm-first-result-'));

const native = [];
for (let i = 0; i < rounds; ++i) {
  const started = performance.now();
  execFileSync(cli, ['randomize', rom, '--code', code, '-o', path.join(work, `out${i}.smc`)],
               { stdio: 'ignore' });
  native.push(performance.now() - started);
}

const server = await serve(path.resolve(pageDir));
const context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-sync',
         '--disable-background-networking', '--disable-component-update'],
});
const page = await context.newPage();
const link = `${server.origin}/#code=${encodeURIComponent(code)}`;
const web = [];
const ready = [];
const steps = [];
try {
  // The first visit fills the browser's cache and the page's offline copy.
  await page.goto(link);
  await page.waitForSelector('html[data-ready="true"]');
  await page.evaluate(() => navigator.serviceWorker.ready);
  for (let i = 0; i < rounds; ++i) {
    const started = performance.now();
    await page.goto(`${server.origin}/?round=${i}#code=${encodeURIComponent(code)}`);
    await page.waitForSelector('html[data-ready="true"]');
    ready.push(performance.now() - started);
    await page.setInputFiles('#rom-file', rom);
    await page.waitForFunction(() => document.getElementById('form').dataset.firstResultMs);
    const shown = await page.inputValue('#result-code');
    if (shown !== code) throw new Error(`the page made ${shown}, not ${code}`);
    const firstMs = Number(await page.getAttribute('#form', 'data-first-result-ms'));
    web.push(firstMs);
    // The page's marks of this round: the file read, the ROM opened in the worker, the run's
    // answer, the code shown.
    // And how long the worker took to ready its memory, beside the read.
    steps.push(await page.evaluate((total) => {
      const at = (name) => performance.getEntriesByName(`quelm:${name}`).at(-1).startTime;
      const chosen = at('code-shown') - total;
      return { readMs: at('file-read') - chosen, openMs: at('rom-opened') - at('file-read'),
               runMs: at('run-answered') - at('rom-opened'),
               showMs: at('code-shown') - at('run-answered'),
               memoryMs: Number(document.getElementById('form').dataset.memoryReadyMs) };
    }, firstMs));
  }
} finally {
  await context.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];
const stepMedians = Object.fromEntries(Object.keys(steps[0] || {}).map(
  (key) => [key, median(steps.map((s) => s[key]))]));
console.log(JSON.stringify({ nativeMs: median(native), webMs: median(web), readyMs: median(ready),
                             steps: stepMedians, native, web }));
