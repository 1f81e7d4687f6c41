// The window the main form asks its backend for, for tests and benchmarks
// that open it on a backend directly, without the forms layer.
#pragma once

#include "platform/forms/backend.h"

namespace testsupport {

// TForm1's designed place, size, caption and colour.
inline TWindowParams MainWindowParams() {
  TWindowParams params;
  params.Left = 192;
  params.Top = 107;
  params.Width = 696;
  params.Height = 480;
  params.Caption = "Vue";
  params.Color = clHighlightText;
  return params;
}

}  // namespace testsupport
