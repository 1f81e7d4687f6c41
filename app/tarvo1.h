// The main form's module: TForm1, its one button and its click handler.
#pragma once

#include "platform/forms/button.h"
#include "platform/forms/form.h"

class TForm1 : public TForm {
 public:
  // Builds the form from its stored layout.
  TForm1();

  TButton Button1{*this};
  void Button1Click(TObject* sender);
};

extern TForm1* Form1;
