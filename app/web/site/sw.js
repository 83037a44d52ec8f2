// The offline copy: on install it keeps every file the game needs (the list
// and the version are written by the build), and answers from it first. A new
// build is a new worker with a cache of its own; once it runs, the old
// cache goes.
const VERSION = '@VERSION@';
const FILES = @PRECACHE@;
const CACHE = 'talgrove-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      // Checked with the server: what the page just downloaded comes from the
      // browser's HTTP cache for a "not modified", a changed file anew.
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(
        names.filter((name) => name.startsWith('talgrove') && name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page itself, with or without a query (?dev=1), is index.html.
  const wanted = request.mode === 'navigate' ? new URL('index.html', self.registration.scope).href : request;
  // This version's copy only (a worker that is being replaced finds none).
  event.respondWith(
    caches.match(wanted, { cacheName: CACHE, ignoreSearch: true, ignoreVary: true }).then((kept) => kept || fetch(request)));
});
