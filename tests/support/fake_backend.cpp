// The fake backend: windows over plain memory, and a journal of every call.
#include "tests/support/fake_backend.h"

#include <algorithm>
#include <utility>

#include "platform/basics/exceptions.h"

namespace testsupport {

// Appends most of what the forms layer asks to one journal shared by the backend, its windows and
// its buttons, and raises the errors a test has planted there. A button works on its parameters
// inside its window's list, so placing it updates what the window reports, and it must not be used
// once the window is gone. Resize and MoveToDensity play the system's part and call the owner's
// handlers directly.
TFakeButton::TFakeButton(std::shared_ptr<TFakeJournal> journal, TButtonParams& params)
    : journal_(std::move(journal)), params_(params) {}

void TFakeButton::SetFocus() { journal_->Calls.push_back("focus " + params_.Caption); }

void TFakeButton::Place(const TRect& bounds, const TFont& font) {
  journal_->Calls.push_back("place " + params_.Caption);
  params_.Bounds = bounds;
  params_.Font = font;
}

TFakeWindow::TFakeWindow(std::shared_ptr<TFakeJournal> journal, const TWindowParams& params)
    : journal_(std::move(journal)), params_(params), hadIcon_(params.Icon != nullptr) {
  params_.Icon = nullptr;  // the caller's picture need not outlive the call
  // A negative size counts as 0; cast to size_t below, it could ask for an enormous buffer.
  width_ = std::max(params.Width, 0);
  height_ = std::max(params.Height, 0);
  pixels_.assign(static_cast<std::size_t>(width_ * height_), Sentinel);
}

std::unique_ptr<TBackendButton> TFakeWindow::AddButton(const TButtonParams& params) {
  // The button keeps a reference to this element; a deque's push_back leaves such references
  // valid, where a growing vector's would not.
  buttons_.push_back(params);
  journal_->Calls.push_back("button " + params.Caption);
  return std::make_unique<TFakeButton>(journal_, buttons_.back());
}

void TFakeWindow::Show() { journal_->Calls.push_back("show " + params_.Caption); }

TSurface TFakeWindow::ClientSurface() {
  // The stride is in bytes: 200 pixels across give 800.
  return {pixels_.data(), width_, height_, static_cast<std::ptrdiff_t>(width_) * 4};
}

void TFakeWindow::Present(const TRect& rect) { presented_.push_back(rect); }

void TFakeWindow::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  // May move the buffer, so a surface handed out earlier is stale; the handler gets the new one.
  pixels_.assign(static_cast<std::size_t>(width_ * height_), Sentinel);
  if (params_.OnSurfaceChanged) params_.OnSurfaceChanged(ClientSurface());
}

void TFakeWindow::MoveToDensity(int pixelsPerInch, int width, int height) {
  Resize(width, height);
  if (params_.OnDensityChanged) params_.OnDensityChanged(pixelsPerInch);
}

std::unique_ptr<TBackendWindow> TFakeBackend::OpenWindow(const TWindowParams& params) {
  // The message stays set, so later calls raise it too until the test clears it.
  if (!journal_->FailOpenWindow.empty()) throw Exception(journal_->FailOpenWindow);
  journal_->Calls.push_back("open " + params.Caption);
  auto window = std::make_unique<TFakeWindow>(journal_, params);
  journal_->Windows.push_back(window.get());
  return window;
}

void TFakeBackend::Run(TBackendWindow& mainWindow) {
  journal_->Calls.push_back("run " + static_cast<TFakeWindow&>(mainWindow).Params().Caption);
  // Emptied as it is thrown, so a second Run returns normally.
  if (!journal_->FailRun.empty()) throw Exception(std::exchange(journal_->FailRun, std::string()));
}

void TFakeBackend::ProcessEvents() { ++journal_->ProcessEventsCalls; }

void TFakeBackend::ShowErrorBox(TBackendWindow* owner, const std::string& title, const std::string& text) {
  if (journal_->FailShowErrorBox) journal_->FailShowErrorBox();
  journal_->Boxes.push_back({owner, title, text});
}

}  // namespace testsupport
