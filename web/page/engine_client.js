// The page's side of the engine: the form's rules answered at once by an instance on this thread,
// opens and runs sent to the worker and answered by promises.
import { compileEngine, createEngine } from './engine_loader.js';

class WorkerClient {
  constructor(worker) {
    this.worker = worker;
    this.nextId = 1;
    this.pending = new Map();
    worker.onmessage = (event) => {
      const { id, value, error } = event.data;
      const entry = this.pending.get(id);
      if (!entry) return;
      this.pending.delete(id);
      if (error) entry.reject(new Error(error));
      else entry.resolve(value);
    };
    worker.onerror = (event) => {
      for (const entry of this.pending.values()) entry.reject(new Error(event.message));
      this.pending.clear();
    };
  }

  call(type, payload = {}, transfer = []) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.worker.postMessage({ id, type, ...payload }, transfer);
    });
  }
}

export async function loadEngine() {
  const wasmModule = await compileEngine();
  const worker = new WorkerClient(
    new Worker(new URL('engine_worker.js', import.meta.url), { type: 'module' }));
  const [engine] = await Promise.all([createEngine(wasmModule), worker.call('init', { wasmModule })]);
  return {
    engine,  // synchronous: tables, the form model, inspectRom, parseCode, seedIndication
    // A file of this size is about to be opened: the worker readies itself while it is read.
    prepare(fileSize) {
      return worker.call('prepare', { fileSize });
    },
    // Opens a ROM file's bytes in the worker: { facts, accepted, hasCopierHeader, messages }.
    open(buffer, fileSize) {
      return worker.call('open', { bytes: buffer, fileSize }, [buffer]);
    },
    // One run of the ROM last accepted: what the page shows at once (code, checksum line,
    // status, names, messages).
    run(options) {
      return worker.call('run', { options });
    },
    // The last run's file as a Blob (null without a produced run).
    file() {
      return worker.call('file');
    },
    // The text report of the last run, written when asked for.
    spoilerText() {
      return worker.call('spoilerText');
    },
    // The JSON report of the last run, written when asked for (the download is its one use).
    spoilerJson() {
      return worker.call('spoilerJson');
    },
    // The spoiler page of the last run (self-contained HTML), written when asked for.
    spoilerHtml() {
      return worker.call('spoilerHtml');
    },
    // The last run's BPS patch as a Blob (null without a produced run).
    patch() {
      return worker.call('patch');
    },
    // A patch applied to a clean ROM: { applied, file (Blob or null), text }.
    applyPatch(rom, romName, patchBytes, patchName) {
      return worker.call('applyPatch', { rom, romName, patchBytes, patchName },
                         [rom, patchBytes]);
    },
  };
}
