import { chromium } from 'playwright-core';
import fs from 'node:fs'; import os from 'node:os'; import path from 'node:path';
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qr-chrome-'));
const ctx = await chromium.launchPersistentContext(dir, { executablePath: '/usr/bin/chromium', headless: true, acceptDownloads: true,
  args: ['--no-sandbox','--disable-gpu','--disable-quic','--no-first-run','--disable-background-networking','--disable-component-update','--disable-sync'] });
const page = await ctx.newPage();
page.on('console', m => console.log('console:', m.text()));
page.on('pageerror', e => console.log('pageerror:', e.message));
page.on('request', r => console.log('req', r.url()));
await page.goto('http://127.0.0.1:8765/');
await page.waitForSelector('html[data-ready=true]', { timeout: 20000 });
console.log('READY');
await page.setInputFiles('#rom-file', '/tmp/s7.smc');
await page.waitForFunction(() => !document.getElementById('randomize').disabled);
await page.fill('#seed', '1a2b3c4d');
for (const [i, on] of [...'111111111211111111111'].entries()) {}
await page.click('#randomize');
await page.waitForFunction(() => document.getElementById('result-status').textContent === 'Ready');
console.log(await page.inputValue('#result-code'), await page.textContent('#result-checksum'));
const [dl] = await Promise.all([page.waitForEvent('download'), page.click('#download-rom')]);
console.log('download', dl.suggestedFilename());
await dl.saveAs('/tmp/web-dl.smc');
await page.screenshot({ path: '/tmp/web-shot.png', fullPage: true });
await ctx.close();
