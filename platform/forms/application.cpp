// The application object: start-up, forms, the loop and the error display.
#include "platform/forms/application.h"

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
  if (Title.empty()) Title = std::filesystem::path(backend_->ExecutablePath()).stem().string();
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
  Backend().Run(*mainForm->Handle());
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
