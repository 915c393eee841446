// The page's service worker: it keeps the page's files, so that after one visit the page runs
// offline. scripts/web.sh writes the content hash of each file into kFiles, so a new build is a
// new worker with a cache of its own; it takes over whole, once the page asks it to or no page of
// the old one is open, and the old cache goes.

const kFiles = {/* the files and their content hashes, written by scripts/web.sh */};
// The build's name: a hash of every file's hash.
const kCache = `veldrim-${[...JSON.stringify(kFiles)].reduce(
    (hash, c) => Math.imul(hash ^ c.charCodeAt(0), 16777619) >>> 0, 2166136261).toString(16)}`;
const scope = new URL(self.registration.scope);

// The first 16 hexadecimal digits of the SHA-256 of the bytes, as scripts/web.sh writes them.
async function hashOf(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return [...digest.subarray(0, 8)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

// A file of this build. The page has just fetched most of them, so the browser's cache is asked
// first (for index.html, under the addresses the open pages have it at) and no file comes twice;
// a copy there of another build (its hash not this build's) is fetched afresh, and a file that is
// still not this build's fails the install.
async function fetchOfBuild(file, pageAddresses) {
  const url = new URL(file, scope);
  const tries = [...(file === 'index.html' ? pageAddresses : []), url].map(
      (address) => new Request(address, {cache: 'force-cache'}));
  tries.push(new Request(url, {cache: 'reload'}));
  for (const request of tries) {
    const response = await fetch(request).catch(() => null);
    if (!response?.ok) continue;
    const bytes = await response.clone().arrayBuffer();
    if (await hashOf(bytes) === kFiles[file]) return response;
  }
  throw new Error(`${file} is not this build's`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const pages = await self.clients.matchAll({type: 'window', includeUncontrolled: true});
    const pageAddresses = pages.map((page) => new URL(page.url)).filter(
        (address) => address.origin === scope.origin &&
            [scope.pathname, `${scope.pathname}index.html`].includes(address.pathname));
    const responses = await Promise.all(Object.keys(kFiles).map(
        async (file) => [new URL(file, scope), await fetchOfBuild(file, pageAddresses)]));
    const cache = await caches.open(kCache);
    await Promise.all(responses.map(([url, response]) => cache.put(url, response)));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
      names.filter((name) => name.startsWith('veldrim-') && name !== kCache)
          .map((name) => caches.delete(name)))));
});

self.addEventListener('message', (event) => {
  // The worker is kept alive until it has been told to take over, however busy the machine is.
  if (event.data && event.data.veldrim === 'activate') event.waitUntil(self.skipWaiting());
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
