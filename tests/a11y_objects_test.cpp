// The accessible tree as ATK (and so the bridge) sees it, without a bus:
// roles, names, states, extents, text, actions that only queue, and objects
// that go defunct when their window or button goes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/atspi/a11y_bridge.h"
#include "platform/atspi/a11y_objects.h"

namespace {

using TRef = std::unique_ptr<AtkObject, TGObjectUnref>;
using TStates = std::unique_ptr<AtkStateSet, TGObjectUnref>;

// ATK hands the state set over with a reference the caller must drop, so TStates releases it once
// the answer has been read.
bool HasState(AtkObject* object, AtkStateType state) {
  const TStates set(atk_object_ref_state_set(object));
  return atk_state_set_contains_state(set.get(), state);
}

TRect Extents(AtkObject* object, AtkCoordType coords) {
  // The -1 values make a call that fills nothing visible: the result would be {-1, -1, -2, -2},
  // which matches no rectangle expected here.
  gint x = -1, y = -1, width = -1, height = -1;
  atk_component_get_extents(ATK_COMPONENT(object), &x, &y, &width, &height, coords);
  // ATK gives a position and a size where TRect holds edges: x 16 and width 97 become left 16 and
  // right 113.
  return {x, y, x + width, y + height};
}

// Signals as readers would hear them, recorded by name. Holds what it
// watches until it goes, so the objects outlive its handlers.
class TSignals {
 public:
  TSignals() = default;
  TSignals(const TSignals&) = delete;
  TSignals& operator=(const TSignals&) = delete;
  // The body runs before the members are destroyed, so each handler is disconnected while its
  // object is still referenced and its entry still exists. A handler left connected would write
  // through a dangling pointer at the next emission.
  ~TSignals() {
    for (const auto& [object, id] : handlers_) {
      g_signal_handler_disconnect(object.get(), id);
    }
  }
  void Watch(AtkObject* object, const char* signal) {
    // The entry's address becomes the handler's user data, so it is allocated on its own: entries_
    // may move its pointers as it grows, but the entry stays put. It carries the name because
    // Plain isn't told which signal called it.
    entries_.push_back(std::make_unique<TEntry>(TEntry{this, signal}));
    Keep(object, g_signal_connect(object, signal, G_CALLBACK(&TSignals::Plain), entries_.back().get()));
  }
  void WatchChildren(AtkObject* object) {
    // Connected without a detail, so additions and removals are both heard, and the recorded text
    // doesn't tell them apart.
    Keep(object, g_signal_connect(object, "children-changed", G_CALLBACK(&TSignals::Children), this));
  }
  void WatchStates(AtkObject* object) {
    Keep(object, g_signal_connect(object, "state-change", G_CALLBACK(&TSignals::State), this));
  }
  std::vector<std::string> Heard;

 private:
  struct TEntry {
    TSignals* Self;
    std::string Name;
  };
  // Takes a reference of its own, which TRef gives back after the destructor has disconnected the
  // handler. The id is only meaningful on that same object, hence the pair.
  void Keep(AtkObject* object, gulong id) {
    handlers_.emplace_back(TRef(static_cast<AtkObject*>(g_object_ref(object))), id);
  }
  std::vector<std::unique_ptr<TEntry>> entries_;
  std::vector<std::pair<TRef, gulong>> handlers_;
  // The signature fits only signals without arguments, such as a window's "create" or "destroy".
  // Signals that carry arguments need a callback with matching parameters, as Children and State
  // have.
  static void Plain(AtkObject*, gpointer data) {
    auto* entry = static_cast<TEntry*>(data);
    entry->Self->Heard.push_back(entry->Name);
  }
  static void Children(AtkObject*, guint index, gpointer child, gpointer self) {
    static_cast<TSignals*>(self)->Heard.push_back("children-changed " + std::to_string(index) + " " +
                                                  atk_object_get_name(ATK_OBJECT(child)));
  }
  static void State(AtkObject*, const gchar* name, gboolean on, gpointer self) {
    // One string holds the state and its new value, so "focused+" means gained and "enabled-"
    // means lost, and a test can compare the whole sequence at once.
    static_cast<TSignals*>(self)->Heard.push_back(std::string(name) + (on ? "+" : "-"));
  }
};

// Member order matters: the button is built from the window and the queue, so it is declared after
// both and destroyed before them. The window's lambda reads frameOnScreen_ through this at each
// call, so a test moves the window just by assigning to it.
class TA11yObjectsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The tree alone: no bus, whatever the machine runs.
    setenv("NO_AT_BRIDGE", "1", 1);
    // The root test expects this name back twice, as the toolkit's name and as the root's. The
    // environment variable is set first, so that it is in place before either accessibility call.
    PrepareA11y("danse");
    EXPECT_FALSE(StartA11yBridge());
  }
  // The root is one instance shared by every test in the process. Counts and indexes under it hold
  // only if each test's windows leave the tree when they are destroyed.
  static AtkObject* Root() { return TA11yApplication::Instance().Atk(); }

  TRect frameOnScreen_{200, 138, 880, 579};
  std::unique_ptr<TA11yWindow> frame_ =
      std::make_unique<TA11yWindow>("Vue", [this] { return frameOnScreen_; }, true);
  TA11yActionQueue actions_;
  bool clicked_ = false;
  // The rectangle is relative to the window, not the screen; the extents test adds the window's
  // corner to it.
  std::unique_ptr<TA11yButton> button_ =
      std::make_unique<TA11yButton>("Danses", *frame_, TRect{16, 8, 113, 41}, actions_, [this] { clicked_ = true; });
};

TEST_F(TA11yObjectsTest, TheRootIsTheApplicationWithItsWindows) {
  // ATK asks us for the root once our tree has first met it.
  AtkObject* root = Root();
  EXPECT_EQ(atk_get_root(), root);
  EXPECT_STREQ(atk_get_toolkit_name(), "danse");
  EXPECT_NE(atk_get_toolkit_version(), nullptr);
  EXPECT_EQ(atk_object_get_role(Root()), ATK_ROLE_APPLICATION);
  EXPECT_STREQ(atk_object_get_name(Root()), "danse");
  ASSERT_EQ(atk_object_get_n_accessible_children(Root()), 1);
  // This call returns a new reference, unlike atk_object_get_parent below, whose result is
  // borrowed and must not be released.
  const TRef child(atk_object_ref_accessible_child(Root(), 0));
  EXPECT_EQ(child.get(), frame_->Atk());
  EXPECT_EQ(atk_object_get_parent(frame_->Atk()), Root());
  EXPECT_EQ(atk_object_ref_accessible_child(Root(), 1), nullptr);
}

TEST_F(TA11yObjectsTest, EachRoleHasItsNameAndInterfaces) {
  // Built after the fixture's window, so it comes second under the root. The label and button that
  // follow name it as their parent and, being locals, are destroyed before it.
  TA11yAlert alert("danse", [] { return TRect{300, 300, 500, 400}; });
  TA11yLabel label("Impossible d'ouvrir le fichier mademoiselle.bmp.", alert, {54, 20, 350, 36});
  TA11yButton ok("OK", alert, {62, 60, 137, 83}, actions_, [] {});
  struct TCase {
    AtkObject* Object;
    AtkRole Role;
    const char* Name;
    bool Window, Component, Action, Text;
  };
  const TCase cases[] = {
      {frame_->Atk(), ATK_ROLE_FRAME, "Vue", true, true, false, false},
      {button_->Atk(), ATK_ROLE_PUSH_BUTTON, "Danses", false, true, true, false},
      {alert.Atk(), ATK_ROLE_ALERT, "danse", true, true, false, false},
      {label.Atk(), ATK_ROLE_LABEL, "Impossible d'ouvrir le fichier mademoiselle.bmp.", false, true, false, true},
      {ok.Atk(), ATK_ROLE_PUSH_BUTTON, "OK", false, true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(atk_object_get_role(c.Object), c.Role);
    EXPECT_STREQ(atk_object_get_name(c.Object), c.Name);
    // These macros ask GObject whether the instance implements the interface, so the table catches
    // an interface too many as well as one missing.
    EXPECT_EQ(ATK_IS_WINDOW(c.Object), c.Window);
    EXPECT_EQ(ATK_IS_COMPONENT(c.Object), c.Component);
    EXPECT_EQ(ATK_IS_ACTION(c.Object), c.Action);
    EXPECT_EQ(ATK_IS_TEXT(c.Object), c.Text);
  }
  EXPECT_TRUE(HasState(alert.Atk(), ATK_STATE_MODAL));
  EXPECT_FALSE(HasState(frame_->Atk(), ATK_STATE_MODAL));
  EXPECT_EQ(atk_object_get_n_accessible_children(alert.Atk()), 2);
  // Children are numbered in the order they were built: the label is 0 and the OK button 1.
  EXPECT_EQ(atk_object_get_index_in_parent(ok.Atk()), 1);
  EXPECT_EQ(atk_object_get_index_in_parent(alert.Atk()), 1);  // after the frame
}

TEST_F(TA11yObjectsTest, ExtentsFollowTheWindowOnScreen) {
  EXPECT_EQ(Extents(frame_->Atk(), ATK_XY_SCREEN), frameOnScreen_);
  // Relative to itself the window starts at 0, 0, and only its size remains: 880 - 200 = 680 wide
  // and 579 - 138 = 441 high.
  EXPECT_EQ(Extents(frame_->Atk(), ATK_XY_WINDOW), (TRect{0, 0, 680, 441}));
  // The button's edges moved by the window's corner (200, 138): 16 + 200 = 216, 8 + 138 = 146, 113
  // + 200 = 313, 41 + 138 = 179.
  EXPECT_EQ(Extents(button_->Atk(), ATK_XY_SCREEN), (TRect{216, 146, 313, 179}));
  EXPECT_EQ(Extents(button_->Atk(), ATK_XY_WINDOW), (TRect{16, 8, 113, 41}));
  frameOnScreen_ = {10, 20, 690, 461};  // the window was moved
  // Nothing told the tree about the move, so extents must be worked out at each request and not
  // kept: 16 + 10 = 26 and 8 + 20 = 28.
  EXPECT_EQ(Extents(button_->Atk(), ATK_XY_SCREEN), (TRect{26, 28, 123, 61}));
}

TEST_F(TA11yObjectsTest, StatesFollowTheWindowAndTheButton) {
  TSignals signals;
  signals.WatchStates(button_->Atk());
  signals.Watch(frame_->Atk(), "create");
  signals.Watch(frame_->Atk(), "activate");
  signals.Watch(frame_->Atk(), "deactivate");
  EXPECT_TRUE(HasState(button_->Atk(), ATK_STATE_FOCUSABLE));
  EXPECT_TRUE(HasState(button_->Atk(), ATK_STATE_ENABLED));
  EXPECT_TRUE(HasState(button_->Atk(), ATK_STATE_VISIBLE));
  EXPECT_FALSE(HasState(button_->Atk(), ATK_STATE_SHOWING));  // its window is not mapped yet
  EXPECT_FALSE(HasState(button_->Atk(), ATK_STATE_FOCUSED));

  frame_->Shown();
  button_->SetFocused(true);
  frame_->SetActive(true);
  EXPECT_TRUE(HasState(frame_->Atk(), ATK_STATE_SHOWING));
  EXPECT_TRUE(HasState(frame_->Atk(), ATK_STATE_ACTIVE));
  EXPECT_TRUE(HasState(button_->Atk(), ATK_STATE_SHOWING));
  EXPECT_TRUE(HasState(button_->Atk(), ATK_STATE_FOCUSED));

  button_->SetEnabled(false);
  frame_->SetActive(false);
  button_->SetFocused(true);  // no change, nothing said
  EXPECT_FALSE(HasState(button_->Atk(), ATK_STATE_ENABLED));
  EXPECT_FALSE(HasState(frame_->Atk(), ATK_STATE_ACTIVE));
  // The comparison is exact, so order and repeats count. The state changes are the button's alone:
  // "showing+" reaches it through its window, before the window's own "create". Disabling it
  // clears two states, hence two entries, and the second SetFocused(true) adds none.
  EXPECT_EQ(signals.Heard, (std::vector<std::string>{"showing+", "create", "focused+", "activate", "enabled-",
                                                     "sensitive-", "deactivate"}));
}

TEST_F(TA11yObjectsTest, TheActionIsAClickWithItsFrenchNameAndKeys) {
  AtkAction* action = ATK_ACTION(button_->Atk());
  EXPECT_EQ(atk_action_get_n_actions(action), 1);
  EXPECT_STREQ(atk_action_get_name(action, 0), "click");
  EXPECT_STREQ(atk_action_get_localized_name(action, 0), "Cliquer");
  // Three fields separated by semicolons, the middle one empty; both separators must stay for the
  // last key to keep its place.
  EXPECT_STREQ(atk_action_get_keybinding(action, 0), "Espace;;Entrée");
  EXPECT_EQ(atk_action_get_name(action, 1), nullptr);
}

TEST_F(TA11yObjectsTest, AnActionIsQueuedNotRun) {
  frame_->Shown();
  AtkAction* action = ATK_ACTION(button_->Atk());
  ASSERT_TRUE(atk_action_do_action(action, 0));
  EXPECT_FALSE(clicked_) << "the click ran inside the bus's call";
  // Take hands over the waiting button and removes it from the queue; the click handler runs only
  // when the caller then calls Press.
  TA11yButton* taken = actions_.Take();
  ASSERT_EQ(taken, button_.get());
  taken->Press();
  EXPECT_TRUE(clicked_);
  EXPECT_EQ(actions_.Take(), nullptr);
}

// Only what a person could press: the button enabled and on screen.
TEST_F(TA11yObjectsTest, AnActionIsRefusedUnlessTheButtonIsEnabledAndShowing) {
  struct TCase {
    const char* What;
    bool Shown, Enabled;
    gint Index;
    bool Accepted;
  };
  const TCase cases[] = {
      {"enabled and showing", true, true, 0, true},
      {"its window not mapped", false, true, 0, false},
      {"disabled", true, false, 0, false},
      {"no such action", true, true, 1, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Each row has its own window and button, but the queue is the fixture's. The Take at the end
    // of a row therefore also empties it for the next. The empty rectangles show that acceptance
    // depends on Shown and SetEnabled, not on size.
    TA11yWindow frame("Vue", [] { return TRect{}; }, true);
    if (c.Shown) frame.Shown();
    TA11yButton button("Danses", frame, {}, actions_, [] {});
    button.SetEnabled(c.Enabled);
    EXPECT_EQ(atk_action_do_action(ATK_ACTION(button.Atk()), c.Index), c.Accepted);
    EXPECT_EQ(actions_.Take(), c.Accepted ? &button : nullptr);
  }
}

TEST_F(TA11yObjectsTest, AnActionForAButtonGoneMeanwhileIsDropped) {
  frame_->Shown();
  TA11yButton other("Autre", *frame_, {0, 0, 10, 10}, actions_, [] {});
  ASSERT_TRUE(atk_action_do_action(ATK_ACTION(button_->Atk()), 0));
  ASSERT_TRUE(atk_action_do_action(ATK_ACTION(other.Atk()), 0));
  // This button was queued first, so getting the other one from the first Take proves that its
  // entry left the queue with it, and that later entries were kept.
  button_.reset();
  EXPECT_EQ(actions_.Take(), &other);
  EXPECT_EQ(actions_.Take(), nullptr);
}

TEST_F(TA11yObjectsTest, AGoneWindowIsDefunctAndOutOfTheTree) {
  TSignals signals;
  signals.WatchChildren(Root());
  signals.Watch(frame_->Atk(), "destroy");
  // What the bridge would hold on to.
  const TRef frame(static_cast<AtkObject*>(g_object_ref(frame_->Atk())));
  // With these references the ATK objects outlive the C++ objects behind them, so every call below
  // reaches an object whose window or button is gone and must still answer.
  const TRef button(static_cast<AtkObject*>(g_object_ref(button_->Atk())));
  button_.reset();
  frame_.reset();
  EXPECT_TRUE(HasState(frame.get(), ATK_STATE_DEFUNCT));
  EXPECT_TRUE(HasState(button.get(), ATK_STATE_DEFUNCT));
  EXPECT_EQ(atk_object_get_n_accessible_children(frame.get()), 0);
  EXPECT_EQ(atk_object_get_n_accessible_children(Root()), 0);
  EXPECT_FALSE(atk_action_do_action(ATK_ACTION(button.get()), 0));
  // frameOnScreen_ still holds the old rectangle, so an empty answer shows that a defunct window
  // no longer reports it.
  EXPECT_EQ(Extents(frame.get(), ATK_XY_SCREEN), TRect{});
  // The window announces its end before the root reports the change, and its name must still be
  // readable at that moment, since Children asks for it.
  EXPECT_EQ(signals.Heard, (std::vector<std::string>{"destroy", "children-changed 0 Vue"}));
}

TEST_F(TA11yObjectsTest, TheLabelsTextIsItsMessageInCharacters) {
  TA11yAlert alert("danse", [] { return TRect{}; });
  const std::string message = "Le fichier « é.bmp » est illisible.";
  TA11yLabel label(message, alert, {});
  AtkText* text = ATK_TEXT(label.Atk());
  const auto Text = [&](gint start, gint end) {
    std::unique_ptr<gchar, decltype(&g_free)> part(atk_text_get_text(text, start, end), g_free);
    return std::string(part.get());
  };
  // Offsets count characters, not bytes: «, é and » take two bytes each in UTF-8, so these 35
  // characters fill 38 bytes.
  EXPECT_EQ(atk_text_get_character_count(text), 35);
  EXPECT_EQ(Text(0, -1), message);
  EXPECT_EQ(Text(11, 14), "« é");
  // An end beyond the text is cut to its length: from 30 to 99 gives the five characters 30 to 34.
  // An end of -1, as above, means up to the last character.
  EXPECT_EQ(Text(30, 99), "ible.");
  EXPECT_EQ(atk_text_get_character_at_offset(text, 13), gunichar{0xE9});
  gint start = 0, end = 0;
  // The message is a single line, so any offset within it, here 5, must give the whole text and
  // the bounds 0 and 35.
  std::unique_ptr<gchar, decltype(&g_free)> line(
      atk_text_get_string_at_offset(text, 5, ATK_TEXT_GRANULARITY_LINE, &start, &end), g_free);
  EXPECT_EQ(std::string(line.get()), message);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 35);
}

}  // namespace
