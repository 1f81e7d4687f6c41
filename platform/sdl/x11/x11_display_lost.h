// Ending the program when the X server goes away, before anything can touch
// the dead connection again.
#pragma once

// Call once SDL's X11 video is up (SDL sets a handler of its own as it
// starts): from then on a lost connection, whatever the program is doing,
// ends it with one line on standard error and status 1.
void EndOnLostX11Display();
