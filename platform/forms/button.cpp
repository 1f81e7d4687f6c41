// TButton: registration with its form, the native button and clicks.
#include "platform/forms/button.h"

#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "platform/forms/layout_scaling.h"

TButton::TButton(TForm& parent) : parent_(parent) { parent_.InsertControl(*this); }

TButton::~TButton() {
  handle_.reset();
  parent_.RemoveControl(*this);
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

TRect TButton::ScreenBounds(const TDensity& density) const {
  return ScaledBounds(Left, Top, Width, Height, density);
}

void TButton::CreateHandle(TBackendWindow& window, const TFont& font, const TDensity& density) {
  TButtonParams params;
  params.Bounds = ScreenBounds(density);
  params.Caption = Caption;
  params.Font = ScaledFont(font, density);
  params.OnPress = [this] { HandlePress(); };
  handle_ = window.AddButton(params);
}

void TButton::Rescale(const TFont& font, const TDensity& density) {
  if (handle_) handle_->Place(ScreenBounds(density), ScaledFont(font, density));
}

void TButton::HandlePress() {
  // The backend's loop cannot carry exceptions: errors end here, in the
  // application's display, and the loop goes on.
  try {
    Click();
  } catch (...) {
    Application.HandleException();
  }
}

void TButton::SetFocus() {
  if (handle_) handle_->SetFocus();
}
