// The application's error display on the SDL backend: our modal box, what it
// says, how it goes away, and the main window meanwhile.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/tarvo1.h"
#include "platform/sdl/sdl_font_cache.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_window_list.h"
#include "tests/support/reader_text.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sdl_forms.h"

namespace {

using testsupport::ReaderText;
using testsupport::TCurrentScratchFolder;
using testsupport::TSdlFormsTest;

// Records every box as it is shown, and answers it with what the test says.
class TBoxWatch {
 public:
  // Copies taken while the box exists, since the tests read them after its window is gone.
  struct TShown {
    Uint32 id;
    std::string title;
    std::string text;
  };
  // SDL keeps this object's address until the destructor removes the watch with the same function
  // and pointer, which is why copying is deleted.
  explicit TBoxWatch(std::function<void(Uint32)> answer) : answer_(std::move(answer)) {
    SDL_AddEventWatch(&TBoxWatch::Watch, this);
  }
  ~TBoxWatch() { SDL_DelEventWatch(&TBoxWatch::Watch, this); }
  TBoxWatch(const TBoxWatch&) = delete;
  TBoxWatch& operator=(const TBoxWatch&) = delete;
  // Must be set before the first click. While it is 0, which is no window's id, a SHOWN event of
  // the main window would be taken for a box.
  Uint32 mainId = 0;
  std::vector<TShown> shown;

 private:
  // SDL calls this as an event is being queued, before any loop reads it. The test's own
  // ProcessMessages call is held up by the modal box, so the answer has to be pushed from here for
  // the box's loop to find.
  static int Watch(void* self, SDL_Event* event) {
    auto& watch = *static_cast<TBoxWatch*>(self);
    if (event->type != SDL_WINDOWEVENT || event->window.event != SDL_WINDOWEVENT_SHOWN ||
        event->window.windowID == watch.mainId)
      return 0;
    TSdlWindow* box = TSdlWindow::FromId(event->window.windowID);
    if (!box) return 0;
    // Recorded before answering, so the entry is there whatever the answer sets off.
    watch.shown.push_back({event->window.windowID, SDL_GetWindowTitle(box->Native()), ReaderText(*box)});
    watch.answer_(event->window.windowID);
    return 0;
  }
  std::function<void(Uint32)> answer_;
};

class TErrorDisplayTest : public TSdlFormsTest {
 protected:
  void SetUp() override {
    form_.Show();
    id_ = WindowId(form_);
    const TSurface surface = Surface(form_);
    // Pitch is in bytes and a pixel takes 4, so this is the number of pixels including any padding
    // at the row ends: 441 rows of 2720 bytes give 299880.
    before_.assign(surface.Pixels, surface.Pixels + surface.Height * surface.Pitch / 4);
  }
  // Fetches the surface afresh and compares as many pixels as were saved, so the window must keep
  // the size it had in SetUp.
  bool Untouched() const {
    const TSurface surface = Surface(form_);
    return std::equal(before_.begin(), before_.end(), surface.Pixels);
  }
  // Declared ahead of form_, so the folder is current before the form is made and outlives it. The
  // relative name mademoiselle.bmp leads here, and the folder starts without that file.
  TCurrentScratchFolder folder_{"danse-sdl-box"};
  TForm1 form_;
  Uint32 id_ = 0;
  std::vector<std::uint32_t> before_;
};

TEST_F(TSdlFormsTest, TitleDefaultsToTheProgramsFileName) {
  // The expected title is this test program's own file name, so renaming the program means
  // changing it here too.
  EXPECT_EQ(Application.Title, "sdl_message_box_test");
}

TEST_F(TErrorDisplayTest, EachLoadErrorShowsItsTextUnderTheProgramsTitleAndDrawsNothing) {
  struct TCase {
    const char* contents;  // nullptr: no file at all
    const char* text;
  };
  // Each case fails at a different point: no file, a wrong signature in a file of sufficient
  // length, and a right signature with too little after it. The last is written as a C string,
  // which ends at \x00, so the file holds three bytes.
  const TCase cases[] = {
      {nullptr, "Impossible d'ouvrir le fichier mademoiselle.bmp."},
      {"GIF89a not a bitmap at all, but long enough to hold the headers of one.......", "Image bitmap incorrecte."},
      {"BM\x10\x00", "Erreur de lecture du flux."},
  };
  TBoxWatch watch([](Uint32 box) { Key(box, SDL_KEYDOWN, SDLK_RETURN); });
  watch.mainId = id_;
  for (const auto& c : cases) {
    std::filesystem::remove("mademoiselle.bmp");
    // The temporary stream is closed at the end of this statement, so the contents are on disk
    // before the click loads them.
    if (c.contents) std::ofstream("mademoiselle.bmp", std::ios::binary) << c.contents;
    Click(id_, 60, 24);
    Application.ProcessMessages();
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(watch.shown.empty()) << c.text;
    EXPECT_EQ(watch.shown.back().text, c.text);
    EXPECT_EQ(watch.shown.back().title, Application.Title);
    EXPECT_TRUE(Untouched()) << c.text;
  }
  // One box per click: the loop went on after each.
  EXPECT_EQ(watch.shown.size(), std::size(cases));
}

TEST_F(TErrorDisplayTest, TheBoxGoesOnEnterSpaceEscapeOkOrItsCloseBox) {
  struct TCase {
    const char* what;
    std::function<void(Uint32 box, Uint32 main)> answer;
  };
  const TCase cases[] = {
      {"Enter", [](Uint32 box, Uint32) { Key(box, SDL_KEYDOWN, SDLK_RETURN); }},
      {"Space, typed at the main window",
       [](Uint32, Uint32 main) {
         Key(main, SDL_KEYDOWN, SDLK_SPACE);
         Key(main, SDL_KEYUP, SDLK_SPACE);
       }},
      {"Escape, with no window focused", [](Uint32, Uint32) { Key(0, SDL_KEYDOWN, SDLK_ESCAPE); }},
      {"OK",
       [](Uint32 box, Uint32) {
         int width = 0;
         int height = 0;
         SDL_GetWindowSize(SDL_GetWindowFromID(box), &width, &height);
         // OK is 23 pixels high and ends 12 above the bottom edge, so it covers the rows from
         // height - 35 up to height - 12, and height - 20 falls inside.
         Click(box, width / 2, height - 20);
       }},
      {"close box", [](Uint32 box, Uint32) { WindowEvent(box, SDL_WINDOWEVENT_CLOSE); }},
  };
  for (const auto& c : cases) {
    // Made anew for each case, so the previous watch is already removed and just one answer
    // reaches each box. A main window click kept for later would open a second box and make the
    // count 2.
    TBoxWatch watch([&](Uint32 box) {
      // Clicks on the main window meanwhile are swallowed, not kept for later.
      Click(id_, 60, 24);
      c.answer(box, id_);
    });
    watch.mainId = id_;
    Click(id_, 60, 24);
    Application.ProcessMessages();
    EXPECT_EQ(watch.shown.size(), 1u) << c.what;
    // SDL finds no window for the id once it is destroyed; a box merely hidden would still be
    // found.
    EXPECT_EQ(SDL_GetWindowFromID(watch.shown.front().id), nullptr) << c.what << ": box still there";
  }
}

TEST_F(TErrorDisplayTest, TheMainWindowRepaintsButIgnoresItsCloseBoxWhileTheBoxIsUp) {
  bool answered = false;
  TBoxWatch watch([&](Uint32 box) {
    if (answered) return;
    answered = true;
    // Both events are queued ahead of the Escape, so they are handled while the box is still up.
    WindowEvent(id_, SDL_WINDOWEVENT_CLOSE);
    WindowEvent(id_, SDL_WINDOWEVENT_EXPOSED);
    Key(box, SDL_KEYDOWN, SDLK_ESCAPE);
  });
  watch.mainId = id_;
  // Something drawn that a repaint must wipe out.
  TBitmap blot;
  blot.SetSize(50, 50);
  form_.Canvas.Draw(300, 300, blot);
  // Shows that the blot changed the saved picture; without this the later Untouched check could
  // pass with no repaint.
  ASSERT_FALSE(Untouched());
  // The scratch folder has no picture, so this click brings up the error box.
  Click(id_, 60, 24);
  Application.ProcessMessages();
  EXPECT_TRUE(Untouched()) << "exposed: background and button only";
  EXPECT_TRUE(form_.Showing());
}

TEST_F(TSdlFormsTest, TheBoxShowsIconWrappedTextAndAFocusedOkButton) {
  TForm owner;
  owner.Show();
  // Declared before the box that is given them, so they are destroyed after it.
  TSdlWindowList windows;
  TSdlFontCache fonts;
  TA11yActionQueue actions;
  TWaylandConnection noWayland;
  const std::string text =
      "Une phrase assez longue pour ne pas tenir sur une seule ligne de la boîte, qui doit donc la couper aux "
      "espaces.";
  // Constructed directly, with no loop run, so its surface can be read without anything having to
  // answer it.
  TSdlMessageBox box(windows, fonts, actions, noWayland, static_cast<TSdlWindow*>(owner.Handle()), "danse", text,
                     TDensity{});
  EXPECT_STREQ(SDL_GetWindowTitle(box.Window().Native()), "danse");
  EXPECT_EQ(ReaderText(box.Window()), text) << "what a reader speaks: the whole text";

  const TSurface surface = box.Window().ClientSurface();
  EXPECT_LE(surface.Width, 440) << "wrapped to a sensible width";
  // The icon: white cross at its centre, red disc beside it.
  EXPECT_EQ(surface.Row(12 + 16)[12 + 16], 0xFFFFFFu);
  // The margin is 12 and the icon 32 pixels wide, so its centre is at 28 and this point is 4
  // pixels in from its left edge.
  EXPECT_EQ(surface.Row(12 + 16)[12 + 4], 0xE02020u);
  // Text in black to the right of the icon, a band of dark rows per line.
  int darkRows = 0;
  int lines = 0;
  bool above = false;
  // Stopping 40 rows short of the bottom leaves out the OK button, whose black frame starts 35
  // rows up. Text starts at 56: margin 12, icon 32, gap 12.
  for (int y = 0; y < surface.Height - 40; ++y) {
    bool dark = false;
    for (int x = 56; x < surface.Width; ++x) dark |= surface.Row(y)[x] == 0;
    darkRows += dark;
    // A line begins at a dark row that follows a light one: light, dark, dark, light, dark gives 3
    // dark rows and 2 lines.
    lines += dark && !above;
    above = dark;
  }
  EXPECT_GT(darkRows, 12);
  EXPECT_GE(lines, 2) << "wrapped at spaces onto two lines or more";
  // The OK button, centred at the bottom, framed as the default one.
  const int okLeft = (surface.Width - 75) / 2;
  const int okTop = surface.Height - 12 - 23;
  EXPECT_EQ(surface.Row(okTop)[okLeft], 0u);
  EXPECT_EQ(surface.Row(okTop + 4)[okLeft + 4], 0u) << "focus dots";
  // Outside the box's frame but within the owner, nothing was painted.
  EXPECT_EQ(Pixel(owner, 5, 5), 0xD4D0C8u);
}

}  // namespace
