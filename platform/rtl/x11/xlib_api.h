// The one place that includes Xlib. Xlib defines plain macros (None, Bool, Status, Success,
// Always, True, False) that collide with ordinary C++ names in the rest of the platform, so
// they are replaced here by typed constants in namespace xlib and then undefined. Code that
// needs Xlib includes this header and nothing from <X11/...> itself.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

namespace xlib {

// The values behind the macros, captured before they are undefined.
using XBool = Bool;
using XStatus = Status;
constexpr unsigned long kNone = None;
constexpr XBool kTrue = True;
constexpr XBool kFalse = False;
constexpr int kSuccess = Success;
constexpr int kAlways = Always;

}  // namespace xlib

#undef None
#undef Bool
#undef Status
#undef Success
#undef Always
#undef True
#undef False
