// The program's icon, 32 x 32 in 16 colours, as DanseIcon (XPM text).
#pragma once

#include "app/danse.xpm"
