// The page in Chromium, driven as a user drives it: open a stand-in image, set options, randomize,
// download, and compare every download with the native command line's output for the same code.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { serve } from './static_server.mjs';
import { nativeRun, optionSets, pageDir, standIn, workDir } from './support.mjs';

const CODE_FAILED = 'Code FAILED.  Make sure version number matches first string';
const WRONG_ROM = 'Wrong ROM. Please open Quelm (US/JP) ROM.';
const OPEN_FAILED = 'Error opening or expanding ROM';

let server;
let context;

before(async () => {
  server = await serve(pageDir);
  context = await chromium.launchPersistentContext(
    fs.mkdtempSync(path.join(os.tmpdir(), 'quelm-chromium-')), {
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: true,
      acceptDownloads: true,
      viewport: { width: 1280, height: 900 },
      args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
             '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
});

after(async () => {
  await context?.close();
  server?.close();
});

// A fresh page, loaded and ready, with a log of every request it (and its worker) makes.
async function openPage() {
  const page = await context.newPage();
  const log = { loading: [], afterLoad: [], loaded: false };
  page.on('request', (request) => (log.loaded ? log.afterLoad : log.loading).push(request.url()));
  page.on('dialog', (dialog) => {
    throw new Error(`the page opened a ${dialog.type()} dialog: ${dialog.message()}`);
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(server.origin + '/');
  await page.waitForSelector('html[data-ready="true"]');
  log.loaded = true;
  page.requestLog = log;
  page.errors = errors;
  return page;
}

async function openRom(page, file) {
  await page.setInputFiles('#rom-file', file);
  await page.waitForFunction(() =>
    !document.getElementById('randomize').disabled || !document.getElementById('message').hidden);
}

async function boxState(page, k) {
  return Number(await page.getAttribute(`#opt-${k + 1}`, 'data-state'));
}

// Sets the form through its controls: the seed typed, the slider by arrow keys, the mode chosen,
// each box clicked until it shows the wanted state (boxes the form disables are left alone).
async function setForm(page, set) {
  await page.fill('#seed', set.seedText);
  await page.focus('#difficulty');
  await page.keyboard.press('Home');
  for (let i = 0; i < set.difficultyIndex; ++i) await page.keyboard.press('ArrowRight');
  await page.selectOption('#mode', String(set.randomModeIndex));
  for (const [k, digit] of [...set.digits].entries()) {
    if (await page.isDisabled(`#opt-${k + 1}`)) continue;
    for (let clicks = 0; clicks < 3 && (await boxState(page, k)) !== Number(digit); ++clicks) {
      await page.click(`#opt-${k + 1}`);
    }
    assert.equal(await boxState(page, k), Number(digit), `box ${k + 1}`);
  }
}

async function randomize(page, start = () => page.click('#randomize')) {
  const runs = Number((await page.getAttribute('#form', 'data-runs')) || 0);
  await start();
  await page.waitForFunction((n) => Number(document.getElementById('form').dataset.runs || 0) > n,
                             runs);
  return {
    code: await page.inputValue('#result-code'),
    checksumLine: await page.textContent('#result-checksum'),
    status: await page.textContent('#result-status'),
  };
}

const DOWNLOADS = ['download-rom', 'download-spoiler', 'download-spoiler-json'];

async function download(page, id = '#download-rom', start = () => page.click(id)) {
  const [file] = await Promise.all([page.waitForEvent('download'), start()]);
  return { name: file.suggestedFilename(), bytes: fs.readFileSync(await file.path()) };
}

// The download equals the native command line's output for the code the page shows.
function assertNativeEqual(rom, shown, saved, label) {
  const native = nativeRun(rom, ['--code', shown.code]);
  assert.equal(shown.code, native.json.code, label);
  assert.equal(shown.checksumLine, native.json.checksumLine, label);
  assert.equal(shown.status, native.status, label);
  assert.equal(saved.name, `${shown.code}.smc`, label);
  assert.ok(saved.bytes.equals(native.file), `${label}: the download differs from the native output`);
  return native;
}

describe('the page in Chromium', () => {
  test('a table of option sets: each download equals the native output for its code', async () => {
    const page = await openPage();
    const rom = standIn(7);
    await openRom(page, rom);
    assert.equal(await page.isDisabled('#randomize'), false);
    assert.equal(await page.textContent('#fact-game'), 'Quelm (US edition)');
    const offered = () => Promise.all(
      DOWNLOADS.map((id) => page.getAttribute(`#${id}`, 'aria-disabled')));
    // No run yet: nothing to download.
    assert.deepEqual(await offered(), ['true', 'true', 'true']);
    for (const set of optionSets.slice(0, 6)) {
      await setForm(page, set);
      const shown = await randomize(page);
      const label = JSON.stringify(set);
      // The code carries what the form was set to.
      const [, seed, difficulty, mode, digits] = shown.code.match(/^[\d.]+-(\w+)-(\w+)-(\w+)-(\d+)$/);
      assert.equal(difficulty, ['Easy', 'Medium', 'Hard', 'Furious'][set.difficultyIndex], label);
      assert.equal(mode, ['Dynamic', 'Static'][set.randomModeIndex], label);
      assert.equal(seed.length, 8, label);
      for (const [k, digit] of [...set.digits].entries()) {
        if (!(await page.isDisabled(`#opt-${k + 1}`))) assert.equal(digits[k], digit, `${label} box ${k + 1}`);
      }
      const native = assertNativeEqual(rom, shown, await download(page), label);
      assert.deepEqual(await offered(), ['false', 'false', 'false'], label);
      const spoiler = await download(page, '#download-spoiler');
      assert.equal(spoiler.bytes.toString('utf8'), native.spoilerText, label);
      assert.equal(spoiler.name, `${shown.code}.spoiler.txt`, label);
      const spoilerJson = await download(page, '#download-spoiler-json');
      assert.equal(spoilerJson.name, `${shown.code}.spoiler.json`, label);
      assert.ok(spoilerJson.bytes.equals(native.spoilerJson), `${label}: the JSON spoiler differs`);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a headered source gives a download with its copier header first', async () => {
    const page = await openPage();
    const rom = standIn(7, { headered: true });
    await openRom(page, rom);
    assert.equal(await page.textContent('#fact-header'), 'yes (512 bytes)');
    await setForm(page, optionSets[3]);
    const saved = await download(page, '#download-rom', async () => {
      await randomize(page);
      await page.click('#download-rom');
    });
    assert.equal(saved.bytes.length, 512 + 4 * 1024 * 1024);
    const shown = { code: await page.inputValue('#result-code'),
                    checksumLine: await page.textContent('#result-checksum'),
                    status: await page.textContent('#result-status') };
    assertNativeEqual(rom, shown, saved, 'headered');
    await page.close();
  });

  test('Enter Code: accepted sets the form and runs, refused changes nothing', async () => {
    const page = await openPage();
    const rom = standIn(1234);
    await openRom(page, rom);
    const before = await page.inputValue('#seed');

    await page.fill('#code-input', '0.0.2.8-1a2b3c4d-Hard-Static-111111112111111111111');
    await page.click('#apply-code');
    assert.equal(await page.textContent('#message'), CODE_FAILED);
    assert.equal(await page.inputValue('#seed'), before);

    const code = nativeRun(rom, ['--seed', 'c0ffee', '--difficulty', 'Hard', '--mode', 'Static',
                                 '--options', '111111112111111111111']).json.code;
    await page.fill('#code-input', code);
    const shown = await randomize(page, () => page.press('#code-input', 'Enter'));
    await page.waitForFunction(() => document.getElementById('message').textContent === 'Code OK');
    assert.equal(shown.code, code);
    assert.equal(await page.inputValue('#seed'), '00c0ffee');
    assert.equal(await page.textContent('#difficulty-label'), 'Hard');
    assert.equal(await page.inputValue('#mode'), '1');
    assert.equal(await boxState(page, 8), 2);  // Reverse in its third state
    assert.equal(await page.getAttribute('#opt-9', 'aria-checked'), 'mixed');
    assertNativeEqual(rom, shown, await download(page), 'entered code');

    // A click in the code box copies the code, and so does the Copy button.
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.origin });
    for (const control of ['#result-code', '#copy-code']) {
      await page.evaluate(() => navigator.clipboard.writeText(''));
      await page.click(control);
      await page.waitForFunction(async (want) => (await navigator.clipboard.readText()) === want, code);
    }
    await page.close();
  });

  test('a file dropped anywhere on the page is opened', async () => {
    const page = await openPage();
    const bytes = fs.readFileSync(standIn(7)).toString('base64');
    const dropped = await page.evaluateHandle((data) => {
      const raw = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([raw], 'dropped.smc'));
      return transfer;
    }, bytes);
    await page.dispatchEvent('#group-common', 'dragenter', { dataTransfer: dropped });
    assert.equal(await page.isVisible('#drop-overlay'), true);
    await page.dispatchEvent('#group-common', 'drop', { dataTransfer: dropped });
    await page.waitForFunction(() => !document.getElementById('randomize').disabled);
    assert.equal(await page.textContent('#fact-file'), 'dropped.smc');
    assert.equal(await page.isVisible('#drop-overlay'), false);
    await page.close();
  });

  test('a non-ROM file and an image randomized before are refused with their messages', async () => {
    const page = await openPage();
    const notRom = path.join(workDir, 'notes.smc');
    fs.writeFileSync(notRom, Buffer.alloc(200000, 0x41));
    await openRom(page, notRom);
    assert.equal(await page.textContent('#message'), WRONG_ROM);
    assert.equal(await page.isDisabled('#randomize'), true);

    const randomized = nativeRun(standIn(7), ['--seed', '1']).path;
    await openRom(page, randomized);
    assert.equal(await page.textContent('#message'), OPEN_FAILED);
    assert.equal(await page.isDisabled('#randomize'), true);

    // A good file after a refused one is accepted and clears the message.
    await openRom(page, standIn(7));
    assert.equal(await page.isDisabled('#randomize'), false);
    assert.equal(await page.isHidden('#message'), true);
    await page.close();
  });

  test('settings survive a reload', async () => {
    const page = await openPage();
    await setForm(page, { seedText: '', difficultyIndex: 3, randomModeIndex: 1,
                          digits: '011000002000000000000' });
    const states = [];
    for (let k = 0; k < 21; ++k) states.push(await boxState(page, k));
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]');
    for (let k = 0; k < 21; ++k) assert.equal(await boxState(page, k), states[k], `box ${k + 1}`);
    assert.equal(await page.textContent('#difficulty-label'), 'Furious');
    assert.equal(await page.inputValue('#mode'), '1');
    // Back to the defaults for the other tests.
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });

  test('keyboard alone: open, set, randomize, download, in a sensible tab order', async () => {
    const page = await openPage();
    const rom = standIn(7);
    const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
    const tabTo = async (id, limit = 60) => {
      for (let i = 0; i < limit; ++i) {
        if ((await focused()) === id) return;
        await page.keyboard.press('Tab');
      }
      assert.fail(`Tab never reached #${id}`);
    };

    // The tab order follows the form: open, seed, options, run, results, Enter Code.
    const order = [];
    await page.evaluate(() => document.activeElement.blur());
    for (let i = 0; i < 40; ++i) {
      await page.keyboard.press('Tab');
      const id = await focused();
      if (order.includes(id)) break;
      order.push(id);
    }
    const expected = ['rom-file', 'seed', 'opt-1', 'difficulty', 'mode', 'opt-2', 'opt-21',
                      'code-input', 'apply-code'];
    const positions = expected.map((id) => order.indexOf(id));
    assert.ok(positions.every((p, i) => p >= 0 && (i === 0 || p > positions[i - 1])), order.join(' '));

    await page.evaluate(() => document.activeElement.blur());
    await tabTo('rom-file');
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'),
                                         page.keyboard.press('Space')]);
    await chooser.setFiles(rom);
    await page.waitForFunction(() => !document.getElementById('randomize').disabled);

    await tabTo('seed');
    const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
    assert.notEqual(outline, 'none', 'focus is visible');
    await page.keyboard.type('89abcdef');
    assert.equal(await page.textContent('#seed-status'), 'OK');
    await tabTo('opt-3');
    const was = await boxState(page, 2);
    await page.keyboard.press('Space');
    assert.equal(await boxState(page, 2), was ? 0 : 1);
    await tabTo('randomize');
    const shown = await randomize(page, () => page.keyboard.press('Enter'));
    assert.equal(shown.status, 'Ready');
    await tabTo('download-rom');
    const saved = await download(page, '#download-rom', () => page.keyboard.press('Enter'));
    assertNativeEqual(rom, shown, saved, 'keyboard run');

    // Enter in the seed field randomizes too.
    await page.focus('#seed');
    await page.keyboard.press('End');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('0');
    const again = await randomize(page, () => page.keyboard.press('Enter'));
    assert.match(again.code, /-89abcde0-/);
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });

  test('the seed indication, Reverse states and tool tips', async () => {
    const page = await openPage();
    await page.fill('#seed', 'xyz');
    assert.equal(await page.textContent('#seed-status'), 'BAD');
    await page.fill('#seed', '0x1F');
    assert.equal(await page.textContent('#seed-status'), 'OK');
    const seen = [];
    for (let i = 0; i < 3; ++i) {
      await page.click('#opt-9');
      seen.push(await boxState(page, 8));
    }
    assert.deepEqual(seen.sort(), [0, 1, 2]);
    for (let k = 1; k <= 21; ++k) {
      const title = await page.getAttribute(`#opt-${k}`, 'title');
      assert.ok(title, `box ${k} has a tool tip`);
      const description = await page.evaluate((id) => {
        const ids = document.getElementById(id).getAttribute('aria-describedby').split(' ');
        return document.getElementById(ids[0]).textContent;
      }, `opt-${k}`);
      assert.equal(description, title, `box ${k}`);
      const labelled = await page.evaluate((id) => document.getElementById(id).labels.length, `opt-${k}`);
      assert.equal(labelled, 1);
    }
    assert.equal(await page.isDisabled('#randomize'), true, 'no ROM yet');
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });

  test('readable at 360 px, at 200 % zoom and in the dark scheme', async () => {
    const page = await openPage();
    for (const width of [360, 640]) {  // 640 CSS px: a 1280 px window at 200 %
      await page.setViewportSize({ width, height: 800 });
      const overflow = await page.evaluate(() =>
        document.documentElement.scrollWidth - document.documentElement.clientWidth);
      assert.ok(overflow <= 0, `${width} px: ${overflow} px of horizontal scrolling`);
    }
    const background = async () => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    await page.emulateMedia({ colorScheme: 'light' });
    const light = await background();
    await page.emulateMedia({ colorScheme: 'dark' });
    const dark = await background();
    const brightness = (rgb) => rgb.match(/\d+/g).slice(0, 3).reduce((a, b) => a + Number(b), 0);
    assert.ok(brightness(light) > 600 && brightness(dark) < 150, `${light} / ${dark}`);
    await page.close();
  });

  test('no request leaves the origin, and none at all after load', async () => {
    const page = await openPage();
    const rom = standIn(7);
    await openRom(page, rom);
    await setForm(page, optionSets[2]);
    await randomize(page);
    await download(page);
    await download(page, '#download-spoiler');
    await download(page, '#download-spoiler-json');
    if (process.env.QUELM_WEB_SCREENSHOT) {
      await page.setViewportSize({ width: 1100, height: 900 });
      await page.emulateMedia({ colorScheme: 'light' });
      await page.screenshot({ path: process.env.QUELM_WEB_SCREENSHOT, fullPage: true });
    }
    await page.fill('#code-input', 'not a code');
    await page.click('#apply-code');
    const { loading, afterLoad } = page.requestLog;
    assert.ok(loading.length > 0);
    for (const url of loading) assert.equal(new URL(url).origin, server.origin, url);
    assert.deepEqual(afterLoad, []);
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });
});
