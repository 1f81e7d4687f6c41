// TForm1: the main window, built from its stored layout (form1_layout.cpp),
// and the dance that a press of its button plays.
#include "app/tarvo1.h"

#include "app/form1_layout.h"
#include "dance/play_dance.h"

TForm1* Form1 = nullptr;

TForm1::TForm1() {
  ReadForm1Layout(*this, Button1);
  Button1.OnClick = [this](TObject* sender) { Button1Click(sender); };
}

void TForm1::Button1Click(TObject* /*sender*/) { PlayDance(Canvas); }
