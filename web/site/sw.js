// The page's service worker. On the first visit it keeps every file of the site in one cache,
// named after the content of the build, and from then on answers from it, so that the page,
// its help and a case link work with the network off. A new build has a new name: its worker
// fetches the whole new site, takes over and removes the old cache, so that the next visit
// gets the new build whole, never a page of one build beside the engine of another.
// web/offline.js fills in the name and the list of files.
'use strict';

// The site's scope in the name: another copy of the site on the same host keeps its own.
const cachePrefix = `tallix ${self.registration.scope} `;
const cacheName = `${cachePrefix}@BUILD@`;
// Each file of the site with the digest of its bytes in this build.
const files = @FILES@;

self.addEventListener('install', (event) => {
    // Past any HTTP cache, which may still hold the files of the build before, and only the
    // bytes of this build: a file of another fails the install, leaving no cache behind, and
    // the next visit tries again.
    const requests = Object.entries(files).map(([file, integrity]) => new Request(file, { cache: 'reload', integrity }));
    event.waitUntil(caches.open(cacheName)
        .then((cache) => cache.addAll(requests))
        .then(() => self.skipWaiting(), (error) => caches.delete(cacheName).then(() => {
            throw error;
        })));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name.startsWith(cachePrefix) && name !== cacheName).map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// A case link is the page with a query, and the folder's address is the page too.
async function answer(request) {
    const cache = await caches.open(cacheName);
    const url = new URL(request.url);
    if (url.pathname.endsWith('/'))
        url.pathname += 'index.html';
    const kept = await cache.match(url.href, { ignoreSearch: request.mode === 'navigate' });
    return kept || fetch(request);
}

self.addEventListener('fetch', (event) => {
    if (event.request.method === 'GET' && new URL(event.request.url).origin === location.origin)
        event.respondWith(answer(event.request));
});
