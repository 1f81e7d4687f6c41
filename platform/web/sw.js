// The site's service worker: the page's own files kept for use offline, one set for each
// version of the site, and every other file of the page's folder (the picture) read from the
// network first, its last copy kept for when there is no network.
// The writer (write_worker.py) fills in the version, drawn from the files' bytes, and their names.
const Version = "@VERSION@";
const PageFiles = @PAGE_FILES@;
// The cache storage is the whole origin's: another copy of the site in another folder keeps its own.
const Prefix = "danse " + self.registration.scope + " ";
const PageCache = Prefix + Version;
const KeptCache = Prefix + "kept";

self.addEventListener("install", (event) => {
  // Asked of the server, not taken from the browser's cache, which may hold the old site's.
  const requests = PageFiles.map((name) => new Request(name, {cache: "no-cache"}));
  event.waitUntil(caches.open(PageCache).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

// The new version's files in place: the old versions' go, and the pages open now are this one's.
self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(Prefix) && name != PageCache &&
                                                        name != KeptCache).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// A request's file as the site names it: "" (the folder) is its index.html.
function SiteName(url) {
  const name = url.split(/[?#]/)[0].slice(self.registration.scope.length);
  return name == "" ? "index.html" : name;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method != "GET" || !request.url.startsWith(self.registration.scope)) return;
  const name = SiteName(request.url);
  // A folder inside the site's may hold another copy of it, with a worker of its own.
  if (name.includes("/")) return;
  event.respondWith(PageFiles.includes(name) ? PageFile(request, name) : NetworkFirst(event));
});

function PageFile(request, name) {
  return caches.open(PageCache).then((cache) => cache.match(name, {ignoreVary: true}))
    .then((kept) => kept || fetch(request));
}

// The network as the page asked (its own cache mode, its own abort); a whole answer of the file
// is kept, and given only when the network gives none. A failed answer (a missing file) is the
// server's word, and stands.
async function NetworkFirst(event) {
  const request = event.request;
  try {
    const answer = await fetch(request);
    if (!answer.ok || answer.redirected || answer.type != "basic" || !answer.body) return answer;
    let kept;
    event.waitUntil(new Promise((resolve) => { kept = resolve; }));
    return PassedOn(answer, (bytes, headers) => {
      if (!bytes) return kept();
      caches.open(KeptCache).then((cache) => cache.put(request, new Response(bytes, {headers})))
        .catch(() => {}).then(kept);
    });
  } catch (error) {
    if (request.signal && request.signal.aborted) throw error;
    const kept = await caches.open(KeptCache).then((cache) => cache.match(request, {ignoreVary: true}));
    if (kept) return kept;
    throw error;
  }
}

// The answer passed on to the page as it comes, its bytes handed to keep once they have all
// come (null if they never do): a page that gives up ends the download, as without a worker.
function PassedOn(answer, keep) {
  const reader = answer.body.getReader();
  const parts = [];
  // The bytes as they came: already decoded, of their own length.
  const headers = new Headers(answer.headers);
  headers.delete("Content-Encoding");
  headers.delete("Content-Length");
  const body = new ReadableStream({
    async pull(controller) {
      let part;
      try {
        part = await reader.read();
      } catch (error) {
        keep(null);
        throw error;
      }
      if (part.done) {
        controller.close();
        keep(new Blob(parts), headers);
      } else {
        parts.push(part.value);
        controller.enqueue(part.value);
      }
    },
    cancel(reason) {
      keep(null);
      return reader.cancel(reason);
    },
  });
  return new Response(body, {status: answer.status, statusText: answer.statusText, headers});
}
