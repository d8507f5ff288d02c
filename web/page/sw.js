// The page's offline copy. The first visit keeps every file of this version of the page; later
// visits are served from that copy, so the page works with no network. The page's address itself
// is asked of the network first (an update is seen at once) and answered from the copy when there
// is no network. Every other file carries its content's hash in its name, so a new page never
// takes an old module from the copy, and the copy of a version is one consistent set.
const VERSION = '@PAGE_VERSION@';
const FILES = [/* @PAGE_FILES@ */];  // filled in when the page is built
const CACHE = `quelm-page-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(['./', ...FILES]))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('quelm-page-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() =>
      caches.match('./', { cacheName: CACHE, ignoreSearch: true })));
    return;
  }
  event.respondWith(caches.match(request, { cacheName: CACHE })
    .then((cached) => cached || fetch(request)));
});
