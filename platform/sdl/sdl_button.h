// TSdlButton: the SDL backend's push button, drawn by us in the classic
// raised look, pressed by a click inside it, Space (on release) or Enter.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "platform/atspi/a11y_objects.h"
#include "platform/basics/density.h"
#include "platform/basics/rect.h"
#include "platform/forms/backend.h"
#include "platform/graphics/surface.h"
#include "platform/sdl/sdl_font.h"

class TSdlButton;

// What a button asks of the window it sits on, and nothing more.
class TSdlButtonHost {
 public:
  // Draws again what lies in rect and puts it on screen at once, not later:
  // a press must show even while its handler runs a whole dance.
  virtual void RedrawNow(const TRect& rect) = 0;
  // Makes the button the focused one, which answers the keyboard.
  virtual void TakeFocus(TSdlButton& button) = 0;
  // The button is being destroyed; the host forgets it.
  virtual void ButtonGone(TSdlButton& button) = 0;
  // The host's accessible window, which the button's accessible object joins.
  virtual TA11yWindow& Accessible() = 0;
  // Where the button's action waits when a reader asks for it.
  virtual TA11yActionQueue& A11yActions() = 0;
  // The window's density, which the button's bevels and frames follow.
  virtual const TDensity& Density() const = 0;
  // The face for a font, kept for as long as the host.
  virtual const TSdlFont& FontFor(const TFont& font) = 0;

 protected:
  ~TSdlButtonHost() = default;
};

class TSdlButton : public TBackendButton {
 public:
  TSdlButton(TSdlButtonHost& host, const TButtonParams& params, const TSdlFont& font);
  ~TSdlButton() override;
  TSdlButton(const TSdlButton&) = delete;
  TSdlButton& operator=(const TSdlButton&) = delete;

  void SetFocus() override;
  void Place(const TRect& bounds, const TFont& font) override;

  const TRect& Bounds() const { return bounds_; }
  bool Contains(int x, int y) const;

  // Input, in the window's client coordinates; the window routes it here.
  void MouseDown(int x, int y);
  void MouseMove(int x, int y);
  void MouseUp(int x, int y);
  void KeyDown(SDL_Keycode key, bool repeat);
  void KeyUp(SDL_Keycode key);
  // Forgets a press under way (its window loses input, e.g. to a modal box).
  void CancelPress();

  // What assistive technologies see of it; its action is this button's press.
  TA11yButton& Accessible() { return accessible_; }

  void Paint(const TSurface& surface, bool focused) const;

 private:
  void SetPressed(bool pressed);
  // A press is complete (mouse released inside, Space released, Enter, or
  // a reader's action): hands it to the forms layer's OnPress.
  void Press();

  TSdlButtonHost& host_;
  TRect bounds_;
  std::string caption_;
  const TSdlFont* font_;
  std::function<void()> onPress_;
  bool pressed_ = false;   // drawn pushed in
  bool tracking_ = false;  // the mouse went down on it and is still held
  bool spaceDown_ = false;
  TA11yButton accessible_;  // last: it goes first
};
