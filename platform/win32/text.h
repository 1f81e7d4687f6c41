// The backend's UTF-8/UTF-16 conversions: those of the files layer, shared by
// every Windows file.
#pragma once

#include "platform/files/utf16.h"
