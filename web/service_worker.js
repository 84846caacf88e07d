// The site offline: every file of it is kept in one cache on install, named by a hash of the
// files' contents that the build writes below, and served from there. A new build is a new
// name: it is fetched and installed beside the game that runs and waits; the page asks it to
// take over once all of its own files are loaded (so a page is never served two builds' files),
// and the next load is the new build. Its activation deletes the caches of older builds.
const SITE_VERSION = "__SITE_VERSION__";
const SITE_FILES = [__SITE_FILES__];
const CACHE = "doralu-" + SITE_VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(["./", ...SITE_FILES])));
});

self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith("doralu-") && n !== CACHE).map((n) => caches.delete(n)))));
});

// The site's own files from the cache (the address's options do not name another file); any
// other request goes to the network as it would without this worker.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
