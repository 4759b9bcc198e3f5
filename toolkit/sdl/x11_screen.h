// What the X server says about its screen where SDL cannot tell: SDL 2.26
// names no pixel format for a 30-bit visual (10 bits a channel), so it reports
// that screen's colour depth as 0.
#pragma once

namespace tk {

// The depth in bits of the default screen of the display DISPLAY names; 0
// when it cannot be opened.
int X11ScreenDepth();

}  // namespace tk
