// TForm: the native window, its buttons and the canvas over its client area.
#include "platform/forms/form.h"

#include <algorithm>

#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/frame_extents.h"
#include "platform/forms/layout_scaling.h"

// Buttons add themselves to the form's list as they are constructed, and Show later makes a native
// button for each inside a newly opened window. It then ties the canvas to that window's surface
// and presenter. The list holds plain pointers, so a button must leave it when destroyed.
TForm::~TForm() = default;

void TForm::InsertControl(TButton& control) { controls_.push_back(&control); }

void TForm::RemoveControl(TButton& control) { std::erase(controls_, &control); }

void TForm::Show() {
  if (handle_) return;
  density_ = TDensity(Scaled ? Application.Backend().PixelsPerInch() : PixelsPerInch, PixelsPerInch);
  const TRect outer = ScaledBounds(Left, Top, Width, Height, density_);
  TWindowParams params;
  params.Left = outer.Left;
  params.Top = outer.Top;
  params.Width = static_cast<int>(outer.Width());
  params.Height = static_cast<int>(outer.Height());
  params.PixelsPerInch = density_.Screen();
  params.Frame = ScaledFrame(DesignFrame, density_);
  params.Caption = Caption;
  params.Color = Color;
  params.Icon = Icon.Empty() ? nullptr : &Icon;
  params.OnSurfaceChanged = [this](const TSurface& surface) { Canvas.SetSurface(surface); };
  params.OnDensityChanged = [this](int pixelsPerInch) { ChangeDensity(pixelsPerInch); };
  handle_ = Application.Backend().OpenWindow(params);

  // Controls in tab order, ties in the order they were made; the first one takes the focus.
  // Each put after those it does not precede rather than std::stable_sort, whose merge
  // would weigh 2 KB of the web page's module for a handful of controls.
  std::vector<TButton*> ordered;
  ordered.reserve(controls_.size());
  for (TButton* control : controls_)
    ordered.insert(std::upper_bound(ordered.begin(), ordered.end(), control,
                                    [](const TButton* a, const TButton* b) { return a->TabOrder < b->TabOrder; }),
                   control);
  for (TButton* control : ordered) control->CreateHandle(*handle_, Font, density_);
  if (!ordered.empty()) ordered.front()->SetFocus();

  Canvas.SetSurface(handle_->ClientSurface());
  Canvas.SetDensity(density_);
  Canvas.SetKeptClear(ControlBounds());
  Canvas.SetPresenter([this](const TRect& rect) { handle_->Present(rect); });
  handle_->Show();
}

std::vector<TRect> TForm::ControlBounds() const {
  std::vector<TRect> bounds;
  for (const TButton* control : controls_) bounds.push_back(control->ScreenBounds(density_));
  return bounds;
}

void TForm::ChangeDensity(int pixelsPerInch) {
  const TDensity density(pixelsPerInch, PixelsPerInch);
  if (!Scaled || density == density_) return;
  density_ = density;
  for (TButton* control : controls_) control->Rescale(Font, density_);
  Canvas.SetDensity(density_);
  Canvas.SetKeptClear(ControlBounds());
}
