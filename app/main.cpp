// danse: opens the window "Vue", whose button makes a picture dance.
#include "app/tarvo1.h"
#include "platform/forms/application.h"

int main() {
  Application.Initialize();
  Application.CreateForm(Form1);
  Application.Run();
  return 0;
}
