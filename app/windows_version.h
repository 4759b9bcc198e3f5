// The version code the start-up checks: -1 .. 6, from the operating system's
// version fields.
#pragma once

#include "toolkit/backend.h"

// 0 Win32s; 1, 2, 3 Windows 95, 98, Me; 4 NT up to 4.0; 5 an NT-family x.0
// from 5.0 on; 6 an NT-family x.y (y not 0) from 5.1 on; -1 unknown or unreadable.
int WindowsVersionCode(const tk::VersionInfo& v);
