// The engine's thread: it holds the opened ROM (expanded once) and does every run, so the page
// stays responsive while a 4 MB image is built. The main thread hands over the compiled module,
// so the .wasm is fetched once, at load.
import { createEngine } from './engine_loader.js';

let engine = null;
let source = null;  // the ExpandedSource of the ROM last opened and accepted

function closeSource() {
  if (source) {
    source.delete();
    source = null;
  }
}

// A file is being read for an open: the ROM open until now is let go, and the memory the open and
// its first run will take is made ready while the bytes come (see prepareHeap in the binding).
// Answers the milliseconds it took.
function prepare(fileSize) {
  closeSource();
  const started = performance.now();
  engine.prepareHeap(fileSize);
  return performance.now() - started;
}

function open(bytes, fileSize) {
  closeSource();
  // Judged and, when the form opens such a file, prepared in one call: the bytes cross once.
  const opened = new engine.ExpandedSource(bytes, fileSize);
  const facts = opened.facts();
  const messages = opened.messages();
  if (!opened.ready()) {
    opened.delete();
    return { facts, accepted: false, messages };
  }
  source = opened;
  return { facts, accepted: true, hasCopierHeader: source.hasCopierHeader(), messages };
}

// One run: what the page shows at once (code, checksum line, status, names, messages). The file
// and the reports are taken afterwards (file(), spoilerText()...), off the way to the code shown.
function run(options) {
  if (!source) return null;
  const started = performance.now();
  const result = source.run(options);
  result.milliseconds = performance.now() - started;
  // A view into the engine's memory: posted, it would copy the whole memory.
  delete result.file;
  return result;
}

// The last run's file, copied once out of the engine's memory into a Blob that crosses to the
// page by reference and becomes the download.
function file() {
  const bytes = source ? source.file() : null;
  return bytes ? new Blob([bytes], { type: 'application/octet-stream' }) : null;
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
    } else if (type === 'prepare') {
      self.postMessage({ id, value: prepare(event.data.fileSize) });
    } else if (type === 'open') {
      self.postMessage({ id, value: open(new Uint8Array(event.data.bytes), event.data.fileSize) });
    } else if (type === 'run') {
      self.postMessage({ id, value: run(event.data.options) });
    } else if (type === 'patch') {
      self.postMessage({ id, value: patch() });
    } else if (type === 'applyPatch') {
      self.postMessage({ id, value: applyPatch(event.data) });
    } else if (type === 'file') {
      self.postMessage({ id, value: file() });
    } else if (type === 'spoilerText') {
      self.postMessage({ id, value: source ? source.spoilerText() : '' });
    } else if (type === 'spoilerJson') {
      self.postMessage({ id, value: source ? source.spoilerJson() : '' });
    } else if (type === 'spoilerHtml') {
      self.postMessage({ id, value: source ? source.spoilerHtml() : '' });
    }
  } catch (error) {
    self.postMessage({ id, error: String(error) });
  }
};
