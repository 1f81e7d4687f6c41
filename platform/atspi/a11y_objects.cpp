// The accessible objects' states and signals over their lives.
#include "platform/atspi/a11y_objects.h"

#include "platform/atspi/atk_types.h"
#include "platform/atspi/never_destroyed.h"

// Builds the accessible tree as three levels: one application root, windows under it, and buttons
// and labels under a window. Concrete constructors end with Join, and the shared base constructors
// leave that call to them. State changes go through SetState and window events through Emit, and
// both stay silent until the node's ATK object has been made. Parts keep a reference to their
// window and work out their screen place from it, so the window must be alive when they are asked.
TA11yApplication::TA11yApplication()
    : TA11yNode(DanseAtkApplicationType, ATK_ROLE_APPLICATION, "", nullptr, {}) {}

TA11yApplication& TA11yApplication::Instance() {
  // Windows destroyed at exit still leave it.
  static TNeverDestroyed<TA11yApplication> application;
  return application.Get();
}

void TA11yApplication::SetName(const std::string& name) { TA11yNode::SetName(name); }

TA11yWindow::TA11yWindow(const std::string& caption, std::function<TRect()> screenRect, bool resizable)
    : TA11yWindow(DanseAtkFrameType, ATK_ROLE_FRAME, caption, std::move(screenRect),
                  {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE}) {
  if (resizable) SetState(ATK_STATE_RESIZABLE, true);
  Join();
}

// Doesn't Join: that may announce the object at once, before the derived class is complete.
TA11yWindow::TA11yWindow(TAtkTypeOf type, AtkRole role, const std::string& caption, std::function<TRect()> screenRect,
                         std::initializer_list<AtkStateType> states)
    : TA11yNode(type, role, caption, &TA11yApplication::Instance(), states), screenRect_(std::move(screenRect)) {}

TA11yWindow::~TA11yWindow() {
  // Must precede Detach, after which Emit sends nothing.
  Emit("destroy");
  Detach();
}

void TA11yWindow::Shown() {
  SetState(ATK_STATE_VISIBLE, true);
  SetState(ATK_STATE_SHOWING, true);
  // Parts follow the window here; ones made later copy the state in their own constructor.
  for (TA11yNode* child : Children()) child->SetState(ATK_STATE_SHOWING, true);
  Emit("create");
}

void TA11yWindow::SetActive(bool active) {
  // SetState ignores a repeat by itself, but the signal below would be sent again.
  if (Has(ATK_STATE_ACTIVE) == active) return;
  SetState(ATK_STATE_ACTIVE, active);
  Emit(active ? "activate" : "deactivate");
}

TRect TA11yWindow::WindowRect() const {
  const TRect screen = ScreenRect();
  return {0, 0, static_cast<int>(screen.Width()), static_cast<int>(screen.Height())};
}

TA11yAlert::TA11yAlert(const std::string& title, std::function<TRect()> screenRect)
    : TA11yWindow(DanseAtkAlertType, ATK_ROLE_ALERT, title, std::move(screenRect),
                  {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_MODAL}) {
  Join();
}

TA11yWindowPart::TA11yWindowPart(TAtkTypeOf type, AtkRole role, const std::string& name, TA11yWindow& window,
                                 const TRect& bounds, std::initializer_list<AtkStateType> states)
    : TA11yNode(type, role, name, &window, states), window_(window), bounds_(bounds) {
  if (window.Has(ATK_STATE_SHOWING)) SetState(ATK_STATE_SHOWING, true);
}

TRect TA11yWindowPart::ScreenRect() const {
  const TRect origin = window_.ScreenRect();
  // With a window origin of 300,200, bounds 10,20,90,50 become 310,220,390,250.
  return {origin.Left + bounds_.Left, origin.Top + bounds_.Top, origin.Left + bounds_.Right,
          origin.Top + bounds_.Bottom};
}

TA11yButton::TA11yButton(const std::string& caption, TA11yWindow& window, const TRect& bounds,
                         TA11yActionQueue& actions, std::function<void()> press)
    : TA11yWindowPart(DanseAtkButtonType, ATK_ROLE_PUSH_BUTTON, caption, window, bounds,
                      {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_FOCUSABLE, ATK_STATE_VISIBLE}),
      actions_(actions),
      press_(std::move(press)) {
  Join();
}

TA11yButton::~TA11yButton() {
  // RequestAction may have queued this button by reference, so the queue has to drop it before it
  // is gone.
  actions_.Forget(*this);
  Detach();
}

void TA11yButton::SetEnabled(bool enabled) {
  // Both states change together, though RequestAction tests only this one.
  SetState(ATK_STATE_ENABLED, enabled);
  SetState(ATK_STATE_SENSITIVE, enabled);
}

bool TA11yButton::RequestAction() {
  // What a person could not press now, a reader cannot either.
  if (!Has(ATK_STATE_ENABLED) || !Has(ATK_STATE_SHOWING)) return false;
  actions_.Request(*this);
  return true;
}

TA11yLabel::TA11yLabel(const std::string& text, TA11yWindow& window, const TRect& bounds)
    : TA11yWindowPart(DanseAtkLabelType, ATK_ROLE_LABEL, text, window, bounds,
                      {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_VISIBLE}),
      text_(text) {
  // Comes after text_ is set, so a reader told of the label can already get its text.
  Join();
}

TA11yLabel::~TA11yLabel() { Detach(); }
