// TFileReader in a browser: the file is asked of the page's own folder every
// time, within a bound, and read from the bytes that came; under
// node (where the web build's tests run) it is read from the disk instead.
// The bytes stay with the page's script and come into the program's memory a
// read at a time: that memory, once grown, is never given back to the page.
#include <emscripten.h>

#include <algorithm>

#include "platform/basics/exceptions.h"
#include "platform/files/file_reader.h"

namespace {

// A server that trickles or stalls would hold the page with no end in sight;
// the sample comes in well under a second from any working server.
constexpr double FetchBoundMs = 30'000;

EM_JS(bool, RunsInNode, (), { return typeof process == "object" && !!process.versions && !!process.versions.node; });

// A number, never 0, under which the script keeps one file's bytes.
EM_JS(int, NewFileNumber, (), {
  if (!Module.danseFiles) Module.danseFiles = {next: 1, bytes: new Map()};
  return Module.danseFiles.next++;
});

// The file's size, or -1 when there is no file to read: a 404 or any other
// failed answer, a network error, a redirect (a server's folder listing), or
// no whole answer within boundMs. Meanwhile the document's root has the class
// danse-waiting, which the page shows. However it ends, the request is
// aborted: what is still coming is dropped. The browser's copy is kept but
// checked with the server each time: an unchanged file costs a round trip
// (304), a changed one comes whole.
EM_ASYNC_JS(double, FetchFile, (const char* name, int number, double boundMs), {
  const root = document.documentElement;
  const request = new AbortController();
  const bound = setTimeout(() => request.abort(), boundMs);
  root.classList.add("danse-waiting");
  try {
    const answer = await fetch(UTF8ToString(name), {cache: "no-cache", signal: request.signal});
    if (!answer.ok || answer.redirected) return -1;
    const bytes = new Uint8Array(await answer.arrayBuffer());
    Module.danseFiles.bytes.set(number, bytes);
    return bytes.length;
  } catch (error) {
    return -1;
  } finally {
    clearTimeout(bound);
    request.abort();
    root.classList.remove("danse-waiting");
  }
});

// At once, without giving control back: a program under node that unwound
// through Asyncify would lose its exit status.
EM_JS(double, ReadDiskFile, (const char* name, int number), {
  try {
    const fs = require("fs");
    const fileName = UTF8ToString(name);
    if (!fs.statSync(fileName).isFile()) return -1;
    const bytes = fs.readFileSync(fileName);
    Module.danseFiles.bytes.set(number, bytes);
    return bytes.length;
  } catch (error) {
    return -1;
  }
});

// Copies count bytes from position on, all inside the file, to out.
EM_JS(void, CopyFileBytes, (int number, double position, std::uint8_t* out, double count), {
  HEAPU8.set(Module.danseFiles.bytes.get(number).subarray(position, position + count), out);
});

EM_JS(void, DropFile, (int number), { Module.danseFiles.bytes.delete(number); });

}  // namespace

struct TFileReader::THandle {
  const int number = NewFileNumber();
  std::uint64_t position = 0;

  THandle() = default;
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() { DropFile(number); }
};

// The handle is made before the fetch, so that a failed allocation cannot
// strand bytes in the page.
TFileReader::TFileReader(const std::string& fileName) : handle_(std::make_unique<THandle>()), fileName_(fileName) {
  const int number = handle_->number;
  const double size = RunsInNode() ? ReadDiskFile(fileName.c_str(), number)
                                   : FetchFile(fileName.c_str(), number, FetchBoundMs);
  if (size < 0) throw EFOpenError(fileName);
  size_ = static_cast<std::uint64_t>(size);
}

TFileReader::~TFileReader() = default;

std::size_t TFileReader::Read(std::uint8_t* out, std::size_t count) {
  const std::uint64_t position = handle_->position;
  const std::size_t taken = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - position));
  if (taken > 0) CopyFileBytes(handle_->number, static_cast<double>(position), out, static_cast<double>(taken));
  handle_->position += taken;
  return taken;
}
