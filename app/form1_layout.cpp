// TForm1's layout as its designer stored it.
#include "app/form1_layout.h"

#include "app/danse_icon.h"
#include "platform/forms/icon.h"

// Assigns constants straight into the caller's form and button, overwriting what those properties
// held; only the icon is built here, from XPM text. Button1.OnClick is left alone, so a caller
// sets it separately.
void ReadForm1Layout(TForm& form, TButton& button1) {
  form.Left = 192;
  form.Top = 107;
  form.Width = 696;
  form.Height = 480;
  form.Caption = "Vue";
  form.Color = clHighlightText;
  form.Font.Charset = DEFAULT_CHARSET;
  form.Font.Color = clWindowText;
  form.Font.Height = -11;
  form.Font.Name = "MS Sans Serif";
  form.Font.Style = 0;
  form.OldCreateOrder = false;
  form.PixelsPerInch = 96;
  form.TextHeight = 13;
  form.Icon = IconFromXpm(DanseIcon);

  button1.Left = 16;
  button1.Top = 8;
  button1.Width = 97;
  button1.Height = 33;
  button1.Caption = "Danses";
  button1.TabOrder = 0;
}
