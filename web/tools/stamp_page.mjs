// Builds the page's folder as it is served: every file but the page itself (index.html) and its
// service worker (sw.js) is named after its content's hash, and every reference to it is written
// with that name, so that a browser never combines files of two versions. The service worker is
// given the list of files and the version (a hash of them all) to keep offline.
//
//   node stamp_page.mjs <staged files> <page folder>
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const [from, to] = process.argv.slice(2);
if (!from || !to) {
  console.error('usage: stamp_page.mjs <staged files> <page folder>');
  process.exit(2);
}

const UNNAMED = new Set(['index.html', 'sw.js']);  // addresses that must stay the same
const TEXT = new Set(['.js', '.mjs', '.css', '.html', '.webmanifest']);

const hash = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
// A name as a reference: not part of a longer name on either side.
const reference = (name) => new RegExp(`(?<![\\w.-])${escape(name)}(?![\\w.])`, 'g');

const names = fs.readdirSync(from).filter((name) => fs.statSync(path.join(from, name)).isFile());
const contents = new Map(names.map((name) => [name, fs.readFileSync(path.join(from, name))]));
const isText = (name) => TEXT.has(path.extname(name));
const refsOf = (name) => (isText(name)
  ? names.filter((other) => other !== name && !UNNAMED.has(other) &&
                            reference(other).test(contents.get(name).toString('utf8')))
  : []);

const stamped = new Map();  // name -> name with hash
const written = new Map();  // name -> bytes as written
const rewrite = (name) => {
  if (!isText(name)) return contents.get(name);
  let text = contents.get(name).toString('utf8');
  for (const [original, hashed] of stamped) text = text.replace(reference(original), hashed);
  return Buffer.from(text, 'utf8');
};

// Leaves first: a file's name is known only once the names it refers to are.
const pending = new Set(names.filter((name) => !UNNAMED.has(name)));
while (pending.size) {
  const ready = [...pending].filter((name) => refsOf(name).every((ref) => stamped.has(ref)));
  if (!ready.length) throw new Error(`files refer to each other: ${[...pending].join(', ')}`);
  for (const name of ready) {
    const bytes = rewrite(name);
    const ext = path.extname(name);
    stamped.set(name, `${path.basename(name, ext)}.${hash(bytes).slice(0, 10)}${ext}`);
    written.set(name, bytes);
    pending.delete(name);
  }
}

const files = [...stamped.values()].sort();
const version = hash(files.join('\n')).slice(0, 16);
fs.rmSync(to, { recursive: true, force: true });
fs.mkdirSync(to, { recursive: true });
for (const [name, bytes] of written) fs.writeFileSync(path.join(to, stamped.get(name)), bytes);
for (const name of UNNAMED) {
  if (!contents.has(name)) continue;
  let bytes = rewrite(name);
  if (name === 'sw.js') {
    bytes = Buffer.from(bytes.toString('utf8')
      .replace('@PAGE_VERSION@', version)
      .replace('/* @PAGE_FILES@ */', files.map((file) => `'${file}'`).join(', ')), 'utf8');
  }
  fs.writeFileSync(path.join(to, name), bytes);
}
// Where each file went, for the tests and benchmarks that load the engine module directly.
fs.writeFileSync(path.join(to, 'asset-names.json'),
                 `${JSON.stringify(Object.fromEntries(stamped), null, 2)}\n`);
