// Times the engine module under Node as the page uses it, on a stand-in image: a whole run (open,
// expand, run, the file back in JS) and one more run of a source expanded once. Prints JSON.
// Usage: node --no-experimental-fetch bench/web_bench.mjs PAGE_DIR ROM [SECONDS]
import fs from 'node:fs';
import path from 'node:path';
import { performance } from 'node:perf_hooks';

const [pageDir, romPath, seconds = '2'] = process.argv.slice(2);
// The page names its files after their content; asset-names.json says where each went.
const names = JSON.parse(fs.readFileSync(path.resolve(pageDir, 'asset-names.json'), 'utf8'));
const pageFile = (name) => path.resolve(pageDir, names[name]);
const { default: createQuelmEngine } = await import(pageFile('quelm_engine.mjs'));
const engine = await createQuelmEngine({
  wasmBinary: fs.readFileSync(pageFile('quelm_engine.wasm')),
});
const rom = new Uint8Array(fs.readFileSync(romPath));

// The bench_engine options: every box on, Reverse in its third state, a fixed seed.
const options = { seedText: '1a2b3c4d', difficultyIndex: 1, randomModeIndex: 0,
                  checks: Array.from({ length: 21 }, (_, k) => (k === 8 ? 2 : 1)) };

function time(body) {
  for (let i = 0; i < 3; ++i) body();  // warm up
  const budget = Number(seconds) * 1000;
  const samples = [];
  const start = performance.now();
  const cpuStart = process.cpuUsage();
  while (performance.now() - start < budget || samples.length < 10) {
    const t0 = performance.now();
    body();
    samples.push(performance.now() - t0);
  }
  // Processor time of the whole process (the collector's threads too): on a shared machine it
  // counts what the runs cost, not how long they waited for a core.
  const cpu = process.cpuUsage(cpuStart);
  samples.sort((a, b) => a - b);
  return { meanMs: samples.reduce((a, b) => a + b, 0) / samples.length,
           medianMs: samples[samples.length >> 1], runs: samples.length,
           cpuMs: (cpu.user + cpu.system) / 1000 / samples.length };
}

const whole = time(() => {
  const source = new engine.ExpandedSource(rom);
  const result = source.run(options);
  source.delete();
  if (!result.produced) throw new Error('run failed');
});
const source = new engine.ExpandedSource(rom);
const again = time(() => {
  if (!source.run(options).produced) throw new Error('run failed');
});
source.delete();
console.log(JSON.stringify({ whole, again }));
