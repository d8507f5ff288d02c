// The page in Chromium, driven as a user drives it: open a stand-in image, set options, randomize,
// download, and compare every download with the native command line's output for the same code.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { createRequire } from 'node:module';

import { chromium } from 'playwright-core';

import { serve } from './static_server.mjs';
import { nativeRun, optionSets, pageDir, standIn, workDir } from './support.mjs';

const CODE_FAILED = 'Code FAILED.  Make sure version number matches first string';
const WRONG_ROM = 'Wrong ROM. Please open Quelm (US/JP) ROM.';
const OPEN_FAILED = 'Error opening or expanding ROM';
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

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
async function openPage(fragment = '') {
  const page = await context.newPage();
  const log = { loading: [], afterLoad: [], loaded: false };
  page.on('request', (request) => (log.loaded ? log.afterLoad : log.loading).push(request.url()));
  page.on('dialog', (dialog) => {
    throw new Error(`the page opened a ${dialog.type()} dialog: ${dialog.message()}`);
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${server.origin}/${fragment}`);
  await page.waitForSelector('html[data-ready="true"]');
  // The offline copy is made on the first visit: loading ends when it is in place.
  await page.evaluate(() => navigator.serviceWorker.ready);
  log.loaded = true;
  page.requestLog = log;
  page.errors = errors;
  return page;
}

async function openRom(page, file) {
  await page.setInputFiles('#rom-file', file);
  await page.waitForFunction(() => document.getElementById('busy').hidden &&
    (!document.getElementById('randomize').disabled || !document.getElementById('message').hidden));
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

const DOWNLOADS = ['download-rom', 'download-patch', 'download-spoiler', 'download-spoiler-json',
                   'download-spoiler-html'];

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
    assert.equal(await page.isHidden('#result'), true, 'no empty result before a run');
    const offered = () => Promise.all(
      DOWNLOADS.map((id) => page.getAttribute(`#${id}`, 'aria-disabled')));
    // No run yet: nothing to download.
    assert.deepEqual(await offered(), ['true', 'true', 'true', 'true', 'true']);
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
      assert.deepEqual(await offered(), ['false', 'false', 'false', 'false', 'false'], label);
      const spoiler = await download(page, '#download-spoiler');
      assert.equal(spoiler.bytes.toString('utf8'), native.spoilerText, label);
      assert.equal(spoiler.name, `${shown.code}.spoiler.txt`, label);
      const spoilerJson = await download(page, '#download-spoiler-json');
      assert.equal(spoilerJson.name, `${shown.code}.spoiler.json`, label);
      assert.ok(spoilerJson.bytes.equals(native.spoilerJson), `${label}: the JSON spoiler differs`);
      const spoilerHtml = await download(page, '#download-spoiler-html');
      assert.equal(spoilerHtml.name, `${shown.code}.spoiler.html`, label);
      assert.ok(spoilerHtml.bytes.equals(native.spoilerHtml), `${label}: the spoiler page differs`);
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
    // Randomize and Save ROM sit in the action bar, before the form: Shift+Tab goes back to them.
    const tabBackTo = async (id) => {
      for (let i = 0; i < 60; ++i) {
        if ((await focused()) === id) return;
        await page.keyboard.press('Shift+Tab');
      }
      assert.fail(`Shift+Tab never reached #${id}`);
    };
    await tabBackTo('randomize');
    const shown = await randomize(page, () => page.keyboard.press('Enter'));
    assert.equal(shown.status, 'Ready');
    assert.equal(await focused(), 'result-code', 'after a run by keyboard, focus is on the result');
    await tabBackTo('download-rom');
    const saved = await download(page, '#download-rom', () => page.keyboard.press('Enter'));
    assertNativeEqual(rom, shown, saved, 'keyboard run');

    // Enter in the seed field randomizes too.
    await page.focus('#seed');
    await page.keyboard.press('End');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('0');
    const again = await randomize(page, () => page.keyboard.press('Enter'));
    assert.match(again.code, /-89abcde0-/);
    assert.equal(await focused(), 'result-code');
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

// The message area as the user meets it: its text, its role, and whether all of it is on screen.
async function messageSeen(page) {
  return page.evaluate(() => {
    const area = document.getElementById('message');
    const box = area.getBoundingClientRect();
    return {
      text: area.textContent,
      role: area.getAttribute('role'),
      onScreen: !area.hidden && box.top >= 0 && box.bottom <= window.innerHeight && box.height > 0,
    };
  });
}

// axe-core's violations in the page as it stands (its rules for WCAG 2.1 A and AA and best
// practice), as "rule: element" lines.
async function axeViolations(page) {
  if (!(await page.evaluate(() => Boolean(window.axe)))) await page.evaluate(axeSource);
  const results = await page.evaluate(() => window.axe.run(document, {
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'] },
  }));
  return results.violations.flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(' ')}`));
}

function fileInputName(page, id) {
  return page.evaluate((el) => document.getElementById(el).files[0]?.name, id);
}

describe('links, patches, the spoiler, offline: the page players use', () => {
  test('a code link opens with the code entered and reproduces the reference bytes', async () => {
    const rom = standIn(7);
    const native = nativeRun(rom, ['--seed', 'c0ffee', '--difficulty', 'Furious', '--mode',
                                   'Static', '--options', '111111112111111111111']);
    const page = await openPage(`#code=${native.json.code}`);
    // Before a ROM: the form holds the code, and the message says what will happen.
    assert.equal(await page.inputValue('#seed'), '00c0ffee');
    assert.equal(await page.textContent('#difficulty-label'), 'Furious');
    assert.equal(await boxState(page, 8), 2);
    const before = await messageSeen(page);
    assert.equal(before.text, 'Code OK\nOpen a ROM: this code runs as soon as it is open.');
    assert.ok(before.onScreen);
    // Opening the ROM runs the code at once.
    const runs = Number((await page.getAttribute('#form', 'data-runs')) || 0);
    await page.setInputFiles('#rom-file', rom);
    await page.waitForFunction((n) => Number(document.getElementById('form').dataset.runs || 0) > n,
                               runs);
    const shown = { code: await page.inputValue('#result-code'),
                    checksumLine: await page.textContent('#result-checksum'),
                    status: await page.textContent('#result-status') };
    assert.equal(shown.code, native.json.code);
    assertNativeEqual(rom, shown, await download(page), 'code link');
    assert.equal(new URL(page.url()).hash, `#code=${native.json.code}`);
    // The code's own link, as Copy link gives it, is the address shown.
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.origin });
    await page.click('#copy-link');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), page.url());
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });

  test('a settings link sets the options with no seed; each run draws a fresh seed', async () => {
    const settings = 'Hard-Static-101010101010101010101';
    const page = await openPage(`#settings=${settings}`);
    assert.equal(await page.inputValue('#seed'), '');
    assert.equal(await page.textContent('#difficulty-label'), 'Hard');
    assert.equal(await page.inputValue('#mode'), '1');
    await openRom(page, standIn(7));
    const first = await randomize(page);
    // The seed comes from the clock's seconds, as on the desktop: the next one a second later.
    await page.waitForTimeout(1100);
    const second = await randomize(page);
    const [, seed1, ...rest1] = first.code.split('-');
    const [, seed2, ...rest2] = second.code.split('-');
    assert.notEqual(seed1, seed2);
    assert.equal(rest1.join('-'), rest2.join('-'));
    // The boxes with no pass behind them keep their digits in the code.
    assert.equal(rest1.join('-'), settings);
    assert.equal(await page.textContent('#settings-text'), settings);
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.origin });
    await page.click('#copy-settings-link');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(copied, `${server.origin}/#settings=${settings}`);
    // The history lists both codes, newest first, each a link to its code.
    const history = await page.$$eval('#seed-history a', (links) =>
      links.map((a) => [a.textContent, a.getAttribute('href')]));
    assert.deepEqual(history.slice(0, 2).map(([code]) => code), [second.code, first.code]);
    assert.equal(new URL(history[0][1]).hash, `#code=${second.code}`);
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });

  test('a malformed or refused link says so and leaves the form as it was', async () => {
    for (const fragment of ['#seed=12', '#settings=Hard-Static-12', '#settings=Easy-Nowhere-' +
                            '000000000000000000000', '#code=0.0.0.1-1-Easy-Static-1']) {
      const page = await openPage(fragment);
      const seen = await messageSeen(page);
      assert.equal(seen.role, 'alert', fragment);
      assert.ok(seen.onScreen, fragment);
      if (fragment.startsWith('#code=')) assert.equal(seen.text.split('\n')[0], CODE_FAILED);
      else assert.match(seen.text, /The form was left as it was\.$/, fragment);
      assert.equal(await page.textContent('#difficulty-label'), 'Medium', fragment);
      assert.equal(await page.inputValue('#mode'), '0', fragment);
      await page.close();
    }
  });

  test('the patch is the command line\'s, applies back, and a wrong ROM is refused', async () => {
    const page = await openPage();
    const rom = standIn(7, { headered: true });
    await openRom(page, rom);
    await setForm(page, optionSets[0]);
    const shown = await randomize(page);
    const saved = await download(page);
    const patch = await download(page, '#download-patch');
    assert.equal(patch.name, `${shown.code}.bps`);
    const native = nativeRun(rom, ['--code', shown.code], { patch: true });
    assert.ok(patch.bytes.equals(native.patch), 'the page\'s patch differs from randomize --patch');

    // Applied back to the clean ROM it gives the run's file, copier header kept.
    const patchPath = path.join(workDir, patch.name);
    fs.writeFileSync(patchPath, patch.bytes);
    await page.setInputFiles('#patch-rom-file', rom);
    await page.setInputFiles('#patch-file', patchPath);
    const patched = await download(page, '#apply-patch');
    assert.equal(patched.name, `${shown.code}.smc`);
    assert.ok(patched.bytes.equals(saved.bytes), 'the patched ROM differs from the run\'s file');
    const done = await messageSeen(page);
    assert.equal(done.text.split('\n')[0], `Patched: ${shown.code}.smc`);
    assert.equal(done.text.split('\n')[1], shown.code);

    // Another ROM, or a damaged patch: refused before anything is produced.
    const damagedPath = path.join(workDir, 'damaged.bps');
    const damaged = Buffer.from(patch.bytes);
    damaged[damaged.length >> 1] ^= 0x40;
    fs.writeFileSync(damagedPath, damaged);
    const downloads = [];
    page.on('download', (d) => downloads.push(d.suggestedFilename()));
    for (const [romFile, patchFile, reason] of [
      [standIn(99), patchPath, /^.*\.bps: .+\nThe patch expects a ROM of 1048576 bytes with CRC32 [0-9a-f]+ /],
      [rom, damagedPath, /^damaged\.bps: .+\.\nNothing was written\.$/],
    ]) {
      await page.setInputFiles('#patch-rom-file', romFile);
      await page.setInputFiles('#patch-file', patchFile);
      await page.click('#apply-patch');
      await page.waitForFunction(() => document.getElementById('busy').hidden &&
        !document.getElementById('message').hidden &&
        document.getElementById('message').getAttribute('role') === 'alert');
      const refused = await messageSeen(page);
      assert.match(refused.text, reason);
      assert.match(refused.text, /Nothing was written\.$/);
      assert.ok(refused.onScreen);
    }
    await page.waitForTimeout(300);
    assert.deepEqual(downloads, []);
    await page.close();
  });

  test('the spoiler stays folded until opened, then shows the run\'s report', async () => {
    const page = await openPage();
    await openRom(page, standIn(7));
    await setForm(page, optionSets[2]);
    const shown = await randomize(page);
    assert.equal(await page.getAttribute('#spoiler-view', 'open'), null);
    assert.equal(await page.$$eval('#spoiler-sections details', (d) => d.length), 0, 'nothing before it is opened');
    await page.click('#spoiler-view > summary');
    await page.waitForSelector('#spoiler-sections details');
    const spoiler = await download(page, '#download-spoiler');
    const titles = spoiler.bytes.toString('utf8').split('\n').filter((line) => line && !line.startsWith(' '));
    assert.deepEqual(await page.$$eval('#spoiler-sections summary', (s) => s.map((e) => e.textContent)),
                     titles);
    // Each section is folded too: its lines are not visible until the section is opened.
    assert.equal(await page.isVisible('#spoiler-section-1'), false);
    await page.click('#spoiler-sections summary >> nth=0');
    assert.equal(await page.isVisible('#spoiler-section-1'), true);
    const native = nativeRun(standIn(7), ['--code', shown.code]);
    const first = native.spoilerText.split('\n\n')[0].split('\n').slice(1).map((l) => l.slice(2));
    assert.equal(await page.textContent('#spoiler-section-1'), first.join('\n'));
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });

  test('after a first visit the page works offline', async () => {
    const page = await openPage();
    await context.setOffline(true);
    try {
      await page.reload();
      await page.waitForSelector('html[data-ready="true"]');
      assert.ok(await page.evaluate(() => Boolean(navigator.serviceWorker.controller)),
                'the page came from its offline copy');
      await openRom(page, standIn(7));
      await setForm(page, optionSets[1]);
      const shown = await randomize(page);
      assertNativeEqual(standIn(7), shown, await download(page), 'offline');
    } finally {
      await context.setOffline(false);
    }
    // Installable: the manifest names the page and its icons.
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.name, 'QuelmRandomizer');
    assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512'));
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });

  test('opened from a file, the page says how to serve it instead of a half-drawn form', async () => {
    const page = await context.newPage();
    await page.goto(`file://${path.join(pageDir, 'index.html')}`);
    await page.waitForFunction(() => document.getElementById('start-note').getAttribute('role') === 'alert');
    assert.match(await page.textContent('#start-note'), /^This page must be served, not opened as a file: /);
    assert.equal(await page.isVisible('#start-note'), true);
    assert.equal(await page.isVisible('#form'), false);
    await page.close();
  });

  test('a remembered ROM opens by itself on the next visit, and is forgotten on request', async () => {
    const page = await openPage();
    await page.check('#remember-rom');
    await openRom(page, standIn(7));
    await page.waitForFunction(() => document.getElementById('form').dataset.romKept);
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]');
    assert.equal(await page.isDisabled('#randomize'), false, 'the kept ROM is open');
    assert.equal(await page.textContent('#fact-file'), path.basename(standIn(7)));
    // A code link then runs on the kept ROM as the page opens.
    const code = nativeRun(standIn(7), ['--seed', '5eed']).json.code;
    await page.goto(`${server.origin}/?again#code=${code}`);  // a new load, not a hash change
    await page.waitForSelector('html[data-ready="true"]');
    assert.equal(await page.inputValue('#result-code'), code);
    assert.equal(await page.textContent('#message'), 'Code OK');
    await page.uncheck('#remember-rom');
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]');
    assert.equal(await page.isDisabled('#randomize'), true, 'nothing kept any more');
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });

  test('files that are no ROM claim no ROM facts; the page\'s own output is already randomized', async () => {
    const page = await openPage();
    const png = Buffer.concat([Buffer.from('89504e470d0a1a0a', 'hex'), Buffer.alloc(1536, 7)]);
    const random = Buffer.alloc(512 + 65536);
    for (let i = 0; i < random.length; ++i) random[i] = (i * 2654435761) >>> 24;
    const cases = [['empty.smc', Buffer.alloc(0)], ['picture.png', png], ['noise.smc', random],
                   ['large.smc', Buffer.alloc(10 * 1024 * 1024, 0x55)]];
    for (const [name, bytes] of cases) {
      const file = path.join(workDir, name);
      fs.writeFileSync(file, bytes);
      await openRom(page, file);
      assert.equal(await page.textContent('#message'), WRONG_ROM, name);
      assert.equal(await page.isVisible('#fact-header'), false, `${name} claims a copier header`);
      assert.equal(await page.isVisible('#fact-file'), true, name);
    }
    // The page's own download, opened again.
    await openRom(page, standIn(7));
    await randomize(page);
    const own = await download(page);
    const ownPath = path.join(workDir, own.name);
    fs.writeFileSync(ownPath, own.bytes);
    await openRom(page, ownPath);
    assert.equal(await page.textContent('#message'), OPEN_FAILED);
    assert.equal(await page.getAttribute('#rom-facts', 'data-verdict'), 'alreadyRandomized');
    assert.match(await page.textContent('#fact-verdict'), /already randomized/);
    await page.close();
  });

  test('at 1366x768 and 390x844 the actions and every message stay on screen', async () => {
    const page = await openPage();
    for (const [width, height] of [[1366, 768], [390, 844]]) {
      await page.setViewportSize({ width, height });
      await openRom(page, standIn(7));
      await randomize(page);
      // From the bottom of the page: a refused code's message is on screen, and so are Open,
      // Randomize and Save.
      await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
      await page.fill('#code-input', '0.0.2.8-1a2b3c4d-Hard-Static-111111112111111111111');
      await page.click('#apply-code');
      const seen = await messageSeen(page);
      assert.equal(seen.text.split('\n')[0], CODE_FAILED, `${width}`);
      assert.equal(seen.role, 'alert');
      assert.ok(seen.onScreen, `${width}x${height}: the message is off screen`);
      for (const id of ['open-label', 'randomize', 'download-rom']) {
        const box = await page.locator(`#${id}`).boundingBox();
        assert.ok(box && box.y >= 0 && box.y + box.height <= height, `${width}x${height}: #${id}`);
      }
      const overflow = await page.evaluate(() =>
        document.documentElement.scrollWidth - document.documentElement.clientWidth);
      assert.ok(overflow <= 0, `${width} px: ${overflow} px of horizontal scrolling`);
      // Greyed boxes say why; every box's description is printed, not only on hover.
      const why = await page.$$eval('input[type=checkbox][id^=opt-]:disabled', (boxes) =>
        boxes.map((b) => document.getElementById(`${b.id}-why`)?.checkVisibility()));
      assert.ok(why.length > 0 && why.every(Boolean));
      assert.equal(await page.isVisible('#opt-1-tip'), true);
      if (process.env.QUELM_WEB_SCREENSHOTS) {
        await page.evaluate(() => window.scrollTo(0, 0));
        await page.emulateMedia({ colorScheme: 'light' });
        await page.screenshot({ path: path.join(process.env.QUELM_WEB_SCREENSHOTS, `web-${width}.png`) });
      }
    }
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });

  test('axe-core finds no violation in any state, the spoiler view included', async () => {
    const page = await openPage();
    const states = [];
    const check = async (state) => states.push([state, await axeViolations(page)]);
    await check('loaded, no ROM');
    const notRom = path.join(workDir, 'not-a-rom.smc');
    fs.writeFileSync(notRom, Buffer.alloc(4096, 1));
    await openRom(page, notRom);
    await check('a refused file');
    await openRom(page, standIn(7));
    await check('a ROM open');
    await randomize(page);
    await check('after a run');
    await page.click('#spoiler-view > summary');
    await page.waitForSelector('#spoiler-sections details');
    await page.click('#spoiler-sections summary >> nth=0');
    await check('the spoiler view open');
    await page.fill('#code-input', 'not a code');
    await page.click('#apply-code');
    await check('a refused code');
    await page.setInputFiles('#patch-rom-file', standIn(7));
    await page.setInputFiles('#patch-file', notRom);
    await page.click('#apply-patch');
    await page.waitForFunction(() => document.getElementById('busy').hidden);
    await check('a refused patch');
    await page.emulateMedia({ colorScheme: 'dark' });
    await check('the dark scheme');
    await page.setViewportSize({ width: 390, height: 844 });
    await check('390 px wide');
    for (const [state, violations] of states) assert.deepEqual(violations, [], state);
    await page.close();
  });
});
