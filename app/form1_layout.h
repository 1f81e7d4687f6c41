// The main form's stored layout, kept once: what TForm1 is built from, and
// what the tests and benchmarks that open the same window read.
#pragma once

#include "platform/forms/button.h"
#include "platform/forms/form.h"

// Gives form and its one button their stored properties; what a click does is
// the caller's to say.
void ReadForm1Layout(TForm& form, TButton& button1);
