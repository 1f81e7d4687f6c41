// The SDL backend's event loop as the application drives it, on the
// offscreen driver: what arrives between two runs of the loop is kept.
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/application.h"
#include "platform/sdl/sdl_window.h"
#include "tests/support/sdl_forms.h"

namespace {

using testsupport::TSdlFormsTest;

// Does something once, as the first box (any window but main) is shown.
class TOnBoxShown {
 public:
  TOnBoxShown(Uint32 mainId, std::function<void()> what) : mainId_(mainId), what_(std::move(what)) {
    SDL_AddEventWatch(&TOnBoxShown::Watch, this);
  }
  ~TOnBoxShown() { SDL_DelEventWatch(&TOnBoxShown::Watch, this); }
  TOnBoxShown(const TOnBoxShown&) = delete;
  TOnBoxShown& operator=(const TOnBoxShown&) = delete;

 private:
  static int Watch(void* self, SDL_Event* event) {
    auto& watch = *static_cast<TOnBoxShown*>(self);
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SHOWN &&
        event->window.windowID != watch.mainId_ && watch.what_)
      std::exchange(watch.what_, nullptr)();
    return 0;
  }
  Uint32 mainId_;
  std::function<void()> what_;
};

// A main window with one button; its click closes the window, so that a
// loop that wrongly goes on still ends.
class TLoopTest : public TSdlFormsTest {
 protected:
  void SetUp() override {
    TWindowParams params;
    params.Width = 200;
    params.Height = 100;
    params.Caption = "Vue";
    window_ = Application.Backend().OpenWindow(params);
    TButtonParams button;
    button.Bounds = {10, 10, 85, 35};
    button.Caption = "Danses";
    button.OnClick = [this] {
      ++clicks_;
      WindowEvent(Id(), SDL_WINDOWEVENT_CLOSE);
    };
    button_ = window_->AddButton(button);
    window_->Show();
  }
  void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }
  Uint32 Id() const { return static_cast<TSdlWindow*>(window_.get())->Id(); }

  std::unique_ptr<TBackendWindow> window_;
  std::unique_ptr<TBackendButton> button_;
  int clicks_ = 0;
};

// The application shows an error that came out of the loop, then runs the
// loop again: a quit (the session ending, say) that came meanwhile ends it.
TEST_F(TLoopTest, AQuitWhileTheErrorBoxIsUpEndsTheLoopThatFollows) {
  const TOnBoxShown quit(Id(), [] {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  });
  Application.Backend().ShowErrorBox(window_.get(), "danse", "Erreur de lecture du flux.");
  // What the loop would go on to handle, were the quit forgotten.
  Click(Id(), 40, 20);
  Application.Backend().Run(*window_);
  EXPECT_EQ(clicks_, 0) << "the loop went on after the quit";
}

// The quit is taken by the run it ends, not kept for ever.
TEST_F(TLoopTest, AQuitEndsOneRunOnly) {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
  Application.Backend().Run(*window_);
  Click(Id(), 40, 20);
  Application.Backend().Run(*window_);
  EXPECT_EQ(clicks_, 1);
}

}  // namespace
