// TFileReader in a browser: the file is fetched from the page's own folder,
// anew every time, and read from the bytes that came; under node (where the
// web build's tests run) it is read from the disk instead.
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/basics/exceptions.h"
#include "platform/files/file_reader.h"

namespace {

EM_JS(bool, RunsInNode, (), { return typeof process == "object" && !!process.versions && !!process.versions.node; });

// The file's size, or -1 when there is no file to read: a 404 or any other
// failed answer, a network error, a redirect (a server's folder listing).
// The bytes wait in the module until TakeFetchedBytes collects them.
EM_ASYNC_JS(double, FetchFile, (const char* name), {
  Module.danseFetched = null;
  try {
    const answer = await fetch(UTF8ToString(name), {cache: "no-store"});
    if (!answer.ok || answer.redirected) return -1;
    Module.danseFetched = new Uint8Array(await answer.arrayBuffer());
  } catch (error) {
    return -1;
  }
  return Module.danseFetched.length;
});

// At once, without giving control back: a program under node that unwound
// through Asyncify would lose its exit status.
EM_JS(double, ReadDiskFile, (const char* name), {
  Module.danseFetched = null;
  try {
    const fs = require("fs");
    const fileName = UTF8ToString(name);
    if (!fs.statSync(fileName).isFile()) return -1;
    Module.danseFetched = fs.readFileSync(fileName);
  } catch (error) {
    return -1;
  }
  return Module.danseFetched.length;
});

EM_JS(void, TakeFetchedBytes, (std::uint8_t* out), {
  HEAPU8.set(Module.danseFetched, out);
  Module.danseFetched = null;
});

EM_JS(void, DropFetchedBytes, (), { Module.danseFetched = null; });

}  // namespace

struct TFileReader::THandle {
  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;
};

// The handle is allocated before the fetch, so that a failed allocation
// cannot strand bytes in the page.
TFileReader::TFileReader(const std::string& fileName) : handle_(std::make_unique<THandle>()), fileName_(fileName) {
  const double size = RunsInNode() ? ReadDiskFile(fileName.c_str()) : FetchFile(fileName.c_str());
  if (size < 0) throw EFOpenError(fileName);
  try {
    handle_->bytes.resize(static_cast<std::size_t>(size));
  } catch (...) {
    DropFetchedBytes();
    throw;
  }
  if (handle_->bytes.empty()) {
    DropFetchedBytes();
  } else {
    TakeFetchedBytes(handle_->bytes.data());
  }
  size_ = handle_->bytes.size();
}

TFileReader::~TFileReader() = default;

std::size_t TFileReader::Read(std::uint8_t* out, std::size_t count) {
  const std::vector<std::uint8_t>& bytes = handle_->bytes;
  const std::size_t taken = std::min(count, bytes.size() - handle_->position);
  if (taken > 0) std::memcpy(out, bytes.data() + handle_->position, taken);
  handle_->position += taken;
  return taken;
}
