// Links that reproduce a run: "#code=<code>" opens the page with that code entered, and
// "#settings=<difficulty>-<mode>-<digits>" with those options and no seed. What a code or a
// settings text means is the form model's to decide; this module only reads and writes URLs.

// The fragment as { kind: 'code' | 'settings', text }, null when there is none, or
// { kind: 'malformed', text } for a fragment the page cannot read.
export function readFragment(hash) {
  if (!hash || hash === '#') return null;
  const match = /^#(code|settings)=(.*)$/s.exec(hash);
  if (!match) return { kind: 'malformed', text: hash.slice(1) };
  let text;
  try {
    text = decodeURIComponent(match[2]);
  } catch {
    return { kind: 'malformed', text: match[2] };
  }
  return { kind: match[1], text };
}

// A code's last three fields: difficulty, random mode and the digits of the boxes.
export function settingsOfCode(code) {
  return code.split('-').slice(2).join('-');
}

function pageUrl(fragment) {
  const url = new URL(window.location.href);
  url.hash = fragment;
  return url.href;
}

export function codeLink(code) {
  return pageUrl(`code=${encodeURIComponent(code)}`);
}

export function settingsLink(settings) {
  return pageUrl(`settings=${encodeURIComponent(settings)}`);
}

// The address bar shows the link of the last run, without a reload or a history entry.
export function showCodeInAddress(code) {
  window.history.replaceState(null, '', codeLink(code));
}
