// TButton: registration with its form, the native button and clicks.
#include "platform/forms/button.h"

#include "platform/forms/application.h"
#include "platform/forms/form.h"

TButton::TButton(TForm& parent) : parent_(parent) { parent_.InsertControl(*this); }

TButton::~TButton() {
  handle_.reset();
  parent_.RemoveControl(*this);
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

void TButton::CreateHandle(TBackendWindow& window, const TFont& font) {
  TButtonParams params;
  params.Bounds = BoundsRect();
  params.Caption = Caption;
  params.Font = font;
  params.OnPress = [this] { HandlePress(); };
  handle_ = window.AddButton(params);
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
