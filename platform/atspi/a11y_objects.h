// The program's accessible objects: the application, its windows (the main
// frame and the error box), their push buttons and the box's text.
#pragma once

#include <functional>
#include <string>

#include "platform/atspi/a11y_action_queue.h"
#include "platform/atspi/a11y_node.h"

// The root: one per process, what AtkUtil's get_root hands the bridge.
class TA11yApplication : public TA11yNode {
 public:
  static TA11yApplication& Instance();
  void SetName(const std::string& name);
  TRect ScreenRect() const override { return {}; }
  TRect WindowRect() const override { return {}; }

 private:
  template <class T>
  friend class TNeverDestroyed;
  TA11yApplication();
};

// A top-level window. Its extents come from the windowing system as they
// are asked for: the client area in screen pixels.
class TA11yWindow : public TA11yNode {
 public:
  TA11yWindow(const std::string& caption, std::function<TRect()> screenRect, bool resizable);
  ~TA11yWindow() override;

  // Mapped: showing and visible, and the "create" that readers announce.
  void Shown();
  // Has the keyboard focus or not: active, and activate/deactivate.
  void SetActive(bool active);

  TRect ScreenRect() const override { return screenRect_(); }
  TRect WindowRect() const override;

 protected:
  TA11yWindow(TAtkTypeOf type, AtkRole role, const std::string& caption, std::function<TRect()> screenRect,
              std::initializer_list<AtkStateType> states);

 private:
  std::function<TRect()> screenRect_;
};

// The modal error box, named by its title.
class TA11yAlert : public TA11yWindow {
 public:
  TA11yAlert(const std::string& title, std::function<TRect()> screenRect);
};

// Something inside a window, at bounds in its client area.
class TA11yWindowPart : public TA11yNode {
 public:
  TA11yWindow& Window() const { return window_; }
  TRect ScreenRect() const override;
  TRect WindowRect() const override { return bounds_; }
  // New bounds, as after its window changed density.
  void Move(const TRect& bounds) { bounds_ = bounds; }

 protected:
  TA11yWindowPart(TAtkTypeOf type, AtkRole role, const std::string& name, TA11yWindow& window, const TRect& bounds,
                  std::initializer_list<AtkStateType> states);

 private:
  TA11yWindow& window_;
  TRect bounds_;
};

// A push button with its one action, "click". An action asked for over the
// bus is only queued in actions: the program's event loop takes it and runs
// it (Press) as it would a press of the button, outside the bus's dispatch.
class TA11yButton : public TA11yWindowPart {
 public:
  TA11yButton(const std::string& caption, TA11yWindow& window, const TRect& bounds, TA11yActionQueue& actions,
              std::function<void()> press);
  ~TA11yButton() override;

  void SetFocused(bool focused) { SetState(ATK_STATE_FOCUSED, focused); }
  void SetPressed(bool pressed) { SetState(ATK_STATE_PRESSED, pressed); }
  void SetEnabled(bool enabled);
  // Queues the action for the event loop (ATK's do_action) when the button
  // is enabled and showing; tells whether it did.
  bool RequestAction();
  // What the loop does with a taken action: the button's press.
  void Press() const { press_(); }

 private:
  TA11yActionQueue& actions_;
  std::function<void()> press_;
};

// A piece of static text (the box's message): its name and its AtkText.
class TA11yLabel : public TA11yWindowPart {
 public:
  TA11yLabel(const std::string& text, TA11yWindow& window, const TRect& bounds);
  ~TA11yLabel() override;
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};
