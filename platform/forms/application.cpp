// The application object: start-up, forms, the loop and the error display.
#include "platform/forms/application.h"

#include <algorithm>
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

namespace {

// The message of the exception being handled, whatever its type.
std::string CurrentMessage() {
  try {
    throw;
  } catch (const Exception& error) {
    return error.Message();
  } catch (const std::bad_alloc&) {
    return EOutOfMemory().Message();
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    // Not ours to name.
    return "Exception";
  }
}

}  // namespace

void TApplication::Initialize() {
  if (!backend_) {
    try {
      backend_ = CreateBackend();
    } catch (...) {
      StartUpFailed();
    }
  }
  if (Title.empty()) Title = FileTitle(backend_->ExecutablePath());
}

void TApplication::Initialize(std::unique_ptr<TBackend> backend) {
  backend_ = std::move(backend);
  Initialize();
}

void TApplication::StartUpFailed() {
  std::string message = CurrentMessage();
  std::replace(message.begin(), message.end(), '\n', ' ');
  // Not fprintf: its formatting would come into the web page's module for this one line.
  std::fputs(("cannot start: " + message + "\n").c_str(), stderr);
  std::exit(1);
}

TBackend& TApplication::Backend() {
  if (!backend_) Initialize();
  return *backend_;
}

void TApplication::AddForm(std::unique_ptr<TForm> form) { forms_.push_back(std::move(form)); }

void TApplication::Run() {
  TForm* mainForm = MainForm();
  if (!mainForm) return;
  try {
    mainForm->Show();
  } catch (...) {
    StartUpFailed();
  }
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

void TApplication::HandleException() { ShowException(CurrentMessage()); }

void TApplication::ShowException(const std::string& message) {
  try {
    TForm* mainForm = MainForm();
    Backend().ShowErrorBox(mainForm ? mainForm->Handle() : nullptr, Title, ErrorDisplayText(message));
  } catch (...) {
    ShowFailed(message);
  }
}

void TApplication::ShowFailed(const std::string& message) {
  std::string line = "cannot show the error \"" + message + "\": " + CurrentMessage();
  std::replace(line.begin(), line.end(), '\n', ' ');
  // Not fprintf, as for the start-up message above.
  std::fputs((line + "\n").c_str(), stderr);
  // Not exit(): the windows' destructors would go back to the backend that
  // has just failed, and could fail again.
  std::_Exit(1);
}
