// The engine module alone under Node, against the native command line: the same bytes, code,
// checksum line, status and spoiler reports (text and JSON) for a table of option sets and stand-in images; the
// acceptance decision and code parsing as the desktop and command line have them.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { checksOf, cliArgs, nativeApplyPatch, nativeInfo, nativeRun, optionSets, pageFile, standIn,
         workDir } from './support.mjs';

const { default: createQuelmEngine } = await import(pageFile('quelm_engine.mjs'));
const engine = await createQuelmEngine({
  wasmBinary: fs.readFileSync(pageFile('quelm_engine.wasm')),
});

function bytesOf(file) {
  return new Uint8Array(fs.readFileSync(file));
}

function prepare(bytes) {
  const source = new engine.ExpandedSource(bytes);
  assert.ok(source.ready(), JSON.stringify(source.messages()));
  return source;
}

// As the page's worker opens a file: the memory readied first, the file judged, then prepared
// from the same bytes, which the source keeps as its clean image.
function openAsPage(bytes) {
  engine.prepareHeap(bytes.length);
  const source = new engine.ExpandedSource(bytes, bytes.length);
  assert.ok(source.ready(), JSON.stringify(source.messages()));
  return source;
}

const roms = [
  { name: 'stand-in 7', file: () => standIn(7) },
  { name: 'stand-in 7 with copier header', file: () => standIn(7, { headered: true }) },
  { name: 'stand-in 1234', file: () => standIn(1234) },
];

for (const rom of roms) {
  test(`every option set gives the native run's output: ${rom.name}`, () => {
    const file = rom.file();
    const source = prepare(bytesOf(file));
    try {
      for (const set of optionSets) {
        const label = `${rom.name} ${JSON.stringify(set)}`;
        const native = nativeRun(file, cliArgs(set));
        const web = source.run({ ...set, checks: checksOf(set.digits) });
        assert.equal(web.produced, true, label);
        assert.equal(web.code, native.json.code, label);
        assert.equal(web.checksumLine, native.json.checksumLine, label);
        assert.equal(web.status, native.status, label);
        assert.equal(web.saveName, `${native.json.code}.smc`, label);
        assert.equal(source.spoilerText(), native.spoilerText, label);
        assert.ok(Buffer.from(source.spoilerJson(), 'utf8').equals(native.spoilerJson),
                  `${label}: the JSON spoiler differs from --spoiler-json`);
        assert.ok(Buffer.from(source.spoilerHtml(), 'utf8').equals(native.spoilerHtml),
                  `${label}: the spoiler page differs from --spoiler-html`);
        assert.ok(Buffer.from(web.file).equals(native.file), `${label}: file bytes differ`);
        // The page takes the file after the reports were written: the same bytes.
        assert.ok(Buffer.from(source.file()).equals(native.file), `${label}: file() differs`);
        assert.deepEqual(web.messages, [], label);
      }
    } finally {
      source.delete();
    }
  });
}

// The golden table (tests/golden/golden_table.csv): codes on stand-in images with the CRC-32 of
// the whole output file and the status, as every build of the engine must give them.
function crc32(bytes) {
  let c = ~0;
  for (const byte of bytes) {
    c ^= byte;
    for (let k = 0; k < 8; ++k) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return (~c >>> 0).toString(16).padStart(8, '0');
}

test('the golden table', () => {
  const table = path.resolve(path.dirname(new URL(import.meta.url).pathname),
                             '../../tests/golden/golden_table.csv');
  const rows = fs.readFileSync(table, 'utf8').trim().split('\n').slice(1);
  assert.ok(rows.length > 0);
  for (const row of rows) {
    const [seed, headered, code, fileCrc32, status] = row.trim().split(',');
    const source = prepare(bytesOf(standIn(Number(seed), { headered: headered === 'yes' })));
    try {
      const result = source.run(engine.parseCode(code));
      assert.equal(result.code, code, row);
      assert.equal(crc32(result.file), fileCrc32, row);
      assert.equal(result.status, status, row);
    } finally {
      source.delete();
    }
  }
});

test('a code reproduces its run, as the command line does with --code', () => {
  const file = standIn(7);
  const source = prepare(bytesOf(file));
  try {
    const first = source.run({ ...optionSets[3], checks: checksOf(optionSets[3].digits) });
    const firstFile = Buffer.from(first.file);  // the view holds until the next run only
    const parsed = engine.parseCode(first.code);
    assert.ok(parsed);
    const again = source.run(parsed);
    const native = nativeRun(file, ['--code', first.code]);
    assert.equal(again.code, first.code);
    assert.ok(Buffer.from(again.file).equals(firstFile));
    assert.ok(Buffer.from(again.file).equals(native.file));
  } finally {
    source.delete();
  }
});

test('codes are refused as the desktop refuses them', () => {
  const refused = [
    '',
    'invalid',
    '0.0.2.8-1a2b3c4d-Medium-Dynamic-110011111111111111111',  // another version
    '0.0.2.9-1a2b3c4d-Medium-Dynamic-11001111111111111111',   // 20 digits
    '0.0.2.9-1a2b3c4d-Mild-Dynamic-110011111111111111111',
    '0.0.2.9-1a2b3c4d-Medium-Chaos-110011111111111111111',
  ];
  for (const code of refused) assert.equal(engine.parseCode(code), null, code);
  const tables = engine.tables();
  assert.equal(tables.texts.codeFailed, 'Code FAILED.  Make sure version number matches first string');
  assert.equal(tables.texts.codeOk, 'Code OK');
});

test('the acceptance decision and its messages match the command line', () => {
  const notRom = Uint8Array.from({ length: 300000 }, (_, i) => (i * 7919) & 0xff);
  const notRomFile = path.join(path.dirname(standIn(7)), 'not-a-rom.bin');
  fs.writeFileSync(notRomFile, notRom);
  const randomized = nativeRun(standIn(7), cliArgs(optionSets[0])).path;
  const cases = [
    { name: 'clean stand-in', file: standIn(7), verdict: 'accepted', message: '' },
    { name: 'headered stand-in', file: standIn(7, { headered: true }), verdict: 'accepted', message: '' },
    { name: 'not a ROM', file: notRomFile, verdict: 'wrongRom',
      message: 'Wrong ROM. Please open Quelm (US/JP) ROM.' },
    { name: 'randomized before', file: randomized, verdict: 'alreadyRandomized',
      message: 'Error opening or expanding ROM' },
  ];
  for (const c of cases) {
    const bytes = bytesOf(c.file);
    const facts = engine.inspectRom(bytes, bytes.length);
    assert.equal(facts.verdict, c.verdict, c.name);
    assert.equal(facts.message, c.message, c.name);
    const info = nativeInfo(c.file);
    assert.equal(info.status === 0, c.verdict === 'accepted', c.name);
    if (c.message) assert.ok(info.stderr.includes(c.message), `${c.name}: ${info.stderr}`);
    const crcLine = info.stdout.split('\n').find((line) => line.startsWith('CRC32: '));
    assert.equal(crcLine, `CRC32: ${facts.crc32.toString(16).padStart(8, '0')}`, c.name);
    // Opened as the page opens a file: the same facts, and prepared only when it can be run.
    const opened = new engine.ExpandedSource(bytes, bytes.length);
    assert.deepEqual(opened.facts(), facts, c.name);
    assert.equal(opened.ready(), c.verdict === 'accepted', c.name);
    assert.deepEqual(opened.messages().map((m) => m.text),
                     c.verdict === 'alreadyRandomized' ? [c.message] : [], c.name);
    opened.delete();
  }
  // The image randomized before is refused by the expansion too, with the run's message.
  const again = new engine.ExpandedSource(bytesOf(randomized));
  assert.equal(again.ready(), false);
  assert.deepEqual(again.messages().map((m) => m.text), ['Error opening or expanding ROM']);
  again.delete();
});

test('a file larger than any cartridge is judged by its size alone', () => {
  const facts = engine.inspectRom(new Uint8Array(0), engine.maxRomFileSize() + 1);
  assert.equal(facts.verdict, 'tooLarge');
  assert.equal(facts.opensInForm, false);
});

test('the tables the page builds its form from', () => {
  const tables = engine.tables();
  assert.equal(tables.settings.length, 21);
  assert.deepEqual(tables.settings.filter((s) => s.tristate).map((s) => s.name), ['IDC_LEVEL_REVERSE']);
  for (const s of tables.settings) assert.notEqual(s.toolTip, '', s.name);
  assert.deepEqual([...tables.difficultyNames], ['Easy', 'Medium', 'Hard', 'Furious']);
  assert.deepEqual([...tables.randomModeNames], ['Dynamic', 'Static']);
  assert.match(tables.versionText, /^Version: \d+\.\d+\.\d+\.\d+$/);
  assert.equal(engine.seedIndication(''), 'OK');
  assert.equal(engine.seedIndication('1a2b3c4d'), 'OK');
  assert.equal(engine.seedIndication('xyz'), 'BAD');
  assert.equal(engine.seedIndication('123456789'), 'BAD');
});

// The form model the page binds to: the desktop's rules, reached through the binding.
test("the form model's rules reach the page as the desktop has them", () => {
  const { randTypeSetting, difficultySetting } = engine.tables();
  const stored = new Map([['IDC_LEVEL_REVERSE', 9], ['IDC_LEVEL_ORDER', -3], [randTypeSetting, 7],
                          [difficultySetting, 12]]);
  const written = new Map();
  const store = {
    readInt: (name, fallback) => (stored.has(name) ? stored.get(name) : fallback),
    writeInt: (name, value) => written.set(name, value),
  };
  const names = engine.tables().settings.map((s) => s.name);
  const reverse = names.indexOf('IDC_LEVEL_REVERSE');
  const order = names.indexOf('IDC_LEVEL_ORDER');
  const form = new engine.FormModel();
  try {
    // Stored values are taken as the controls take them; a mode outside the list loads as Dynamic.
    form.loadSettings(store);
    const checks = form.checks();
    assert.equal(checks[reverse], 2);
    assert.equal(checks[order], 1);
    assert.equal(form.randomMode(), 0);
    assert.equal(form.difficulty(), 3);
    assert.equal(form.difficultyLabel(), 'Furious');
    const defaults = engine.tables().settings.map((s) => s.defaultState);
    for (const [k, state] of checks.entries()) {
      if (k !== reverse && k !== order) assert.equal(state, defaults[k], names[k]);
    }

    // Reverse cycles through its three states; the other boxes toggle.
    assert.deepEqual([0, 1, 2, 3].map(() => form.clickBox(reverse)), [0, 1, 2, 0]);
    assert.deepEqual([form.clickBox(order), form.clickBox(order)], [0, 1]);
    form.setCheckState(order, 2);
    assert.equal(form.checks()[order], 1);
    form.setDifficulty(-4);
    assert.equal(form.difficultyLabel(), 'Easy');
    form.setRandomMode(2);
    assert.equal(form.randomMode(), -1);
    form.setSeedText('xyz');
    assert.equal(form.seedIndication(), 'BAD');

    // A refused code changes nothing; an accepted one sets the whole form.
    const before = form.runOptions();
    assert.equal(form.putCode('0.0.2.8-1a2b3c4d-Medium-Dynamic-110011111111111111111'), false);
    assert.deepEqual(form.runOptions(), before);
    const code = '0.0.2.9-1a2b3c4d-Hard-Static-111111112111111111111';
    assert.equal(form.putCode(code), true);
    assert.deepEqual(form.runOptions(), engine.parseCode(code));

    form.saveSettings(store);
    assert.equal(written.get('IDC_LEVEL_REVERSE'), 2);
    assert.equal(written.get(randTypeSetting), 1);
    assert.equal(written.get(difficultySetting), 2);
    assert.equal(written.size, 23);
  } finally {
    form.delete();
  }
});

test("a run's patch is the command line's, and applying one has apply-patch's checks and texts", () => {
  for (const headered of [false, true]) {
    const file = standIn(7, { headered });
    const native = nativeRun(file, cliArgs(optionSets[3]), { patch: true });
    for (const open of [prepare, openAsPage]) {
      const label = `headered ${headered}, ${open.name}`;
      const source = open(bytesOf(file));
      try {
        const web = source.run({ ...optionSets[3], checks: checksOf(optionSets[3].digits) });
        assert.equal(web.code, native.json.code, label);
        assert.ok(Buffer.from(web.file).equals(native.file), `file, ${label}`);
        assert.ok(Buffer.from(source.patch()).equals(native.patch), `patch, ${label}`);
        assert.ok(Buffer.from(source.patch()).equals(native.patch), `a second patch, ${label}`);
      } finally {
        source.delete();
      }
    }
    const patchPath = path.join(workDir, `run-${headered}.bps`);
    fs.writeFileSync(patchPath, native.patch);
    const applied = engine.applyPatch(bytesOf(file), file, bytesOf(patchPath), patchPath);
    assert.equal(applied.applied, true, applied.text);
    assert.ok(Buffer.from(applied.file).equals(native.file));
  }

  // Refusals: the same sentences as apply-patch writes (without its command name), nothing made.
  const patchPath = path.join(workDir, 'run-false.bps');
  const damagedPath = path.join(workDir, 'damaged.bps');
  const damaged = fs.readFileSync(patchPath);
  damaged[damaged.length >> 1] ^= 0x40;
  fs.writeFileSync(damagedPath, damaged);
  const emptyPath = path.join(workDir, 'empty.bps');
  fs.writeFileSync(emptyPath, Buffer.alloc(0));
  for (const [rom, patch] of [[standIn(1234), patchPath], [standIn(7), damagedPath],
                              [standIn(7), emptyPath]]) {
    const cli = nativeApplyPatch(rom, patch);
    assert.notEqual(cli.status, 0);
    assert.equal(cli.file, null);
    const web = engine.applyPatch(bytesOf(rom), rom, bytesOf(patch), patch);
    assert.equal(web.applied, false);
    assert.equal(web.file, null);
    assert.equal(web.text, cli.stderr.replace(/^apply-patch: /, ''), patch);
  }
});

test('a settings text sets the options with no seed, or changes nothing', () => {
  const form = new engine.FormModel();
  try {
    form.setSeedText('1234');
    assert.equal(form.putSettings('Furious-Static-111111112111111111111'), true);
    assert.equal(form.seedText(), '');
    assert.equal(form.difficulty(), 3);
    assert.equal(form.randomMode(), 1);
    assert.equal(form.checks()[8], 2);
    for (const text of ['', 'Hard-Static', 'Hard-Static-12', 'Easy-Nowhere-000000000000000000000',
                        '00000000-Hard-Static-111111111111111111111']) {
      assert.equal(form.putSettings(text), false, text);
      assert.equal(form.difficulty(), 3, text);
      assert.equal(form.seedText(), '', text);
    }
  } finally {
    form.delete();
  }
});
