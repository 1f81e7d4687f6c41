// TApplication over the fake backend: its title, the error display's mapping
// of every kind of exception, the main form and its loop, and start-up
// failures that end the program with one line.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/basics/exceptions.h"
#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "tests/support/fake_forms.h"

namespace {

using testsupport::TFakeBackend;
using testsupport::TFakeFormsTest;
using testsupport::TFakeJournal;

// The caption is what the fake backend's journal calls the window by, so "open main" or "run main"
// in its calls can only mean this form.
class TNamedForm : public TForm {
 public:
  TNamedForm() { Caption = "main"; }
};

// A second form under another caption: were its window opened by mistake, the journal would have
// an entry that the expected list lacks.
class TOtherForm : public TForm {
 public:
  TOtherForm() { Caption = "other"; }
};

// Throws from its constructor, so CreateForm fails before there is any form to hand back.
class TUnbuildableForm : public TForm {
 public:
  TUnbuildableForm() { throw EInvalidGraphic(); }
};

// Passes whatever the thrower throws to the application's error display. HandleException takes no
// argument and has to find the exception as the one being handled, so it must be called inside the
// catch block; catching everything lets a plain int through as well.
void Raise(const std::function<void()>& thrower) {
  try {
    thrower();
  } catch (...) {
    Application.HandleException();
  }
}

// Death tests run first and each in a process of its own, so the forms they
// make never meet the other tests'.
using TStartUpDeathTest = TFakeFormsTest;

TEST_F(TStartUpDeathTest, AFormThatCannotBeMadeEndsTheProgramWithOneLine) {
  TUnbuildableForm* form = nullptr;
  // The statement runs in a child process, so the exit does not end the test program. The pattern
  // is held at both ends, so a second line on stderr would fail it.
  EXPECT_EXIT(Application.CreateForm(form), testing::ExitedWithCode(1), "^cannot start: Image bitmap incorrecte\n$");
}

TEST_F(TStartUpDeathTest, AMainFormThatCannotBeShownEndsTheProgramWithOneLine) {
  // The line break in the message must come out as a space, which keeps the report to one line.
  journal_->FailOpenWindow = "no window\nfor you";
  TNamedForm* form = nullptr;
  EXPECT_EXIT(
      {
        Application.CreateForm(form);
        Application.Run();
      },
      testing::ExitedWithCode(1), "^cannot start: no window for you\n$");
}

// A box that cannot be shown (its window fails on a display that went, say)
// ends the program with one line naming both errors, never std::terminate:
// from a click's handler and from the loop alike.
using TErrorBoxDeathTest = TFakeFormsTest;

TEST_F(TErrorBoxDeathTest, ABoxThatFailsEndsTheProgramWithOneLine) {
  struct TCase {
    const char* what;
    std::function<void()> thrower;
    const char* line;
  };
  // The first error is the same in each case and only the box's own failure varies. A thrown 42
  // has no message to quote, so it is reported as plain "Exception".
  const TCase cases[] = {
      {"one of ours, on two lines", [] { throw Exception("no window\nfor the box"); },
       "^cannot show the error \"Impossible d'ouvrir le fichier mademoiselle.bmp\": no window for the box\n$"},
      {"out of memory", [] { throw std::bad_alloc(); },
       "^cannot show the error \"Impossible d'ouvrir le fichier mademoiselle.bmp\": M\xC3\xA9moire insuffisante\n$"},
      {"not an exception class at all", [] { throw 42; },
       "^cannot show the error \"Impossible d'ouvrir le fichier mademoiselle.bmp\": Exception\n$"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before EXPECT_EXIT, so that the child process has it when the box is tried.
    journal_->FailShowErrorBox = c.thrower;
    EXPECT_EXIT(Raise([] { throw EFOpenError("mademoiselle.bmp"); }), testing::ExitedWithCode(1), c.line);
  }
}

TEST_F(TErrorBoxDeathTest, ABoxThatFailsForAnErrorOfTheLoopEndsTheProgramWithOneLine) {
  // Two failures are needed: this one gives the loop an error to show, the next makes showing it
  // fail. The line quotes them in that order.
  journal_->FailRun = "the window's surface is gone";
  journal_->FailShowErrorBox = [] { throw Exception("no window for the box"); };
  TNamedForm* form = nullptr;
  EXPECT_EXIT(
      {
        Application.CreateForm(form);
        Application.Run();
      },
      testing::ExitedWithCode(1), "^cannot show the error \"the window's surface is gone\": no window for the box\n$");
}

using TApplicationTitle = TFakeFormsTest;

TEST_F(TApplicationTitle, DefaultsToTheProgramsFileNameAndAGivenOneStays) {
  EXPECT_EQ(Application.Title, "fake-danse");
  Application.Title = "Mon titre";
  // A second start-up over the same journal: it finds a title already set and must leave it alone.
  Application.Initialize(std::make_unique<TFakeBackend>(journal_));
  EXPECT_EQ(Application.Title, "Mon titre");
}

// The program's file name less its last extension only, whatever else has dots.
TEST_F(TApplicationTitle, IsTheFileNameLessItsLastExtension) {
  struct TCase {
    const char* path;
    const char* title;
  };
  // Only the last dot of the file name counts: "danse.v2.1" loses ".1" and keeps ".v2". A dot in a
  // directory is no extension, nor is one that begins the name. Backslashes separate directories
  // on Windows alone, hence the conditional cases.
  const TCase cases[] = {
      {"/opt/danse/bin/danse", "danse"},
      {"/opt/danse/bin/danse.exe", "danse"},
      {"/opt/danse/bin/danse.v2.exe", "danse.v2"},
      {"/opt/danse/bin/danse.v2.1", "danse.v2"},
      {"/opt/danse.d/bin/danse", "danse"},
      {"/opt/danse/bin/.danse", ".danse"},
      {"/opt/danse/bin/ma danse \xC3\xA9t\xC3\xA9.exe", "ma danse \xC3\xA9t\xC3\xA9"},
      {"danse.v2.exe", "danse.v2"},
#ifdef _WIN32
      {"C:\\Programmes\\danse.v2\\danse.v2.exe", "danse.v2"},
      {"C:/Programmes/danse.v2.1", "danse.v2"},
#endif
  };
  for (const TCase& c : cases) {
    // Initialize keeps a title that is not empty, so without this each case would see the one left
    // before it.
    Application.Title.clear();
    Application.Initialize(std::make_unique<TFakeBackend>(journal_, c.path));
    EXPECT_EQ(Application.Title, c.title) << c.path;
  }
}

using TErrorDisplay = TFakeFormsTest;

TEST_F(TErrorDisplay, ShowsEachKindOfErrorUnderTheTitleWithItsDisplayText) {
  struct TCase {
    const char* what;
    std::function<void()> thrower;
    const char* text;
  };
  // The box's text ends in a full stop, added only where the message has none: "disque plein"
  // gains one, "Fini." stays as it is.
  const TCase cases[] = {
      {"one of ours", [] { throw EInvalidGraphic(); }, "Image bitmap incorrecte."},
      {"ours, ending in a full stop already", [] { throw Exception("Fini."); }, "Fini."},
      {"the standard library out of memory", [] { throw std::bad_alloc(); }, "M\xC3\xA9moire insuffisante."},
      {"another standard exception", [] { throw std::runtime_error("disque plein"); }, "disque plein."},
      {"not an exception class at all", [] { throw 42; }, "Exception."},
  };
  for (const auto& c : cases) {
    Raise(c.thrower);
    // Stops the test here if no box came, since back() on an empty vector is undefined.
    ASSERT_FALSE(journal_->Boxes.empty()) << c.what;
    EXPECT_EQ(journal_->Boxes.back().Text, c.text) << c.what;
    EXPECT_EQ(journal_->Boxes.back().Title, "fake-danse") << c.what;
  }
  // One box for each error, none shown twice.
  EXPECT_EQ(journal_->Boxes.size(), std::size(cases));
}

TEST_F(TErrorDisplay, AClickThatRaisesShowsTheBoxAndReturnsToTheLoop) {
  // Made directly and not through CreateForm, so it goes at the end of the test and never becomes
  // the application's main form.
  TForm form;
  TButton button(form);
  int clicks = 0;
  button.OnClick = [&](TObject*) {
    ++clicks;
    throw EFOpenError("mademoiselle.bmp");
  };
  form.Show();
  // Called as the window would call it. The exception must be caught on the way out of the press,
  // and the second press shows that the first error left the button working.
  const auto& press = Window().Buttons().at(0).OnPress;
  EXPECT_NO_THROW(press());
  EXPECT_NO_THROW(press());
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(journal_->Boxes.size(), 2u);
  EXPECT_EQ(journal_->Boxes.back().Text, "Impossible d'ouvrir le fichier mademoiselle.bmp.");
}

TEST_F(TFakeFormsTest, ProcessMessagesHandsOverToTheBackendOnce) {
  Application.ProcessMessages();
  EXPECT_EQ(journal_->ProcessEventsCalls, 1);
  EXPECT_TRUE(journal_->Calls.empty());
}

// The only test that makes forms through the application: they stay for the
// life of the program.
TEST_F(TFakeFormsTest, RunShowsTheFirstFormMadeAndRunsTheLoopOnItsWindow) {
  // Holds only while no earlier test in this process has made a form through the application; the
  // death tests make theirs in child processes.
  ASSERT_EQ(Application.MainForm(), nullptr);
  Application.Run();
  EXPECT_TRUE(journal_->Calls.empty()) << "no main form: nothing to run";
  Raise([] { throw EReadError(); });
  ASSERT_EQ(journal_->Boxes.size(), 1u);
  EXPECT_EQ(journal_->Boxes.back().Owner, nullptr) << "no main form: a box of its own";

  TNamedForm* mainForm = nullptr;
  TOtherForm* otherForm = nullptr;
  Application.CreateForm(mainForm);
  Application.CreateForm(otherForm);
  ASSERT_NE(mainForm, nullptr);
  ASSERT_NE(otherForm, nullptr);
  // The second CreateForm does not displace the first form.
  EXPECT_EQ(Application.MainForm(), mainForm);
  EXPECT_FALSE(mainForm->Showing()) << "made, not yet shown";
  Application.Run();
  // The journal was empty until now, so this is the whole sequence: the window is opened, shown,
  // then given to the loop, and the other form's is never opened.
  EXPECT_EQ(journal_->Calls, (std::vector<std::string>{"open main", "show main", "run main"}));
  EXPECT_FALSE(otherForm->Showing());

  // The same error as before the forms were made; only the owner of its box differs.
  Raise([] { throw EReadError(); });
  EXPECT_EQ(journal_->Boxes.back().Owner, mainForm->Handle()) << "the box belongs to the main window";
}

}  // namespace
