// TForm: the native window, its buttons and the canvas over its client area.
#include "platform/forms/form.h"

#include <algorithm>

#include "platform/forms/application.h"
#include "platform/forms/button.h"

// Buttons add themselves to the form's list as they are constructed, and Show later makes a native
// button for each inside a newly opened window. It then ties the canvas to that window's surface
// and presenter. The list holds plain pointers, so a button must leave it when destroyed.
TForm::~TForm() = default;

void TForm::InsertControl(TButton& control) { controls_.push_back(&control); }

void TForm::RemoveControl(TButton& control) { std::erase(controls_, &control); }

void TForm::Show() {
  if (handle_) return;
  TWindowParams params;
  params.Left = Left;
  params.Top = Top;
  params.Width = Width;
  params.Height = Height;
  params.Caption = Caption;
  params.Color = Color;
  params.Icon = Icon.Empty() ? nullptr : &Icon;
  // A resize replaces the surface; without this the canvas would keep drawing on one already gone.
  params.OnSurfaceChanged = [this](const TSurface& surface) { Canvas.SetSurface(surface); };
  handle_ = Application.Backend().OpenWindow(params);

  // Controls in tab order; the first one takes the focus.
  std::vector<TButton*> ordered = controls_;
  // Stable, so equal TabOrder values keep registration order: 1, 0, 0 gives second, third, first.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const TButton* a, const TButton* b) { return a->TabOrder < b->TabOrder; });
  std::vector<TRect> keptClear;
  for (TButton* control : ordered) {
    control->CreateHandle(*handle_, Font);
    keptClear.push_back(control->BoundsRect());
  }
  if (!ordered.empty()) ordered.front()->SetFocus();

  Canvas.SetSurface(handle_->ClientSurface());
  Canvas.SetKeptClear(std::move(keptClear));
  Canvas.SetPresenter([this](const TRect& rect) { handle_->Present(rect); });
  handle_->Show();
}
