// The button's look (bevels, default frame, focus dots) and its input rules.
#include "platform/sdl/sdl_button.h"

#include "platform/classic/classic_colors.h"
#include "platform/classic/paint.h"

namespace {

// Turns mouse and key input into presses of a push button, and paints it. The mouse and Space each
// hold the button through a flag of their own, tracking_ and spaceDown_, while pressed_ is what is
// drawn. SetPressed carries a change of pressed_ to the accessible object and has the host redraw
// at once. A release clears its flag and updates the drawing before Press calls the forms layer's
// handler. Enter and a reader's action go straight to Press, so the button is not drawn pushed in
// for them.
TRect Inset(const TRect& rect, int by) { return {rect.Left + by, rect.Top + by, rect.Right - by, rect.Bottom - by}; }

}  // namespace

TSdlButton::TSdlButton(TSdlButtonHost& host, const TButtonParams& params, const TSdlFont& font)
    : host_(host),
      bounds_(params.Bounds),
      caption_(params.Caption),
      font_(&font),
      onPress_(params.OnPress),
      accessible_(caption_, host.Accessible(), bounds_, host.A11yActions(), [this] { Press(); }) {}

TSdlButton::~TSdlButton() { host_.ButtonGone(*this); }

void TSdlButton::SetFocus() { host_.TakeFocus(*this); }

void TSdlButton::Place(const TRect& bounds, const TFont& font) {
  const TRect before = bounds_;
  bounds_ = bounds;
  font_ = &host_.FontFor(font);
  accessible_.Move(bounds_);
  // The union covers the old place too, or the button's former image would stay where it no longer
  // is.
  host_.RedrawNow(before.Union(bounds_));
}

bool TSdlButton::Contains(int x, int y) const { return bounds_.Contains(x, y); }

void TSdlButton::MouseDown(int x, int y) {
  if (!Contains(x, y)) return;
  tracking_ = true;
  SetPressed(true);
}

void TSdlButton::MouseMove(int x, int y) {
  if (tracking_) SetPressed(Contains(x, y) || spaceDown_);
}

void TSdlButton::MouseUp(int x, int y) {
  if (!tracking_) return;
  tracking_ = false;
  SetPressed(spaceDown_);
  if (Contains(x, y)) Press();
}

void TSdlButton::KeyDown(SDL_Keycode key, bool repeat) {
  // A held Enter would otherwise press again at each repeat.
  if (repeat) return;
  if (key == SDLK_SPACE) {
    spaceDown_ = true;
    SetPressed(true);
  } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
    Press();
  }
}

void TSdlButton::KeyUp(SDL_Keycode key) {
  // A Space release counts only if its press came here and was not cancelled since.
  if (key != SDLK_SPACE || !spaceDown_) return;
  spaceDown_ = false;
  SetPressed(tracking_);
  // With the mouse still holding the button, its release decides whether this is a press.
  if (!tracking_) Press();
}

void TSdlButton::CancelPress() {
  // Both holds are dropped, so a release that arrives later finds no flag set and presses nothing.
  tracking_ = false;
  spaceDown_ = false;
  SetPressed(false);
}

void TSdlButton::SetPressed(bool pressed) {
  // Mouse moves call this constantly while tracking; only a real change is worth a redraw.
  if (pressed == pressed_) return;
  pressed_ = pressed;
  accessible_.SetPressed(pressed);
  host_.RedrawNow(bounds_);
}

void TSdlButton::Press() {
  // The forms layer's handler may run a whole dance or a modal box; the
  // button is already drawn released by then.
  if (onPress_) onPress_();
}

void TSdlButton::Paint(const TSurface& surface, bool focused) const {
  // The classic look's one-pixel lines, as wide as a layout pixel is here.
  const TDensity& density = host_.Density();
  const int line = density.Scale(1);
  const TRect clip = bounds_;
  TRect rect = bounds_;
  // The focused button is the default one, framed in black.
  if (focused) {
    FrameRect(surface, rect, line, ColorToRgb(clWindowFrame), ColorToRgb(clWindowFrame), clip);
    // The bevel moves inside the black frame: with a line of 1, a raised face starts 3 pixels in
    // instead of 2.
    rect = Inset(rect, line);
  }
  const std::uint32_t face = ColorToRgb(clBtnFace);
  if (pressed_) {
    const std::uint32_t shadow = ColorToRgb(clBtnShadow);
    FrameRect(surface, rect, line, shadow, shadow, clip);
    FillRect(surface, Inset(rect, line), face, clip);
  } else {
    FrameRect(surface, rect, line, ColorToRgb(clBtnHighlight), ColorToRgb(cl3DDkShadow), clip);
    FrameRect(surface, Inset(rect, line), line, ColorToRgb(cl3DLight), ColorToRgb(clBtnShadow), clip);
    FillRect(surface, Inset(rect, 2 * line), face, clip);
  }
  const int shift = pressed_ ? line : 0;
  // Centred: a 41-pixel caption on a 75-pixel button starts 17 pixels in, 18 when pushed in with a
  // line of 1. A caption wider than the button starts left of it and is clipped at both ends.
  const int textX = bounds_.Left + static_cast<int>(bounds_.Width() - font_->TextWidth(caption_)) / 2 + shift;
  const int textY = bounds_.Top + static_cast<int>(bounds_.Height() - font_->LineHeight()) / 2 + shift;
  font_->DrawText(surface, textX, textY, caption_, ColorToRgb(clBtnText), Inset(bounds_, 2 * line));
  if (focused) DottedFrame(surface, Inset(bounds_, density.Scale(4)), line, ColorToRgb(clBtnText), clip);
}
