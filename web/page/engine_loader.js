// Loading the engine module: the .wasm is compiled once and instantiated wherever it is needed
// (the page's thread for the form's rules, the worker for the runs).
import createQuelmEngine from './quelm_engine.mjs';

// Module options that instantiate an already compiled WebAssembly.Module instead of fetching.
export function instantiateFrom(wasmModule) {
  return {
    instantiateWasm(imports, receiveInstance) {
      WebAssembly.instantiate(wasmModule, imports).then((instance) => receiveInstance(instance));
      return {};
    },
  };
}

export async function compileEngine() {
  const url = new URL('quelm_engine.wasm', import.meta.url);
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status}`);
  // Streaming compilation needs the server's application/wasm type; take the bytes otherwise.
  if (WebAssembly.compileStreaming && response.headers.get('content-type') === 'application/wasm') {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

export async function createEngine(wasmModule) {
  return createQuelmEngine(instantiateFrom(wasmModule));
}
