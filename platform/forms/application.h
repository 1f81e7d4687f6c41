// TApplication and the global Application: start-up, the forms, the event
// loop and the default display of errors.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/backend.h"
#include "platform/forms/form.h"

class TApplication {
 public:
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Shown as the title of message boxes; defaults to the program's file name
  // without folder and extension.
  std::string Title;

  // Starts the build's windowing backend (CreateBackend). Call once, before
  // anything else. Failing, it ends the program, as CreateForm and the main
  // form's showing in Run do: one line on standard error, exit status 1.
  void Initialize();
  // Starts with the given backend instead, replacing any earlier one (whose
  // windows must be gone by then); this is how tests hand in a fake.
  void Initialize(std::unique_ptr<TBackend> backend);
  // Creates a form of the reference's class; the first becomes the main form.
  template <class TFormClass>
  void CreateForm(TFormClass*& reference) {
    try {
      auto form = std::make_unique<TFormClass>();
      reference = form.get();
      AddForm(std::move(form));
    } catch (...) {
      StartUpFailed();
    }
  }
  // Shows the main form and handles events until it is closed.
  void Run();
  // Handles the events already waiting, then returns.
  void ProcessMessages();

  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
  TBackend& Backend();

  // The default error display: call from inside a catch block. Shows the
  // error's message in a modal box; the caller then carries on. When the box
  // itself fails, the program ends with one line naming both errors, status 1.
  void HandleException();
  void ShowException(const std::string& message);

 private:
  void AddForm(std::unique_ptr<TForm> form);
  // From inside a catch block: says what went wrong on one line and ends the
  // program, since there is no window, or none yet fit, to show it in.
  [[noreturn]] static void StartUpFailed();
  // From inside a catch block, the box for message having failed: says so on
  // one line and ends the program.
  [[noreturn]] static void ShowFailed(const std::string& message);

  // Declared first so that the forms, and their windows, go before it.
  std::unique_ptr<TBackend> backend_;
  std::vector<std::unique_ptr<TForm>> forms_;
};

extern TApplication Application;
