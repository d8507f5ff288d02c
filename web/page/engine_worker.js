// The engine's thread: it holds the opened ROM (expanded once) and does every run, so the page
// stays responsive while a 4 MB image is built. The main thread hands over the compiled module,
// so the .wasm is fetched once, at load.
import { createEngine } from './engine_loader.js';

let engine = null;
let source = null;  // the ExpandedSource of the ROM last opened and accepted

function open(bytes, fileSize) {
  if (source) {
    source.delete();
    source = null;
  }
  const facts = engine.inspectRom(bytes, fileSize);
  if (!facts.opensInForm) return { facts, accepted: false, messages: [] };
  const prepared = new engine.ExpandedSource(bytes);
  const messages = prepared.messages();
  if (!prepared.ready()) {
    prepared.delete();
    return { facts, accepted: false, messages };
  }
  source = prepared;
  return { facts, accepted: true, hasCopierHeader: source.hasCopierHeader(), messages };
}

function run(options) {
  if (!source) return null;
  const started = performance.now();
  const result = source.run(options);
  result.milliseconds = performance.now() - started;
  // The file is a view into the engine's memory: the one copy is made here, into a Blob that
  // crosses to the page by reference and becomes the download.
  if (result.file) result.file = new Blob([result.file], { type: 'application/octet-stream' });
  return result;
}

// The last run's patch, as a Blob (the base is built on the first patch of the source).
function patch() {
  if (!source) return null;
  const bytes = source.patch();
  return bytes ? new Blob([bytes], { type: 'application/octet-stream' }) : null;
}

// A friend's patch on a clean ROM: { applied, file (Blob or null), text }.
function applyPatch({ rom, romName, patchBytes, patchName }) {
  const result = engine.applyPatch(new Uint8Array(rom), romName, new Uint8Array(patchBytes),
                                   patchName);
  if (result.file) result.file = new Blob([result.file], { type: 'application/octet-stream' });
  return result;
}

self.onmessage = async (event) => {
  const { id, type } = event.data;
  try {
    if (type === 'init') {
      engine = await createEngine(event.data.wasmModule);
      self.postMessage({ id, value: true });
    } else if (type === 'open') {
      self.postMessage({ id, value: open(new Uint8Array(event.data.bytes), event.data.fileSize) });
    } else if (type === 'run') {
      self.postMessage({ id, value: run(event.data.options) });
    } else if (type === 'patch') {
      self.postMessage({ id, value: patch() });
    } else if (type === 'applyPatch') {
      self.postMessage({ id, value: applyPatch(event.data) });
    } else if (type === 'spoilerJson') {
      self.postMessage({ id, value: source ? source.spoilerJson() : '' });
    } else if (type === 'spoilerHtml') {
      self.postMessage({ id, value: source ? source.spoilerHtml() : '' });
    }
  } catch (error) {
    self.postMessage({ id, error: String(error) });
  }
};
