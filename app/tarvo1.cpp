// TForm1: the layout of the main window, stored once here, and the dance
// that a press of its button plays.
#include "app/tarvo1.h"

#include "app/danse_icon.h"
#include "dance/play_dance.h"
#include "platform/forms/icon.h"

TForm1* Form1 = nullptr;

TForm1::TForm1() {
  Left = 192;
  Top = 107;
  Width = 696;
  Height = 480;
  Caption = "Vue";
  Color = clHighlightText;
  Font.Charset = DEFAULT_CHARSET;
  Font.Color = clWindowText;
  Font.Height = -11;
  Font.Name = "MS Sans Serif";
  Font.Style = 0;
  OldCreateOrder = false;
  PixelsPerInch = 96;
  TextHeight = 13;
  Icon = IconFromXpm(DanseIcon);

  Button1.Left = 16;
  Button1.Top = 8;
  Button1.Width = 97;
  Button1.Height = 33;
  Button1.Caption = "Danses";
  Button1.TabOrder = 0;
  Button1.OnClick = [this](TObject* sender) { Button1Click(sender); };
}

void TForm1::Button1Click(TObject* /*sender*/) { PlayDance(Canvas); }
