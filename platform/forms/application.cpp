// The application object: start-up, forms, the loop and the error display.
#include "platform/forms/application.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "platform/basics/exceptions.h"

TApplication Application;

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
  if (Title.empty()) Title = std::filesystem::path(backend_->ExecutablePath()).stem().string();
}

void TApplication::Initialize(std::unique_ptr<TBackend> backend) {
  backend_ = std::move(backend);
  Initialize();
}

void TApplication::StartUpFailed() {
  std::string message = CurrentMessage();
  std::replace(message.begin(), message.end(), '\n', ' ');
  std::fprintf(stderr, "cannot start: %s\n", message.c_str());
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
  Backend().Run(*mainForm->Handle());
}

void TApplication::ProcessMessages() { Backend().ProcessEvents(); }

void TApplication::HandleException() { ShowException(CurrentMessage()); }

void TApplication::ShowException(const std::string& message) {
  TForm* mainForm = MainForm();
  Backend().ShowErrorBox(mainForm ? mainForm->Handle() : nullptr, Title, ErrorDisplayText(message));
}
