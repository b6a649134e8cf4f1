// The page's service worker: keeps the page, its module, its data and its icons in a cache named
// after the build, so the game starts without a network. A new build brings a new worker (its
// version below differs), which caches the new files and drops the old cache once it takes over.
// The build (package-page.mjs) fills in the version and the file list.
const VERSION = '@KC_VERSION@';
const FILES = @KC_FILES@;
const CACHE = `kickchain-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('kickchain-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    // The page from the network when there is one, so that a new build shows at once.
    event.respondWith(fetch(request).catch(() =>
      caches.match(request, { ignoreSearch: true }).then((page) => page || caches.match('kickchain.html'))));
    return;
  }
  // The module's files carry the build's version in their address: what is cached stays right.
  event.respondWith(caches.match(request).then((cached) => cached || fetch(request)));
});
