// TForm::Show over the fake backend: the window it asks for, its buttons in
// tab order with the first focused, and a canvas that keeps clear of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "tests/support/fake_forms.h"

namespace {

using testsupport::TFakeFormsTest;
using testsupport::TFakeWindow;

// Checks what a form hands to the backend when shown, and what its canvas then leaves on the
// window's surface. Buttons attach themselves to the form when constructed, and Show turns them
// into window buttons, so each test sets up its form and buttons first and shows the form
// afterwards. The journal gives the order of the calls, while the fake window keeps the
// parameters, the buttons and the pixels. Window() is used only after Show has opened one.
constexpr std::uint32_t Red = 0xFF0000;

// The size has to be set before any row is written, since ScanLine gives access to rows that exist
// only then.
TBitmap Filled(int width, int height, std::uint32_t rgb) {
  TBitmap picture;
  picture.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.ScanLine(y)[x] = rgb;
  return picture;
}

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
  form.Left = 192;
  form.Top = 107;
  form.Width = 696;
  form.Height = 480;
  form.Caption = "Vue";
  form.Color = clHighlightText;
  EXPECT_FALSE(form.Showing());
  // The handle is null until Show opens the window, and afterwards is the window itself.
  EXPECT_EQ(form.Handle(), nullptr);
  form.Show();
  // The second call must change nothing: the journal below still has one open and one show.
  form.Show();
  ASSERT_EQ(journal_->Windows.size(), 1u);
  EXPECT_EQ(journal_->Calls, (std::vector<std::string>{"open Vue", "show Vue"}));
  const TWindowParams& params = Window().Params();
  EXPECT_EQ(params.Left, 192);
  EXPECT_EQ(params.Top, 107);
  EXPECT_EQ(params.Width, 696);
  EXPECT_EQ(params.Height, 480);
  EXPECT_EQ(params.Color, clHighlightText);
  EXPECT_FALSE(Window().HadIcon()) << "an empty icon: the backend's default";
  EXPECT_TRUE(form.Showing());
  EXPECT_EQ(form.Handle(), &Window());
}

TEST_F(TFormShow, PassesAnIconOnlyWhenTheFormHasOne) {
  TForm form;
  // Any picture with a size will do; the form above left its icon empty and the window got none.
  form.Icon = Filled(2, 2, Red);
  form.Show();
  EXPECT_TRUE(Window().HadIcon());
}

TEST_F(TFormShow, MakesTheButtonsInTabOrderFocusesTheFirstThenShows) {
  TForm form;
  form.Caption = "F";
  form.Font.Name = "Tahoma";
  form.Font.Height = -13;
  // Declared out of tab order; equal orders keep the order of declaration.
  TButton third(form), first(form), secondA(form), secondB(form);
  Place(third, 10, 100, 50, 20, "third", 2);
  Place(first, 10, 10, 50, 20, "first", 0);
  Place(secondA, 10, 40, 50, 20, "secondA", 1);
  Place(secondB, 10, 70, 50, 20, "secondB", 1);
  form.Show();
  // Focus is set after the last button is made and before the window is shown, so the window
  // appears with its first button already focused.
  EXPECT_EQ(journal_->Calls, (std::vector<std::string>{"open F", "button first", "button secondA", "button secondB",
                                                       "button third", "focus first", "show F"}));
  const auto& buttons = Window().Buttons();
  ASSERT_EQ(buttons.size(), 4u);
  // Right and bottom are position plus size: left 10 and width 50 give 60, top 10 and height 20
  // give 30.
  EXPECT_EQ(buttons[0].Bounds, (TRect{10, 10, 60, 30}));
  EXPECT_EQ(buttons[3].Bounds, (TRect{10, 100, 60, 120}));
  // No button sets a font of its own, so each must arrive with the form's.
  for (const auto& button : buttons) {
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
    // The button is destroyed at the end of this block, before Show. It has to leave the form's
    // list then, or Show would follow a pointer to a dead object.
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
  button.OnClick = [&](TObject* sender) { senders.push_back(sender); };
  form.Show();
  Window().Buttons().at(0).OnPress();
  Window().Buttons().at(0).OnPress();
  // Compares addresses: the sender must be the very button the program declared, on each press.
  EXPECT_EQ(senders, (std::vector<TObject*>{&button, &button}));
  EXPECT_TRUE(journal_->Boxes.empty());
}

// A form with two buttons, a whole-window picture drawn over it.
class TFormCanvas : public TFakeFormsTest {
 protected:
  void SetUp() override {
    // Runs first, because form_.Show() needs the fake backend in place.
    TFakeFormsTest::SetUp();
    form_.Width = 200;
    form_.Height = 100;
    Place(a_, 10, 10, 40, 20, "a", 0);
    Place(b_, 150, 60, 30, 30, "b", 1);
    form_.Show();
  }
  // Every pixel red, except inside the buttons, which keep what was there.
  void ExpectDrawnAroundTheButtons(int width, int height) const {
    // Mismatches are counted and checked once, so a wrong clip gives one failure instead of
    // thousands.
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool onButton = a_.BoundsRect().Contains(x, y) || b_.BoundsRect().Contains(x, y);
        wrong += Window().Pixel(x, y) != (onButton ? TFakeWindow::Sentinel : Red);
      }
    EXPECT_EQ(wrong, 0);
  }

  // The form is declared before its buttons, so it is built first and destroyed last, and the
  // buttons never outlive the form they are attached to.
  TForm form_;
  TButton a_{form_};
  TButton b_{form_};
  TBitmap red_ = Filled(8, 8, Red);
};

TEST_F(TFormCanvas, DrawsOnTheClientSurfaceAroundTheButtonsAndPresentsWhatItDrew) {
  form_.Canvas.StretchDraw({0, 0, 200, 100}, red_);
  ExpectDrawnAroundTheButtons(200, 100);
  ASSERT_EQ(Window().Presented().size(), 1u);
  // The presented rectangle is the whole area drawn, not cut up around the buttons.
  EXPECT_EQ(Window().Presented().back(), (TRect{0, 0, 200, 100}));
  form_.Canvas.Draw(20, 50, red_);
  // Draw does not scale: the 8 by 8 picture at (20, 50) ends at (28, 58).
  EXPECT_EQ(Window().Presented().back(), (TRect{20, 50, 28, 58}));
}

TEST_F(TFormCanvas, AfterAResizeDrawsOnTheNewSurfaceStillAroundTheButtons) {
  // The resize brings a new surface with nothing drawn on it, so the canvas must pick it up and
  // keep the buttons clear there too. Had it kept the old one, the pixels beyond 200 by 100 would
  // be missing.
  Window().Resize(300, 150);
  form_.Canvas.StretchDraw({0, 0, 300, 150}, red_);
  ExpectDrawnAroundTheButtons(300, 150);
  EXPECT_EQ(Window().Presented().back(), (TRect{0, 0, 300, 150}));
}

}  // namespace
