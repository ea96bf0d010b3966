// The one include of the Windows headers. Everything in the platform that talks to Win32 (the
// binding in widgetset/win32 and the run-time's files in rtl/win32) includes this header and
// nothing else of Windows, so that the macros the headers define are tamed in one place.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef STRICT
#define STRICT
#endif

#include <windows.h>

// The headers map many function names to their A or W form with a macro. Those below would
// rename functions and members of the platform that share the name (the run-time's
// FormatMessage and WriteConsoleOutput, a class's GetClassName, a canvas's DrawText, ...), so
// they are removed; the code here always calls the A form by its full name.
#undef CreateWindow
#undef DrawText
#undef FormatMessage
#undef GetClassName
#undef GetMessage
#undef GetObject
#undef LoadIcon
#undef LoadCursor
#undef LoadImage
#undef MessageBox
#undef PostMessage
#undef SendMessage
#undef SetWindowText
#undef GetWindowText
#undef CreateFile
#undef DeleteFile
#undef CopyFile
#undef FindResource
#undef CompareString
#undef GetCurrentTime
#undef Yield
#undef WriteConsoleOutput
