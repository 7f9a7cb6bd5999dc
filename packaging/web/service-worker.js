// SPDX-License-Identifier: GPL-3.0-or-later
// The page's service worker: where the page is served over HTTPS (or from
// localhost) it keeps the page's own files, so that an installed page starts
// again without a network. One cache per version of the program; a new
// version's worker fills its own and removes the others. Nothing but these
// files is kept.
"use strict";

const CACHE = "schoolmath-@VERSION@";
// The files of this build (their digests, so that every build is a new worker):
const FILES = @FILES@;

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(CACHE)
                        .then((cache) => cache.addAll(FILES.map((file) => file.name)))
                        .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(caches.keys()
                        .then((names) => Promise.all(names.filter((name) => name.startsWith("schoolmath-") && name !== CACHE)
                                                          .map((name) => caches.delete(name))))
                        .then(() => self.clients.claim()));
});

// The page's own files from the cache, everything else as the browser would.
self.addEventListener("fetch", (event) => {
    const url = new URL(event.request.url);
    if (event.request.method !== "GET" || url.origin !== self.location.origin)
        return;
    const scope = new URL(self.registration.scope);
    let name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
    if (name === "")
        name = "index.html";
    if (!FILES.some((file) => file.name === name))
        return;
    event.respondWith(caches.open(CACHE)
                          .then((cache) => cache.match(name))
                          .then((cached) => cached || fetch(event.request)));
});
