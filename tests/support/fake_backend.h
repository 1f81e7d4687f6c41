// TFakeBackend: a windowing backend that shows nothing and writes down what
// the forms layer asks of it, so that layer can be tested without a display.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/backend.h"

namespace testsupport {

class TFakeWindow;

// What a fake backend and its windows were asked, shared with the test, which
// keeps it after handing the backend to the application.
struct TFakeJournal {
  struct TBox {
    TBackendWindow* Owner;
    std::string Title;
    std::string Text;
  };
  // One line per call, in order: "open <caption>", "button <caption>",
  // "focus <caption>", "place <caption>", "show <caption>", "run <caption>".
  std::vector<std::string> Calls;
  std::vector<TFakeWindow*> Windows;  // as opened; a window stays listed after it goes
  std::vector<TBox> Boxes;
  int ProcessEventsCalls = 0;
  // Set to make the next OpenWindow raise this message.
  std::string FailOpenWindow;
  // Set to make the next Run raise this message (once).
  std::string FailRun;
  // Set to make every ShowErrorBox call this, which throws, before it writes the box down.
  std::function<void()> FailShowErrorBox;
  // What the backend says of the screen's density.
  int PixelsPerInch = 96;
};

class TFakeButton : public TBackendButton {
 public:
  TFakeButton(std::shared_ptr<TFakeJournal> journal, TButtonParams& params);
  void SetFocus() override;
  // Writes the new bounds and font into the window's record of the button.
  void Place(const TRect& bounds, const TFont& font) override;

 private:
  std::shared_ptr<TFakeJournal> journal_;
  TButtonParams& params_;
};

// Its client area is Width x Height of the parameters, in memory, filled
// with Sentinel so that a test sees what was painted.
class TFakeWindow : public TBackendWindow {
 public:
  static constexpr std::uint32_t Sentinel = 0x00ABCDEF;

  TFakeWindow(std::shared_ptr<TFakeJournal> journal, const TWindowParams& params);

  std::unique_ptr<TBackendButton> AddButton(const TButtonParams& params) override;
  void Show() override;
  TSurface ClientSurface() override;
  void Present(const TRect& rect) override;

  const TWindowParams& Params() const { return params_; }
  bool HadIcon() const { return hadIcon_; }
  // As asked for, and as placed since; each button's record lives as long as the window.
  const std::deque<TButtonParams>& Buttons() const { return buttons_; }
  const std::vector<TRect>& Presented() const { return presented_; }
  std::uint32_t Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
  // As after the user resized it: a new client area, told to the owner.
  void Resize(int width, int height);
  // As after it came to a screen of another density: resized, then told.
  void MoveToDensity(int pixelsPerInch, int width, int height);

 private:
  std::shared_ptr<TFakeJournal> journal_;
  TWindowParams params_;
  bool hadIcon_;
  std::deque<TButtonParams> buttons_;
  std::vector<TRect> presented_;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

class TFakeBackend : public TBackend {
 public:
  explicit TFakeBackend(std::shared_ptr<TFakeJournal> journal, std::string programPath = "/opt/danse/bin/fake-danse")
      : journal_(std::move(journal)), programPath_(std::move(programPath)) {}

  int PixelsPerInch() override { return journal_->PixelsPerInch; }
  std::unique_ptr<TBackendWindow> OpenWindow(const TWindowParams& params) override;
  void Run(TBackendWindow& mainWindow) override;
  void ProcessEvents() override;
  void ShowErrorBox(TBackendWindow* owner, const std::string& title, const std::string& text) override;
  std::string ExecutablePath() override { return programPath_; }

 private:
  std::shared_ptr<TFakeJournal> journal_;
  std::string programPath_;
};

}  // namespace testsupport
