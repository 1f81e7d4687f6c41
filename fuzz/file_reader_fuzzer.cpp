// libFuzzer target: the BMP reader through the real POSIX file reader. The
// input's first bytes are a plan of faults, the rest is written to a scratch
// file and read back while the system's read() (wrapped at link time) returns
// short counts, is interrupted, fails, or finds the file grown or shrunk.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "platform/basics/exceptions.h"
#include "platform/files/file_reader.h"
#include "platform/graphics/bmp/bmp_decoder.h"

namespace {

// The plan's bytes, little-endian: the most bytes one read gives (2; 0 is no
// limit), every how many reads one is interrupted (1; 0 never, else every
// n + 1), the read before which the size changes (1; 0 never), by how many
// bytes, grown or cut (2, signed), and the read that fails (1; 0 never).
constexpr std::size_t PlanBytes = 7;

struct TFaultPlan {
  std::size_t MaxRead = 0;
  int InterruptEvery = 0;
  int ChangeAt = 0;
  int SizeChange = 0;
  int FailAt = 0;
};

TFaultPlan ReadPlan(const std::uint8_t* plan) {
  TFaultPlan faults;
  faults.MaxRead = static_cast<std::size_t>(plan[0] | plan[1] << 8);
  faults.InterruptEvery = plan[2] == 0 ? 0 : plan[2] + 1;  // never twice in a row, or a retry could not get through
  faults.ChangeAt = plan[3];
  faults.SizeChange = static_cast<std::int16_t>(plan[4] | plan[5] << 8);
  faults.FailAt = plan[6];
  return faults;
}

// What the wrapped read() does while a decode runs, and what it has done.
struct TReadFaults {
  bool Armed = false;  // off, libFuzzer's own reads pass through
  TFaultPlan Plan;
  std::string Path;
  std::span<const std::uint8_t> Bytes;  // the file's first contents, also what it grows by
  int Reads = 0;
  bool Changed = false;
  bool Failed = false;
};

TReadFaults faults;

// Another program changes the file's size. A reader's read lease would make
// that writer wait (45 s by default) and then break; here it is let go at once.
void ChangeSize(int fd) {
  ::fcntl(fd, F_SETLEASE, F_UNLCK);
  const int writer = ::open(faults.Path.c_str(), O_WRONLY | O_CLOEXEC);
  if (writer < 0) std::abort();
  if (faults.Plan.SizeChange < 0) {
    const off_t size = std::max<off_t>(0, ::lseek(writer, 0, SEEK_END) + faults.Plan.SizeChange);
    if (::ftruncate(writer, size) != 0) std::abort();
  } else if (!faults.Bytes.empty()) {
    ::lseek(writer, 0, SEEK_END);
    for (int left = faults.Plan.SizeChange; left > 0;) {
      const std::size_t chunk = std::min<std::size_t>(static_cast<std::size_t>(left), faults.Bytes.size());
      if (::write(writer, faults.Bytes.data(), chunk) != static_cast<ssize_t>(chunk)) std::abort();
      left -= static_cast<int>(chunk);
    }
  }
  ::close(writer);
  faults.Changed = true;
}

}  // namespace

extern "C" ssize_t __real_read(int fd, void* out, std::size_t count);

// Every read() of the program's objects comes here (-Wl,--wrap=read).
extern "C" ssize_t __wrap_read(int fd, void* out, std::size_t count) {
  if (!faults.Armed) return __real_read(fd, out, count);
  const int read = ++faults.Reads;
  if (read == faults.Plan.FailAt) {
    faults.Failed = true;
    errno = EIO;
    return -1;
  }
  if (faults.Plan.InterruptEvery != 0 && read % faults.Plan.InterruptEvery == 0) {
    errno = EINTR;
    return -1;
  }
  if (read == faults.Plan.ChangeAt) ChangeSize(fd);
  if (faults.Plan.MaxRead != 0) count = std::min(count, faults.Plan.MaxRead);
  return __real_read(fd, out, count);
}

namespace {

// The scratch file, one per process (the fuzzer's workers run side by side).
class TScratchFile {
 public:
  TScratchFile() {
    const char* folder = std::getenv("DANSE_FUZZ_SCRATCH");
    const std::filesystem::path base = folder != nullptr ? folder : std::filesystem::temp_directory_path();
    path_ = (base / ("danse-reader-" + std::to_string(::getpid()) + ".bmp")).string();
  }
  ~TScratchFile() { std::remove(path_.c_str()); }

  const std::string& Path() const { return path_; }
  void Write(std::span<const std::uint8_t> bytes) const {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
      std::abort();
  }

 private:
  std::string path_;
};

// A decode's result: the error's class, or the picture's size and a digest
// of every pixel (reading each, so one left unwritten shows under the
// sanitizers' eyes).
struct TOutcome {
  std::string Error;
  int Width = 0;
  int Height = 0;
  std::uint64_t Digest = 0;

  bool operator==(const TOutcome&) const = default;
};

TOutcome Decode(TByteSource& source) {
  // A small pixel limit keeps run-length pictures within the fuzzer's memory cap.
  const TBmpLimits limits{std::uint64_t{1} << 22};
  TOutcome outcome;
  try {
    const TBmpPicture picture = DecodeBmp(source, limits);
    outcome.Width = picture.Width;
    outcome.Height = picture.Height;
    const std::size_t count = static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height);
    outcome.Digest = 14695981039346656037u;
    for (std::size_t i = 0; i < count; ++i) outcome.Digest = (outcome.Digest ^ picture.Pixels[i]) * 1099511628211u;
  } catch (const Exception& error) {
    outcome.Error = error.ClassName();
  }
  return outcome;
}

TOutcome DecodeFile(const std::string& path) {
  faults.Armed = true;
  TOutcome outcome;
  try {
    TFileReader file(path);
    outcome = Decode(file);
  } catch (const Exception& error) {
    outcome.Error = error.ClassName();
  }
  faults.Armed = false;
  return outcome;
}

void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "file reader fuzzer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TScratchFile scratch;
  if (size < PlanBytes) return 0;
  const std::span<const std::uint8_t> bytes(data + PlanBytes, size - PlanBytes);
  scratch.Write(bytes);
  faults = TReadFaults{false, ReadPlan(data), scratch.Path(), bytes};

  TSpanSource memory(bytes);
  const TOutcome expected = Decode(memory);
  const TOutcome got = DecodeFile(scratch.Path());
  if (faults.Failed) {
    Expect(got.Error == "EFOpenError", "a failed read gave no EFOpenError");
  } else if (!faults.Changed) {
    // Short and interrupted reads are the system's business: the picture is the same.
    Expect(got == expected, "the file read gave another outcome than the same bytes in memory");
  }
  return 0;
}
