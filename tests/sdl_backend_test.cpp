// The SDL backend's event loop as the application drives it, on the
// offscreen driver: what arrives between two runs of the loop is kept.
#include <gtest/gtest.h>

#include <atk/atk.h>
#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/atspi/a11y_objects.h"
#include "platform/forms/application.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_font_cache.h"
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
    button.OnPress = [this] {
      ++clicks_;
      WindowEvent(Id(), SDL_WINDOWEVENT_CLOSE);
    };
    button_ = window_->AddButton(button);
    button_->SetFocus();
    window_->Show();
  }
  void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }
  // A new window, for a table's next case.
  void Reopen() {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    button_.reset();
    window_.reset();
    SetUp();
  }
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

// What comes in while a handler runs (the button's click queues a close here,
// as a dance pumps in the input made meanwhile) is handled too: SDL's poll
// stops at the end of what it had found, and nothing must be left behind it,
// where a wait would not see it.
TEST_F(TLoopTest, ProcessMessagesLeavesNothingThatCameWhileAHandlerRan) {
  Click(Id(), 40, 20);
  Application.ProcessMessages();
  EXPECT_EQ(clicks_, 1);
  EXPECT_FALSE(SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) << "the close the click queued is left waiting";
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

// A reader's key listener, installed through ATK as the bridge installs its
// own: hears every key, and takes the ones it is told to.
class TKeyListener {
 public:
  struct THeard {
    bool Press;
    guint Keyval;
    std::string Text;
    guint State;
  };
  explicit TKeyListener(bool takes) : takes_(takes), id_(atk_add_key_event_listener(&TKeyListener::Snoop, this)) {}
  ~TKeyListener() {
    if (id_) atk_remove_key_event_listener(id_);
  }
  TKeyListener(const TKeyListener&) = delete;
  TKeyListener& operator=(const TKeyListener&) = delete;
  bool Installed() const { return id_ != 0; }
  std::vector<THeard> heard;

 private:
  static gint Snoop(AtkKeyEventStruct* event, gpointer self) {
    auto& listener = *static_cast<TKeyListener*>(self);
    listener.heard.push_back(
        {event->type == ATK_KEY_EVENT_PRESS, event->keyval, event->string ? event->string : "", event->state});
    return listener.takes_ ? TRUE : FALSE;
  }
  bool takes_;
  guint id_;
};

TEST_F(TLoopTest, ReadersHearEveryKeyAndWhatTheyTakeGoesNoFurther) {
  struct TCase {
    const char* What;
    std::vector<bool> Take;  // one reader each, in the order they came
    int Clicks;
  };
  const TCase cases[] = {
      {"a reader that only listens", {false}, 2},
      {"a reader that takes the keys", {true}, 0},
      {"two readers, the first taking the keys", {true, false}, 0},
      {"two readers, the second taking the keys", {false, true}, 0},
  };
  // ATK's hooks are ours once the tree has met ATK, as at the bridge's start.
  ASSERT_NE(TA11yApplication::Instance().Atk(), nullptr);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    clicks_ = 0;
    std::vector<std::unique_ptr<TKeyListener>> listeners;
    for (const bool takes : c.Take) listeners.push_back(std::make_unique<TKeyListener>(takes));
    ASSERT_TRUE(listeners.front()->Installed()) << "ATK has no key listener hook";
    // Space pressed and released, then Enter with Shift held.
    Key(Id(), SDL_KEYDOWN, SDLK_SPACE);
    Key(Id(), SDL_KEYUP, SDLK_SPACE);
    SDL_Event enter = testsupport::KeyEvent(Id(), SDL_KEYDOWN, SDLK_RETURN);
    enter.key.keysym.mod = KMOD_LSHIFT;
    Push(enter);
    Application.ProcessMessages();
    EXPECT_EQ(clicks_, c.Clicks);
    for (const auto& listener : listeners) {
      ASSERT_EQ(listener->heard.size(), 3u) << "every reader hears every key";
      EXPECT_TRUE(listener->heard[0].Press);
      EXPECT_EQ(listener->heard[0].Keyval, 0x20u);  // XK_space
      EXPECT_EQ(listener->heard[0].Text, " ");
      EXPECT_FALSE(listener->heard[1].Press);
      EXPECT_EQ(listener->heard[2].Keyval, 0xFF0Du);  // XK_Return
      EXPECT_EQ(listener->heard[2].Text, "Return");
      EXPECT_EQ(listener->heard[2].State, 1u);  // ShiftMask
    }
    listeners.clear();
    Reopen();
  }
}

// A face per name, height, style and character set: a bold caption is drawn
// bold, and the plain one next to it stays plain.
TEST_F(TSdlFormsTest, TheFontCacheKeepsOneFacePerNameHeightStyleAndCharset) {
  TSdlFontCache fonts;
  TFont bold;
  bold.Style = fsBold;
  TFont italic;
  italic.Style = fsItalic;
  TFont otherCharset;
  otherCharset.Charset = static_cast<TFontCharset>(DEFAULT_CHARSET + 1);
  const TSdlFont& plain = fonts.For(TFont{});
  EXPECT_EQ(&fonts.For(TFont{}), &plain);
  EXPECT_NE(&fonts.For(bold), &plain);
  EXPECT_NE(&fonts.For(italic), &plain);
  EXPECT_NE(&fonts.For(otherCharset), &plain);
  EXPECT_NE(&fonts.For(bold), &fonts.For(italic));
  const std::string caption = "Danses";
  EXPECT_GT(fonts.For(bold).TextWidth(caption), plain.TextWidth(caption)) << "bold is drawn bold";
}

// Other libraries of the process may still hold fontconfig when SDL ends
// (libdecor's title-bar plugin does, through pango): it stays usable for them.
TEST(TSdlStartupTest, FontconfigOutlivesTheBackendForItsOtherUsers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a process with no SDL yet
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        FcConfig* other = nullptr;
        {
          const TSdlStartup startup;
          other = FcConfigReference(nullptr);  // as pango's font map keeps it
        }
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans"));
        FcConfigSubstitute(other, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(other, pattern, &result);
        const bool found = match != nullptr;
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        FcConfigDestroy(other);
        std::exit(found ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
