// <windows.h> for the toolkit's Windows files and the Win32 backend. The
// toolkit's own value types come first: Windows defines its virtual-key codes, message numbers and RGB as macros,
// which would rewrite the toolkit's constants of the same names and values.
// After this header, write those names unqualified (VK_CONTROL, not
// tk::VK_CONTROL), and call Windows' functions as ::Sleep, ::ShowCursor where
// the toolkit has one of the same name.
#pragma once

#include "toolkit/types.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
