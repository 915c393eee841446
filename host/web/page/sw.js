// The page's service worker: it keeps the page's files, so that after one visit the page runs
// offline. scripts/web.sh writes the content hash of each file into kFiles, so a new build is a
// new worker with a cache of its own; it takes over whole, once the page asks it to or no page of
// the old one is open, and the old cache goes.

const kFiles = {/* the files and their content hashes, written by scripts/web.sh */};
// The build's name: a hash of every file's hash.
const kCache = `veldrim-${[...JSON.stringify(kFiles)].reduce(
    (hash, c) => Math.imul(hash ^ c.charCodeAt(0), 16777619) >>> 0, 2166136261).toString(16)}`;
const scope = new URL(self.registration.scope);

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(
      Object.keys(kFiles).map((file) => new Request(new URL(file, scope), {cache: 'reload'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
      names.filter((name) => name.startsWith('veldrim-') && name !== kCache)
          .map((name) => caches.delete(name)))));
});

self.addEventListener('message', (event) => {
  if (event.data && event.data.veldrim === 'activate') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== scope.origin ||
      !url.pathname.startsWith(scope.pathname)) {
    return;
  }
  // Every address of the page (a run in its query or fragment) is the one index.html.
  const file = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!Object.hasOwn(kFiles, file)) return;
  event.respondWith(caches.open(kCache)
                        .then((cache) => cache.match(new URL(file, scope)))
                        .then((kept) => kept || fetch(event.request)));
});
