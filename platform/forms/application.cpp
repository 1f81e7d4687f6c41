// The application object: start-up, forms, the loop and the error display.
#include "platform/forms/application.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/basics/exceptions.h"

TApplication Application;

namespace {

// A file's name without its folder and extension, worked out on the UTF-8
// text itself: std::filesystem's narrow strings go through Windows' ANSI code
// page, which garbles any name outside ASCII. Separators and dots are single
// bytes that no multi-byte UTF-8 sequence contains.
std::string FileTitle(const std::string& path) {
#ifdef _WIN32
  const std::size_t folderEnd = path.find_last_of("\\/");
#else
  const std::size_t folderEnd = path.find_last_of('/');
#endif
  std::string name = folderEnd == std::string::npos ? path : path.substr(folderEnd + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot != 0) name.resize(dot);
  return name;
}

}  // namespace

TApplication::TApplication() = default;

TApplication::~TApplication() {
  // Windows before the backend that made them.
  forms_.clear();
  backend_.reset();
}

void TApplication::Initialize() {
  if (!backend_) {
    try {
      backend_ = CreateBackend();
    } catch (const Exception& error) {
      // Without a windowing system there is no window to show an error in.
      std::fprintf(stderr, "cannot start: %s\n", error.Message().c_str());
      std::exit(1);
    }
  }
  if (Title.empty()) Title = FileTitle(backend_->ExecutablePath());
}

TBackend& TApplication::Backend() {
  if (!backend_) Initialize();
  return *backend_;
}

void TApplication::AddForm(std::unique_ptr<TForm> form) { forms_.push_back(std::move(form)); }

void TApplication::Run() {
  TForm* mainForm = MainForm();
  if (!mainForm) return;
  mainForm->Show();
  // An error the backend met while handling an event (say, no memory for a
  // resized window's surface) is shown like any other, and the loop goes on.
  for (;;) {
    try {
      Backend().Run(*mainForm->Handle());
      return;
    } catch (...) {
      HandleException();
    }
  }
}

void TApplication::ProcessMessages() { Backend().ProcessEvents(); }

void TApplication::HandleException() {
  std::string message;
  try {
    throw;
  } catch (const Exception& error) {
    message = error.Message();
  } catch (const std::bad_alloc&) {
    message = EOutOfMemory().Message();
  } catch (const std::exception& error) {
    message = error.what();
  } catch (...) {
    // Not ours to name; the loop must go on all the same.
    message = "Exception";
  }
  ShowException(message);
}

void TApplication::ShowException(const std::string& message) {
  TForm* mainForm = MainForm();
  Backend().ShowErrorBox(mainForm ? mainForm->Handle() : nullptr, Title, ErrorDisplayText(message));
}
