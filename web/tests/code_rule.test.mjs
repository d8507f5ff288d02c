// The code rule in the web module: every code of tests/code_rule/code_cases.txt, put into the
// page's form model and run as the page runs it, gives the native command line's bytes for the same
// --code, or its refusal, word for word.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { nativeBuild, pageFile, standIn, workDir } from './support.mjs';

const { default: createQuelmEngine } = await import(pageFile('quelm_engine.mjs'));
const engine = await createQuelmEngine({
  wasmBinary: fs.readFileSync(pageFile('quelm_engine.wasm')),
});

const table = path.resolve(path.dirname(new URL(import.meta.url).pathname),
                           '../../tests/code_rule/code_cases.txt');
const cases = fs.readFileSync(table, 'utf8').split('\n')
  .filter((line) => line !== '' && !line.startsWith('#'))
  .map((line) => {
    const tab = line.indexOf('\t');
    return { expected: line.slice(0, tab), code: line.slice(tab + 1) };
  });

const cli = path.join(nativeBuild, 'src/cli/quelm-randomizer');
function nativeCode(rom, code) {
  const out = path.join(workDir, 'code-rule.smc');
  fs.rmSync(out, { force: true });
  const run = spawnSync(cli, ['randomize', rom, '--code', code, '-o', out], { encoding: 'utf8' });
  return {
    status: run.status,
    stdout: run.stdout,
    stderr: run.stderr,
    file: fs.existsSync(out) ? fs.readFileSync(out) : null,
  };
}

test('the code table gives the command line\'s bytes or its refusal', () => {
  assert.ok(cases.length > 0);
  const rom = standIn(1);
  const source = new engine.ExpandedSource(new Uint8Array(fs.readFileSync(rom)));
  assert.ok(source.ready());
  try {
    for (const { expected, code } of cases) {
      const label = JSON.stringify(code);
      const native = nativeCode(rom, code);
      const form = new engine.FormModel();
      try {
        const accepted = form.putCode(code);
        if (expected === 'refused' || expected === 'refused-seed') {
          assert.equal(accepted, false, label);
          assert.equal(engine.parseCode(code), null, label);
          const refusal = engine.codeRefusal(code);
          assert.equal(refusal.split('\n').length, expected === 'refused' ? 1 : 2, label);
          assert.equal(native.status, 2, label);
          assert.equal(native.stderr, `QuelmRandomizer: ${refusal}\n`, label);
          assert.equal(native.file, null, label);
          continue;
        }
        assert.equal(accepted, true, label);
        assert.equal(engine.codeRefusal(code), '', label);
        assert.equal(native.status, 0, `${label}: ${native.stderr}`);
        const result = source.run(form.runOptions());
        assert.equal(result.produced, true, label);
        assert.equal(result.code, expected, label);
        assert.equal(native.stdout.split('\n')[0], expected, label);
        assert.ok(Buffer.from(result.file).equals(native.file), `${label}: file bytes differ`);
      } finally {
        form.delete();
      }
    }
  } finally {
    source.delete();
  }
});
