// Opens HTML spoilers in headless Chromium from file://: the page makes no request of any kind,
// reads whole with JavaScript disabled (every section there, folded, opened by a click; "Show
// all" opens them through the address alone), and in tracker mode a click ticks a stage or a row
// off, kept in the address's fragment across a reload.
//   node spoiler_html_browser.mjs PAGE.html|FOLDER...   checks each page (a folder's *.html)
//   node spoiler_html_browser.mjs --screenshots DIR PAGE.html
//                                                       writes spoiler-1366.png, spoiler-390.png
//                                                       and spoiler-1366-open.png into DIR
// Exits 77 (a skip for CTest) when Playwright is not installed (cd web && npm ci).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
let chromium;
try {
  ({ chromium } = createRequire(path.join(here, '../../web/package.json'))('playwright-core'));
} catch {
  console.log('Playwright is not installed (cd web && npm ci): skipped');
  process.exit(77);
}

async function launch() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--no-first-run', '--disable-sync'],
  });
}

// Opens `file` in a fresh context and logs every request beyond the page itself.
async function open(browser, file, options = {}) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const url = pathToFileURL(path.resolve(file)).href;
  const requests = [];
  const failures = [];
  page.on('request', (r) => {
    if (r.url().split('#')[0] !== url) requests.push(r.url());
  });
  page.on('console', (m) => {
    if (m.type() === 'error') failures.push(m.text());
  });
  page.on('pageerror', (e) => failures.push(String(e)));
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForTimeout(300);  // late requests (icons, fonts) would come now
  return { context, page, url, requests, failures };
}

// What a reader can see: the open sections' text and whether each section's body shows.
async function visible(page) {
  return page.evaluate(() => [...document.querySelectorAll('main > details')].map((d) => {
    const body = d.querySelector(':scope > :not(summary)');
    return { id: d.id, open: d.open, shows: !!body && body.getClientRects().length > 0 &&
             body.checkVisibility({ contentVisibilityAuto: true }) };
  }));
}

async function checkWithoutScript(browser, file) {
  const { context, page, url, requests, failures } =
      await open(browser, file, { javaScriptEnabled: false });
  assert.deepEqual(requests, [], `${file}: requests without script`);
  assert.deepEqual(failures, [], `${file}: errors`);
  const sections = await visible(page);
  assert.ok(sections.length >= 1, `${file}: sections`);
  for (const s of sections) {
    assert.equal(s.open, false, `${file}: ${s.id} starts folded`);
    assert.equal(s.shows, false, `${file}: ${s.id} hides its body while folded`);
  }
  // The header is there from the start: code, options.
  const header = await page.locator('header').innerText();
  assert.match(header, /Code\s+\S+-\S+/, `${file}: the code in the header`);
  // A click on a section's title opens it, with no script.
  await page.locator('main > details > summary').first().click();
  const first = (await visible(page))[0];
  assert.ok(first.open && first.shows, `${file}: a click opens a section`);
  // "Show all" works through the address alone.
  await page.goto(`${url}#all`);
  for (const s of await visible(page)) assert.ok(s.shows, `${file}: ${s.id} shown by Show all`);
  // Ticking needs script: without it nothing marks a row.
  assert.equal(await page.locator('.done').count(), 0);
  assert.deepEqual(requests, [], `${file}: requests after clicks`);
  await context.close();
}

async function checkTracker(browser, file) {
  const { context, page, url, requests, failures } = await open(browser, file);
  assert.deepEqual(failures, [], `${file}: errors`);
  await page.locator('#show-all').click();
  for (const s of await visible(page)) assert.ok(s.open, `${file}: ${s.id} opened by Show all`);
  // The last stage and the last row of the page, where it has them (a run with every option off
  // has neither).
  const ticks = [];
  for (const selector of ['g[data-t]', 'tr[data-t]']) {
    if ((await page.locator(selector).count()) > 0) {
      ticks.push(await page.locator(selector).last().getAttribute('data-t'));
    }
  }
  for (const tick of ticks) await page.locator(`[data-t="${tick}"]`).click();
  assert.equal(await page.evaluate(() => location.hash), ticks.length ? `#t=${ticks.join('.')}` : '');
  // A reload keeps the ticks: they live in the address.
  await page.reload();
  for (const tick of ticks) {
    assert.equal(await page.locator(`[data-t="${tick}"].done`).count(), 1, `${file}: ${tick}`);
  }
  // A second click takes a tick back.
  if (ticks.length) {
    await page.locator('#show-all').click();
    await page.locator(`[data-t="${ticks[0]}"]`).click();
    assert.equal(await page.evaluate(() => location.hash),
                 ticks.length > 1 ? `#t=${ticks.slice(1).join('.')}` : '');
    assert.equal(await page.locator('.done').count(), ticks.length - 1);
  }
  assert.equal(new URL(page.url()).pathname, new URL(url).pathname);
  assert.deepEqual(requests, [], `${file}: requests in tracker mode`);
  await context.close();
}

async function screenshots(browser, dir, file) {
  fs.mkdirSync(dir, { recursive: true });
  const shots = [
    { name: 'spoiler-1366.png', viewport: { width: 1366, height: 768 }, open: ['s-stage-order'] },
    { name: 'spoiler-390.png', viewport: { width: 390, height: 844 }, open: ['s-stage-order'],
      scroll: '#s-stage-order', scale: 2 },
    { name: 'spoiler-1366-open.png', viewport: { width: 1366, height: 768 },
      open: ['s-whip-damage', 's-boss-speed', 's-subweapon-pictures'], scroll: '#s-whip-damage' },
  ];
  for (const shot of shots) {
    const { context, page } = await open(browser, file,
        { viewport: shot.viewport, deviceScaleFactor: shot.scale || 1 });
    await page.evaluate((ids) => ids.forEach((id) => {
      const d = document.getElementById(id);
      if (d) d.open = true;
    }), shot.open);
    if (shot.scroll) await page.evaluate((s) => document.querySelector(s).scrollIntoView(), shot.scroll);
    await page.screenshot({ path: path.join(dir, shot.name), fullPage: false });
    await context.close();
  }
}

const args = process.argv.slice(2);
const browser = await launch();
try {
  if (args[0] === '--screenshots') {
    await screenshots(browser, args[1], args[2]);
  } else {
    // A folder stands for the pages in it.
    const files = args.flatMap((a) => (fs.statSync(a, { throwIfNoEntry: false })?.isDirectory()
      ? fs.readdirSync(a).filter((f) => f.endsWith('.html')).sort().map((f) => path.join(a, f))
      : [a]));
    assert.ok(files.length > 0, 'no page given');
    for (const file of files) {
      await checkWithoutScript(browser, file);
      await checkTracker(browser, file);
      console.log(`ok ${file}`);
    }
  }
} finally {
  await browser.close();
}
