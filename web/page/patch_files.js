// Apply a patch: a clean ROM and a .bps chosen by the player, applied by the engine with the
// command line's checks, and the result handed to the browser as a download.

// Reads both files and has the engine apply the patch: { applied, name, file, text } where name
// is the download's name (the patch's, with the clean ROM's extension) and text the refusal or
// the patch's description. Files beyond any ROM's size are not read: the engine refuses them as
// empty.
export async function applyPatchFiles(client, rom, patch) {
  const limit = client.engine.maxRomFileSize();
  const read = (file) => (file.size > limit ? new ArrayBuffer(0) : file.arrayBuffer());
  const applied = await client.applyPatch(await read(rom), rom.name, await read(patch), patch.name);
  const extension = /\.[^.]+$/.exec(rom.name)?.[0] || '.smc';
  return { ...applied, name: patch.name.replace(/\.bps$/i, '') + extension };
}

// Offers `blob` as a download named `name`, as a click on a download link does.
export function saveBlob(blob, name) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}
