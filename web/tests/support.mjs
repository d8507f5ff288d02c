// Shared by the web tests: where the native programs and the built page are, stand-in images, and
// the native command line's output for a run, to compare the web engine against.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const nativeBuild = path.resolve(root, process.env.QUELM_BUILD_DIR || 'build');
export const pageDir = path.resolve(root, process.env.QUELM_WEB_PAGE || 'build-web/web/page');
// A file of the page by its source name (the page's folder names files after their content).
export function pageFile(name) {
  const names = JSON.parse(fs.readFileSync(path.join(pageDir, 'asset-names.json'), 'utf8'));
  return path.join(pageDir, names[name] || name);
}
const cli = path.join(nativeBuild, 'src/cli/quelm-randomizer');
const sampleRom = path.join(nativeBuild, 'tools/quelm-sample-rom');

export const workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'quelm-web-test-'));
process.on('exit', () => fs.rmSync(workDir, { recursive: true, force: true }));

// A stand-in image written by the native generator; cached per seed and kind.
export function standIn(seed, { headered = false } = {}) {
  const file = path.join(workDir, `sample-${seed}${headered ? '-h' : ''}.smc`);
  if (!fs.existsSync(file)) {
    execFileSync(sampleRom, [String(seed), file, ...(headered ? ['--headered'] : [])]);
  }
  return file;
}

let outputs = 0;
// The command line's run: its JSON result, the written file, the spoiler text and the structured
// spoiler's bytes (--spoiler-json).
export function nativeRun(rom, args, { patch = false } = {}) {
  const out = path.join(workDir, `native-${++outputs}.smc`);
  const spoiler = `${out}.txt`;
  const spoilerJson = `${out}.json`;
  const spoilerHtml = `${out}.html`;
  const patchFile = `${out}.bps`;
  const run = spawnSync(cli, ['randomize', rom, ...args, '-o', out, '--json', '--spoiler', spoiler,
                              '--spoiler-json', spoilerJson, '--spoiler-html', spoilerHtml,
                              ...(patch ? ['--patch', patchFile] : [])],
                        { encoding: 'utf8' });
  if (run.status !== 0 && run.status !== 3) {
    throw new Error(`quelm-randomizer ${args.join(' ')}: exit ${run.status}: ${run.stderr}`);
  }
  const json = JSON.parse(run.stdout);
  return {
    json,
    status: run.status === 0 ? 'Ready' : 'Error',
    file: fs.readFileSync(out),
    spoilerText: fs.readFileSync(spoiler, 'utf8'),
    spoilerJson: fs.readFileSync(spoilerJson),
    spoilerHtml: fs.readFileSync(spoilerHtml),
    patch: patch ? fs.readFileSync(patchFile) : null,
    path: out,
  };
}

// The command line's apply-patch: its exit status, output and error text, and the written file.
export function nativeApplyPatch(rom, patch) {
  const out = path.join(workDir, `patched-${++outputs}.smc`);
  const run = spawnSync(cli, ['apply-patch', rom, patch, '-o', out], { encoding: 'utf8' });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr,
           file: fs.existsSync(out) ? fs.readFileSync(out) : null };
}

export function nativeInfo(file) {
  return spawnSync(cli, ['info', file], { encoding: 'utf8' });
}

// The command-line flags of an option set.
export function cliArgs({ seedText, difficultyIndex, randomModeIndex, digits }) {
  const difficulties = ['Easy', 'Medium', 'Hard', 'Furious'];
  const modes = ['Dynamic', 'Static'];
  return [`--seed=${seedText}`, '--difficulty', difficulties[difficultyIndex], '--mode',
          modes[randomModeIndex], '--options', digits];
}

// Option sets: defaults, every box off and on, Reverse's third state, each difficulty and mode,
// single passes alone, and seed texts in the forms the seed field accepts.
export const optionSets = [
  { seedText: '1a2b3c4d', difficultyIndex: 1, randomModeIndex: 0, digits: '110011111111111111111' },
  { seedText: '00000000', difficultyIndex: 0, randomModeIndex: 1, digits: '000000000000000000000' },
  { seedText: 'ffffffff', difficultyIndex: 3, randomModeIndex: 0, digits: '111111111111111111111' },
  { seedText: 'deadbeef', difficultyIndex: 2, randomModeIndex: 1, digits: '111111112111111111111' },
  { seedText: '0x1F', difficultyIndex: 1, randomModeIndex: 1, digits: '000000011000000000000' },
  { seedText: '-5', difficultyIndex: 0, randomModeIndex: 0, digits: '010000000000000000000' },
  { seedText: '7', difficultyIndex: 3, randomModeIndex: 1, digits: '000000000111100000000' },
  { seedText: 'C0FFEE', difficultyIndex: 2, randomModeIndex: 0, digits: '000000000000011111111' },
  { seedText: '12345678', difficultyIndex: 1, randomModeIndex: 0, digits: '101010101010101010101' },
  { seedText: '9abcdef0', difficultyIndex: 3, randomModeIndex: 1, digits: '111111102111111111111' },
];

export function checksOf(digits) {
  return [...digits].map(Number);
}
