// The Win32 test driver: a console program that runs under Wine beside the program under test
// and reports what Win32 itself says about that program's windows, which is what the tests
// check (Wine's X windows have frames of their own that differ from the Win32 rectangles).
//
//   win_driver windows [FILTER...]            one line per matching top-level window
//   win_driver wait [FILTER...] [--timeout S]  the same, once at least one matches
//   win_driver children HWND                   the window's child windows
//   win_driver icon HWND                       a static control's icon, or a window's own icons
//   win_driver post HWND MESSAGE               posts close, minimize, restore, maximize,
//                                              sysclose, altf4, ok, return, escape or input
//   win_driver click HWND TEXT                 clicks the child button captioned TEXT
//   win_driver setclient HWND WIDTH HEIGHT     resizes the window to that client size
//   win_driver invalidate HWND                 asks for the whole client area to be repainted
//   win_driver capture HWND FILE               the client area as raw RGBA, top row first
//   win_driver syscolor                        GetSysColor(COLOR_BTNFACE) as "btnface=R,G,B"
//
// Filters: --exe NAME (the process's executable file name), --class NAME, --text TEXT (the
// exact window text), --hwnd H, and the states --visible, --iconic and --normal (neither
// minimised nor maximised). A window line is
//   hwnd=0x... pid=N class=... style=0x... exstyle=0x... owner=0x... visible=0|1 iconic=0|1
//   zoomed=0|1 enabled=0|1 window=L,T,R,B client=L,T,R,B text=...
// with both rectangles in screen coordinates and the text last (it may hold spaces; carriage
// returns, line feeds and backslashes in it are written \r, \n and \\).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rtl/strings.h"
#include "rtl/win32/win32_api.h"
#include "widgetset/win32/win32_bitmap.h"
// The process list needs the types that the wrapper brings in first.
#include <tlhelp32.h>

namespace {

struct Filter {
  std::string exe;
  std::string className;
  std::string text;
  bool hasText = false;
  bool visibleOnly = false;
  bool iconicOnly = false;
  bool normalOnly = false;
  HWND window = nullptr;
};

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process ids whose executable is named `exe` (without regard to case).
std::vector<DWORD> ProcessesNamed(const std::string& exe) {
  std::vector<DWORD> ids;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (SameText(BaseName(entry.szExeFile), exe)) ids.push_back(entry.th32ProcessID);
  }
  CloseHandle(snapshot);
  return ids;
}

std::string WindowText(HWND window) {
  char buffer[4096];
  const int n = GetWindowTextA(window, buffer, sizeof buffer);
  return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string ClassOf(HWND window) {
  char buffer[256];
  const int n = GetClassNameA(window, buffer, sizeof buffer);
  return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string Describe(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  RECT bounds{};
  GetWindowRect(window, &bounds);
  RECT client{};
  GetClientRect(window, &client);
  POINT corner{0, 0};
  ClientToScreen(window, &corner);
  char line[512];
  std::snprintf(
      line, sizeof line,
      "hwnd=0x%llx pid=%lu class=%s style=0x%08lx exstyle=0x%08lx owner=0x%llx "
      "visible=%d iconic=%d zoomed=%d enabled=%d window=%ld,%ld,%ld,%ld "
      "client=%ld,%ld,%ld,%ld text=",
      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)),
      static_cast<unsigned long>(pid), ClassOf(window).c_str(),
      static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE)),
      static_cast<unsigned long>(GetWindowLongA(window, GWL_EXSTYLE)),
      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(GetWindow(window, GW_OWNER))),
      IsWindowVisible(window) ? 1 : 0, IsIconic(window) ? 1 : 0, IsZoomed(window) ? 1 : 0,
      IsWindowEnabled(window) ? 1 : 0, bounds.left, bounds.top, bounds.right, bounds.bottom,
      corner.x, corner.y, corner.x + client.right, corner.y + client.bottom);
  // Line breaks are shown as \r and \n, so that each window stays on one line.
  std::string text;
  for (char c : WindowText(window)) {
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\\') {
      text += "\\\\";
    } else {
      text += c;
    }
  }
  return line + text;
}

struct EnumState {
  const Filter* filter;
  std::vector<DWORD> pids;
  std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND window, LPARAM param) {
  auto* state = reinterpret_cast<EnumState*>(param);
  const Filter& f = *state->filter;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (!f.exe.empty()) {
    bool match = false;
    for (DWORD p : state->pids) match = match || p == pid;
    if (!match) return TRUE;
  }
  if (!f.className.empty() && ClassOf(window) != f.className) return TRUE;
  if (f.hasText && WindowText(window) != f.text) return TRUE;
  if (f.window && window != f.window) return TRUE;
  if (f.visibleOnly && !IsWindowVisible(window)) return TRUE;
  if (f.iconicOnly && !IsIconic(window)) return TRUE;
  if (f.normalOnly && (IsIconic(window) || IsZoomed(window))) return TRUE;
  state->found.push_back(window);
  return TRUE;
}

std::vector<HWND> FindWindows(const Filter& filter) {
  EnumState state{&filter, {}, {}};
  if (!filter.exe.empty()) {
    state.pids = ProcessesNamed(filter.exe);
    if (state.pids.empty()) return {};
  }
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&state));
  return state.found;
}

HWND ParseWindow(const char* text) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(text, nullptr, 0)));
}

int Usage() {
  std::fprintf(stderr,
               "usage: win_driver windows|wait|children|icon|post|click|setclient|"
               "invalidate|capture|syscolor ...\n");
  return 2;
}

// Parses the filters and the timeout from argv[from...].
bool ParseFilter(int argc, char** argv, int from, Filter& filter, double& timeout) {
  for (int i = from; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--visible") {
      filter.visibleOnly = true;
    } else if (arg == "--iconic") {
      filter.iconicOnly = true;
    } else if (arg == "--normal") {
      filter.normalOnly = true;
    } else if (arg == "--hwnd" && hasValue) {
      filter.window = ParseWindow(argv[++i]);
    } else if (arg == "--exe" && hasValue) {
      filter.exe = argv[++i];
    } else if (arg == "--class" && hasValue) {
      filter.className = argv[++i];
    } else if (arg == "--text" && hasValue) {
      filter.text = argv[++i];
      filter.hasText = true;
    } else if (arg == "--timeout" && hasValue) {
      timeout = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "win_driver: unknown argument %s\n", arg.c_str());
      return false;
    }
  }
  return true;
}

void PrintWindows(const std::vector<HWND>& windows) {
  for (HWND w : windows) std::printf("%s\n", Describe(w).c_str());
  std::fflush(stdout);
}

int CommandWindows(int argc, char** argv, bool wait) {
  Filter filter;
  double timeout = 0;
  if (!ParseFilter(argc, argv, 2, filter, timeout)) return 2;
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout * 1000);
  for (;;) {
    const std::vector<HWND> windows = FindWindows(filter);
    if (!wait || !windows.empty()) {
      PrintWindows(windows);
      return windows.empty() && wait ? 1 : 0;
    }
    if (GetTickCount64() >= deadline) return 1;
    Sleep(100);
  }
}

BOOL CALLBACK CollectChild(HWND window, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

int CommandPost(HWND window, const std::string& what) {
  BOOL ok = FALSE;
  if (what == "close") {
    ok = PostMessageA(window, WM_CLOSE, 0, 0);
  } else if (what == "minimize") {
    ok = PostMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (what == "restore") {
    ok = PostMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  } else if (what == "maximize") {
    ok = PostMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (what == "sysclose") {
    ok = PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (what == "ok") {
    ok = PostMessageA(window, WM_COMMAND, IDOK, 0);
  } else if (what == "return" || what == "escape") {
    // A key press goes to the window that has the keyboard focus in that window's thread.
    const WPARAM key = what == "return" ? VK_RETURN : VK_ESCAPE;
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    HWND target = window;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus) {
      target = info.hwndFocus;
    }
    ok =
        PostMessageA(target, WM_KEYDOWN, key, 1) && PostMessageA(target, WM_KEYUP, key, 0xC0000001);
  } else if (what == "altf4") {
    // Alt+F4 as the keyboard sends it: a system key with the Alt flag (bit 29) set.
    ok = PostMessageA(window, WM_SYSKEYDOWN, VK_F4, 0x20000001) &&
         PostMessageA(window, WM_SYSKEYUP, VK_F4, 0xE0000001);
  } else if (what == "input") {
    // What a person might do inside the client area: clicks, a double click, a few keys.
    ok = TRUE;
    const LPARAM at = MAKELPARAM(20, 20);
    const UINT mouse[] = {WM_MOUSEMOVE,     WM_LBUTTONDOWN, WM_LBUTTONUP,
                          WM_LBUTTONDBLCLK, WM_LBUTTONUP,   WM_RBUTTONDOWN,
                          WM_RBUTTONUP,     WM_MBUTTONDOWN, WM_MBUTTONUP};
    for (UINT m : mouse) ok = ok && PostMessageA(window, m, 0, at);
    const WPARAM keys[] = {'A', VK_SPACE, VK_RETURN, VK_ESCAPE, VK_LEFT, VK_NEXT, VK_F1};
    for (WPARAM k : keys) {
      ok = ok && PostMessageA(window, WM_KEYDOWN, k, 1);
      ok = ok && PostMessageA(window, WM_KEYUP, k, 0xC0000001);
    }
    ok = ok && PostMessageA(window, WM_CHAR, 'a', 1);
  } else {
    std::fprintf(stderr, "win_driver: unknown message %s\n", what.c_str());
    return 2;
  }
  if (!ok) {
    std::fprintf(stderr, "win_driver: posting %s failed, error %lu\n", what.c_str(),
                 GetLastError());
    return 1;
  }
  return 0;
}

int CommandClick(HWND window, const std::string& text) {
  for (HWND child : Children(window)) {
    if (WindowText(child) == text) return PostMessageA(child, BM_CLICK, 0, 0) ? 0 : 1;
  }
  std::fprintf(stderr, "win_driver: no child captioned %s\n", text.c_str());
  return 1;
}

int CommandSetClient(HWND window, int width, int height) {
  RECT bounds{};
  if (!GetWindowRect(window, &bounds)) return 1;
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
  return SetWindowPos(window, nullptr, bounds.left, bounds.top, frame.right - frame.left,
                      frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE)
             ? 0
             : 1;
}

// Copies the client area from the screen, as a person would see it: the window must be
// unobscured. The file holds width * height pixels of 4 bytes R, G, B, 255.
int CommandCapture(HWND window, const char* path) {
  RECT client{};
  if (!GetClientRect(window, &client)) return 1;
  POINT corner{0, 0};
  ClientToScreen(window, &corner);
  const int width = client.right;
  const int height = client.bottom;
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "win_driver: empty client area\n");
    return 1;
  }
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  const BITMAPINFO info = TWin32Bitmap::TopDownInfo(width, height);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) return 1;
  HGDIOBJ previous = SelectObject(memory, section);
  BitBlt(memory, 0, 0, width, height, screen, corner.x, corner.y, SRCCOPY);
  GdiFlush();
  const auto* pixels = static_cast<const uint8_t*>(bits);
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    rgba[i * 4 + 0] = pixels[i * 4 + 2];
    rgba[i * 4 + 1] = pixels[i * 4 + 1];
    rgba[i * 4 + 2] = pixels[i * 4 + 0];
    rgba[i * 4 + 3] = 255;
  }
  SelectObject(memory, previous);
  DeleteObject(section);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  FILE* out = std::fopen(path, "wb");
  if (!out) return 1;
  const bool written = std::fwrite(rgba.data(), 1, rgba.size(), out) == rgba.size();
  std::fclose(out);
  std::printf("width=%d height=%d\n", width, height);
  return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "windows") return CommandWindows(argc, argv, false);
  if (command == "wait") return CommandWindows(argc, argv, true);
  if (command == "syscolor") {
    const COLORREF c = GetSysColor(COLOR_BTNFACE);
    std::printf("btnface=%u,%u,%u\n", GetRValue(c), GetGValue(c), GetBValue(c));
    return 0;
  }
  if (argc < 3) return Usage();
  HWND window = ParseWindow(argv[2]);
  if (!IsWindow(window)) {
    std::fprintf(stderr, "win_driver: no window %s\n", argv[2]);
    return 1;
  }
  if (command == "icon") {
    // The icon a static control shows, or the big and small icons set on a window (null when
    // there is none: the class icon is then what Windows shows).
    DWORD_PTR icon = 0;
    DWORD_PTR small = 0;
    if (ClassOf(window) == "Static") {
      SendMessageTimeoutA(window, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 5000, &icon);
      std::printf("icon=0x%llx\n", static_cast<unsigned long long>(icon));
    } else {
      SendMessageTimeoutA(window, WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG, 5000, &icon);
      SendMessageTimeoutA(window, WM_GETICON, ICON_SMALL, 0, SMTO_ABORTIFHUNG, 5000, &small);
      std::printf("icon=0x%llx small=0x%llx\n", static_cast<unsigned long long>(icon),
                  static_cast<unsigned long long>(small));
    }
    return 0;
  }
  if (command == "children") {
    PrintWindows(Children(window));
    return 0;
  }
  if (command == "post" && argc == 4) return CommandPost(window, argv[3]);
  if (command == "click" && argc == 4) return CommandClick(window, argv[3]);
  if (command == "setclient" && argc == 5) {
    return CommandSetClient(window, std::atoi(argv[3]), std::atoi(argv[4]));
  }
  if (command == "invalidate" && argc == 3) return InvalidateRect(window, nullptr, FALSE) ? 0 : 1;
  if (command == "capture" && argc == 4) return CommandCapture(window, argv[3]);
  return Usage();
}
