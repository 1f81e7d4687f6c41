// TForm::Show over the fake backend: the window it asks for, its buttons in
// tab order with the first focused, and a canvas that keeps clear of them;
// the layout scaled to the screen's density, and followed when that changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form1_layout.h"
#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "tests/support/fake_forms.h"

namespace {

using testsupport::TFakeFormsTest;
using testsupport::TFakeWindow;

// Pixels are written as 0xRRGGBB, so this is pure red. The pixel checks below need it to differ
// from the sentinel that untouched window pixels hold.
constexpr std::uint32_t Red = 0xFF0000;

// One flat colour throughout, so a stretched copy has the same colour at each pixel whatever the
// scale, and the checks need not know how the canvas samples.
TBitmap Filled(int width, int height, std::uint32_t rgb) {
  TBitmap picture;
  picture.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.ScanLine(y)[x] = rgb;
  return picture;
}

// The caption is more than a label here: the journal names a button by it, so the tests compare
// orders of creation through captions.
void Place(TButton& button, int left, int top, int width, int height, std::string caption, int tabOrder) {
  button.Left = left;
  button.Top = top;
  button.Width = width;
  button.Height = height;
  button.Caption = std::move(caption);
  button.TabOrder = tabOrder;
}

using TFormShow = TFakeFormsTest;

TEST_F(TFormShow, AsksForOneWindowWithTheFormsLayoutAndShowsItOnce) {
  TForm form;
  TButton button1(form);
  ReadForm1Layout(form, button1);
  EXPECT_FALSE(form.Showing());
  EXPECT_EQ(form.Handle(), nullptr);
  form.Show();
  // The second call must leave no trace: still one window, and a single "show Vue" in the journal.
  form.Show();
  ASSERT_EQ(journal_->Windows.size(), 1u);
  EXPECT_EQ(journal_->Calls,
            (std::vector<std::string>{"open Vue", "button Danses", "focus Danses", "show Vue"}));
  const TWindowParams& params = Window().Params();
  EXPECT_EQ(params.Left, 192);
  EXPECT_EQ(params.Top, 107);
  EXPECT_EQ(params.Width, 696);
  EXPECT_EQ(params.Height, 480);
  EXPECT_EQ(params.Color, clHighlightText);
  EXPECT_TRUE(Window().HadIcon());
  EXPECT_TRUE(form.Showing());
  EXPECT_EQ(form.Handle(), &Window());
}

TEST_F(TFormShow, PassesAnIconOnlyWhenTheFormHasOne) {
  TForm plain;
  plain.Show();
  // Both forms stay alive and each has a window of its own, so back() is the window of the form
  // shown last.
  EXPECT_FALSE(journal_->Windows.back()->HadIcon()) << "an empty icon: the backend's default";
  TForm withIcon;
  withIcon.Icon = Filled(2, 2, Red);
  withIcon.Show();
  EXPECT_TRUE(journal_->Windows.back()->HadIcon());
}

TEST_F(TFormShow, MakesTheButtonsInTabOrderFocusesTheFirstThenShows) {
  TForm form;
  form.Caption = "F";
  form.Font.Name = "Tahoma";
  form.Font.Height = -13;
  // Declared out of tab order; equal orders keep the order of declaration.
  TButton third(form), first(form), secondA(form), secondB(form);
  // The tab orders run 2, 0, 1, 1 in declaration order, so the expected sequence differs both from
  // the order of declaration and from its reverse.
  Place(third, 10, 100, 50, 20, "third", 2);
  Place(first, 10, 10, 50, 20, "first", 0);
  Place(secondA, 10, 40, 50, 20, "secondA", 1);
  Place(secondB, 10, 70, 50, 20, "secondB", 1);
  form.Show();
  EXPECT_EQ(journal_->Calls, (std::vector<std::string>{"open F", "button first", "button secondA", "button secondB",
                                                       "button third", "focus first", "show F"}));
  const auto& buttons = Window().Buttons();
  ASSERT_EQ(buttons.size(), 4u);
  // A TRect holds edges, not sizes: left 10 plus width 50 gives right 60, top 10 plus height 20
  // gives bottom 30.
  EXPECT_EQ(buttons[0].Bounds, (TRect{10, 10, 60, 30}));
  EXPECT_EQ(buttons[3].Bounds, (TRect{10, 100, 60, 120}));
  for (const auto& button : buttons) {
    // No button was given a font, so the name and height found here can only have come from the
    // form.
    EXPECT_EQ(button.Font.Name, "Tahoma") << button.Caption;
    EXPECT_EQ(button.Font.Height, -13) << button.Caption;
  }
}

TEST_F(TFormShow, AFormWithoutButtonsFocusesNothing) {
  TForm form;
  form.Caption = "F";
  form.Show();
  EXPECT_EQ(journal_->Calls, (std::vector<std::string>{"open F", "show F"}));
}

TEST_F(TFormShow, AButtonGoneBeforeShowIsNotMade) {
  TForm form;
  form.Caption = "F";
  {
    // The inner scope destroys this button before Show. The form must have let go of it by then,
    // or Show would go through a dead object.
    TButton gone(form);
    gone.Caption = "gone";
  }
  TButton kept(form);
  kept.Caption = "kept";
  form.Show();
  EXPECT_EQ(journal_->Calls, (std::vector<std::string>{"open F", "button kept", "focus kept", "show F"}));
}

TEST_F(TFormShow, APressCallsOnClickWithTheButtonAsSender) {
  TForm form;
  TButton button(form);
  std::vector<TObject*> senders;
  // The handler is set before Show, and the presses below go through the OnPress that the window
  // was given for its button.
  button.OnClick = [&](TObject* sender) { senders.push_back(sender); };
  form.Show();
  Window().Buttons().at(0).OnPress();
  Window().Buttons().at(0).OnPress();
  EXPECT_EQ(senders, (std::vector<TObject*>{&button, &button}));
  // A handler that returns normally puts up no box.
  EXPECT_TRUE(journal_->Boxes.empty());
}

// A form with two buttons, a whole-window picture drawn over it.
class TFormCanvas : public TFakeFormsTest {
 protected:
  // The base SetUp comes first, since Show needs the fake backend in place. The buttons cover {10,
  // 10, 50, 30} and {150, 60, 180, 90}: apart from each other and clear of the edges, so the
  // canvas has to draw on all sides of both.
  void SetUp() override {
    TFakeFormsTest::SetUp();
    form_.Width = 200;
    form_.Height = 100;
    Place(a_, 10, 10, 40, 20, "a", 0);
    Place(b_, 150, 60, 30, 30, "b", 1);
    form_.Show();
  }
  // Every pixel red, except inside the buttons, which keep what was there.
  void ExpectDrawnAroundTheButtons(int width, int height) const {
    // Mismatches are summed and checked once, so a wrong picture gives one failure with a count
    // instead of one for each of 20,000 pixels.
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool onButton = a_.BoundsRect().Contains(x, y) || b_.BoundsRect().Contains(x, y);
        wrong += Window().Pixel(x, y) != (onButton ? TFakeWindow::Sentinel : Red);
      }
    EXPECT_EQ(wrong, 0);
  }

  // The form is declared before its buttons because members are destroyed in reverse order: the
  // buttons, which refer to the form, go first.
  TForm form_;
  TButton a_{form_};
  TButton b_{form_};
  TBitmap red_ = Filled(8, 8, Red);
};

TEST_F(TFormCanvas, DrawsOnTheClientSurfaceAroundTheButtonsAndPresentsWhatItDrew) {
  form_.Canvas.StretchDraw({0, 0, 200, 100}, red_);
  ExpectDrawnAroundTheButtons(200, 100);
  ASSERT_EQ(Window().Presented().size(), 1u);
  EXPECT_EQ(Window().Presented().back(), (TRect{0, 0, 200, 100}));
  // Drawn unscaled, the 8 x 8 picture covers {20, 50, 28, 58}, and only that rectangle is
  // presented, not the whole surface again.
  form_.Canvas.Draw(20, 50, red_);
  EXPECT_EQ(Window().Presented().back(), (TRect{20, 50, 28, 58}));
}

TEST_F(TFormCanvas, AfterAResizeDrawsOnTheNewSurfaceStillAroundTheButtons) {
  // The canvas was already tied to the 200 x 100 surface by Show. It has to pick up the new one,
  // while the buttons stay where they were.
  Window().Resize(300, 150);
  form_.Canvas.StretchDraw({0, 0, 300, 150}, red_);
  ExpectDrawnAroundTheButtons(300, 150);
  EXPECT_EQ(Window().Presented().back(), (TRect{0, 0, 300, 150}));
}

}  // namespace

namespace {

// A form of the stored layout's kind, on a screen of the backend's density.
class TFormDensity : public TFakeFormsTest {
 protected:
  // The density has to be set before Show, which works out the window's and the button's scaled
  // measures from it.
  void ShowAt(int pixelsPerInch) {
    journal_->PixelsPerInch = pixelsPerInch;
    ReadForm1Layout(form_, button_);
    form_.Show();
  }
  // Red drawn over the whole client area, in the layout's units.
  void DrawRed() { form_.Canvas.StretchDraw({0, 0, 680, 441}, red_); }

  TForm form_;
  TButton button_{form_};
  TBitmap red_ = Filled(4, 4, Red);
};

TEST_F(TFormDensity, TheLayoutIsMultipliedByTheScreensDensityOverItsOwnAndRoundedAsMulDiv) {
  struct TCase {
    int pixelsPerInch;
    TRect outer;  // left, top, right, bottom
    TFrameExtents frame;
    TRect button;
    int fontHeight;
  };
  // Results go to the nearest whole number, halves away from zero. At 144 the factor is 1.5: top
  // 107 gives 160.5, so 161; the frame's 31 gives 46.5, so 47; font height -11 gives -16.5, so
  // -17. At 168 the factor is 1.75, and 107 gives 187.25, so 187.
  const TCase cases[] = {
      {96, {192, 107, 888, 587}, {8, 8, 31, 8}, {16, 8, 113, 41}, -11},
      {120, {240, 134, 1110, 734}, {10, 10, 39, 10}, {20, 10, 141, 51}, -14},
      {144, {288, 161, 1332, 881}, {12, 12, 47, 12}, {24, 12, 170, 62}, -17},
      {168, {336, 187, 1554, 1027}, {14, 14, 54, 14}, {28, 14, 198, 72}, -19},
      {192, {384, 214, 1776, 1174}, {16, 16, 62, 16}, {32, 16, 226, 82}, -22},
      {288, {576, 321, 2664, 1761}, {24, 24, 93, 24}, {48, 24, 339, 123}, -33},
      {72, {192, 107, 888, 587}, {8, 8, 31, 8}, {16, 8, 113, 41}, -11},  // below the layout's: as designed
  };
  for (const auto& c : cases) {
    // A fresh form for each case, because showing a form again opens no second window.
    TForm form;
    TButton button(form);
    journal_->PixelsPerInch = c.pixelsPerInch;
    ReadForm1Layout(form, button);
    form.Show();
    const TWindowParams& params = journal_->Windows.back()->Params();
    EXPECT_EQ((TRect{params.Left, params.Top, params.Left + params.Width, params.Top + params.Height}), c.outer)
        << c.pixelsPerInch;
    EXPECT_EQ(params.Frame, c.frame) << c.pixelsPerInch;
    // Densities under 96 count as 96, so a layout is enlarged but not shrunk: the row for 72
    // expects the same numbers as the row for 96.
    EXPECT_EQ(params.PixelsPerInch, std::max(c.pixelsPerInch, 96));
    const TButtonParams& made = journal_->Windows.back()->Buttons().at(0);
    EXPECT_EQ(made.Bounds, c.button) << c.pixelsPerInch;
    EXPECT_EQ(made.Font.Height, c.fontHeight) << c.pixelsPerInch;
    EXPECT_EQ(made.Font.Name, "MS Sans Serif");
    EXPECT_EQ(form.Density().Screen(), std::max(c.pixelsPerInch, 96));
    // Scaling goes only into what the window is given. If it were written back to the form, a
    // later change of density would scale numbers already scaled.
    EXPECT_EQ(form.Left, 192) << "the layout itself is kept";
    EXPECT_EQ(button.Width, 97);
  }
}

TEST_F(TFormDensity, AFormThatIsNotScaledKeepsItsPixels) {
  journal_->PixelsPerInch = 192;
  ReadForm1Layout(form_, button_);
  // Set before Show, so the window is asked for at 96 although the screen reports 192.
  form_.Scaled = false;
  form_.Show();
  EXPECT_EQ(Window().Params().Width, 696);
  EXPECT_EQ(Window().Params().PixelsPerInch, 96);
  EXPECT_EQ(Window().Buttons().at(0).Bounds, (TRect{16, 8, 113, 41}));
  EXPECT_TRUE(form_.Density().IsIdentity());
  // Nor does it follow its window to a screen of another density.
  journal_->Calls.clear();
  Window().MoveToDensity(144, 696, 480);
  EXPECT_EQ(journal_->Calls, std::vector<std::string>{});
  EXPECT_EQ(Window().Buttons().at(0).Bounds, (TRect{16, 8, 113, 41}));
  EXPECT_TRUE(form_.Density().IsIdentity());
  form_.Canvas.Draw(100, 100, red_);
  EXPECT_EQ(Window().Presented().back(), (TRect{100, 100, 104, 104}));
}

// The canvas draws in the layout's units at the screen's pixels, and keeps
// clear of the button where the button really is.
TEST_F(TFormDensity, TheCanvasDrawsAtTheScreensPixelsAroundTheScaledButton) {
  ShowAt(192);
  // Twice the layout's 680 x 441 client area, so that DrawRed covers the surface exactly.
  Window().Resize(1360, 882);
  DrawRed();
  int wrong = 0;
  // The layout's {16, 8, 113, 41} doubled. A canvas that kept clear of the unscaled rectangle
  // would fail the count both inside and outside this one.
  const TRect button{32, 16, 226, 82};
  for (int y = 0; y < 882; ++y)
    for (int x = 0; x < 1360; ++x) wrong += Window().Pixel(x, y) != (button.Contains(x, y) ? TFakeWindow::Sentinel : Red);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Window().Presented().back(), (TRect{0, 0, 1360, 882}));
  form_.Canvas.Draw(100, 100, red_);
  // Position and size are both scaled: 100 becomes 200, and the 4 x 4 picture covers 8 x 8 pixels.
  EXPECT_EQ(Window().Presented().back(), (TRect{200, 200, 208, 208}));
}

// Moved to a screen of another density, the window is resized by its
// system; the form places its button anew and the canvas follows.
TEST_F(TFormDensity, OnAScreenOfAnotherDensityTheButtonIsPlacedAnewAndTheCanvasFollows) {
  ShowAt(96);
  // Clearing the journal leaves only what the move itself causes: one "place", with no new window,
  // button or focus.
  journal_->Calls.clear();
  // The client area at 1.5 times: 680 gives 1020, and 441 gives 661.5, rounded to 662.
  Window().MoveToDensity(144, 1020, 662);
  EXPECT_EQ(journal_->Calls, (std::vector<std::string>{"place Danses"}));
  EXPECT_EQ(Window().Buttons().at(0).Bounds, (TRect{24, 12, 170, 62}));
  EXPECT_EQ(Window().Buttons().at(0).Font.Height, -17);
  EXPECT_EQ(form_.Density().Screen(), 144);
  form_.Canvas.Draw(100, 100, red_);
  EXPECT_EQ(Window().Presented().back(), (TRect{150, 150, 156, 156}));
  DrawRed();
  // (24, 12) is the top left pixel of the button's new place; (16, 8) was that of the old one and
  // now lies outside it.
  EXPECT_EQ(Window().Pixel(24, 12), TFakeWindow::Sentinel) << "the button's new place kept clear";
  EXPECT_EQ(Window().Pixel(16, 8), Red) << "its old place no longer";
  // Back, and the same density again: nothing more to do.
  Window().MoveToDensity(96, 680, 441);
  // The exact first rectangle again: no rounding is left over from the trip through 144.
  EXPECT_EQ(Window().Buttons().at(0).Bounds, (TRect{16, 8, 113, 41}));
  journal_->Calls.clear();
  Window().MoveToDensity(96, 680, 441);
  EXPECT_TRUE(journal_->Calls.empty());
}

}  // namespace
