// The window and button the main form asks its backend for, for tests and
// benchmarks that open them on a backend directly, without the forms layer.
#pragma once

#include "app/form1_layout.h"
#include "platform/forms/backend.h"

namespace testsupport {

// TForm1's stored place, size, caption and colour.
inline TWindowParams MainWindowParams() {
  TForm form;
  TButton button1(form);
  ReadForm1Layout(form, button1);
  TWindowParams params;
  params.Left = form.Left;
  params.Top = form.Top;
  params.Width = form.Width;
  params.Height = form.Height;
  params.Caption = form.Caption;
  params.Color = form.Color;
  return params;
}

// Button1's stored place, caption and font; what a press does is the caller's.
inline TButtonParams MainButtonParams() {
  TForm form;
  TButton button1(form);
  ReadForm1Layout(form, button1);
  TButtonParams params;
  params.Bounds = button1.BoundsRect();
  params.Caption = button1.Caption;
  params.Font = form.Font;
  return params;
}

}  // namespace testsupport
