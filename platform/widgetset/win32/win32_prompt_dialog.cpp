#include "widgetset/win32/win32_prompt_dialog.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
constexpr int kMaxTextWidth = 480;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;

// The dialog's state, kept in its window's user data while it is up.
struct TDialogState {
  HICON Icon = nullptr;
  HWND OkButton = nullptr;
  HWND CancelButton = nullptr;
  TModalResult Result = mrNone;
};

TDialogState* StateOf(HWND window) {
  return reinterpret_cast<TDialogState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcA(window, message, wParam, lParam);
  }
  TDialogState* state = StateOf(window);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (dc) {
        if (state->Icon) DrawIcon(dc, kMargin, kMargin, state->Icon);
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK && state->Result == mrNone) state->Result = mrOk;
      if (LOWORD(wParam) == IDCANCEL && state->Result == mrNone) state->Result = mrCancel;
      return 0;
    case WM_CLOSE:
      // The close box, Alt+F4 and Close in the system menu answer Cancel.
      if (state->Result == mrNone) state->Result = mrCancel;
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool EnsureWindowClass(HINSTANCE instance) {
  WNDCLASSA existing;
  if (GetClassInfoA(instance, TWin32PromptDialog::kWindowClassName, &existing)) return true;
  WNDCLASSA windowClass{};
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = DialogProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  windowClass.lpszClassName = TWin32PromptDialog::kWindowClassName;
  return RegisterClassA(&windowClass) != 0;
}

LPCSTR IconFor(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning:
      return IDI_WARNING;
    case TMsgDlgType::mtError:
      return IDI_ERROR;
    case TMsgDlgType::mtInformation:
      return IDI_INFORMATION;
    case TMsgDlgType::mtConfirmation:
      return IDI_QUESTION;
    case TMsgDlgType::mtCustom:
      break;
  }
  return nullptr;
}

// The font of message boxes, as the user's settings have it.
HFONT CreateMessageFont() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    if (HFONT font = CreateFontIndirectA(&metrics.lfMessageFont)) return font;
  }
  return nullptr;
}

// The other windows of this thread are disabled while the dialog is up, and enabled again
// afterwards (only those that this dialog disabled).
BOOL CALLBACK DisableWindow(HWND window, LPARAM list) {
  if (IsWindowVisible(window) && IsWindowEnabled(window)) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    EnableWindow(window, FALSE);
  }
  return TRUE;
}

}  // namespace

TModalResult TWin32PromptDialog::Execute(TWidgetSet& widgetSet, HINSTANCE instance, HWND owner,
                                         const std::string& caption, const std::string& text,
                                         TMsgDlgType type) {
  if (!EnsureWindowClass(instance)) return mrCancel;

  TDialogState state;
  if (LPCSTR icon = IconFor(type)) state.Icon = LoadIconA(nullptr, icon);
  HFONT ownFont = CreateMessageFont();
  HFONT font = ownFont ? ownFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // The text goes into a static control, which breaks its lines at the carriage returns and
  // wraps long ones; a zero byte would end a window text early, so it shows as a space.
  std::string shown = text;
  std::replace(shown.begin(), shown.end(), '\0', ' ');

  // Lay the dialog out around its text: the icon on the left, the text beside it, the two
  // buttons at the bottom right.
  const int textLeft = kMargin + (state.Icon ? kIconSize + kMargin : 0);
  RECT textRect{0, 0, kMaxTextWidth, 0};
  if (HDC dc = GetDC(nullptr)) {
    HGDIOBJ previous = SelectObject(dc, font);
    DrawTextA(dc, shown.data(), static_cast<int>(shown.size()), &textRect,
              DT_CALCRECT | DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
  }
  const int textHeight = std::max<int>(textRect.bottom - textRect.top, state.Icon ? kIconSize : 0);
  const int textWidth = textRect.right - textRect.left;
  const int buttonsWidth = 2 * kButtonWidth + kButtonGap;
  const int clientWidth = std::max(textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin);
  const int buttonsTop = kMargin + textHeight + kMargin;
  const int clientHeight = buttonsTop + kButtonHeight + kMargin;

  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int left = work.left + std::max(0, static_cast<int>(work.right - work.left - width) / 2);
  const int top = work.top + std::max(0, static_cast<int>(work.bottom - work.top - height) / 2);

  HWND dialog = CreateWindowExA(kExStyle, kWindowClassName, caption.c_str(), kStyle, left, top,
                                width, height, owner, nullptr, instance, &state);
  if (!dialog) {
    if (ownFont) DeleteObject(ownFont);
    return mrCancel;
  }
  HWND label =
      CreateWindowExA(0, "STATIC", shown.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                      textLeft, kMargin, textWidth, textHeight, dialog, nullptr, instance, nullptr);
  const int okLeft = clientWidth - kMargin - buttonsWidth;
  state.OkButton =
      CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                      okLeft, buttonsTop, kButtonWidth, kButtonHeight, dialog,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance, nullptr);
  state.CancelButton = CreateWindowExA(
      0, "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
      okLeft + kButtonWidth + kButtonGap, buttonsTop, kButtonWidth, kButtonHeight, dialog,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), instance, nullptr);
  for (HWND child : {label, state.OkButton, state.CancelButton}) {
    if (child) SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }

  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&disabled));
  EnableWindow(dialog, TRUE);
  ::ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  if (state.OkButton) SetFocus(state.OkButton);

  // The dialog's own modal loop. Return answers with the focused button (OK unless Cancel has
  // the focus), Escape answers Cancel; everything else is the dialog's usual keyboard handling
  // and dispatch. Messages for the program's other windows are dispatched too, so they keep
  // painting. What their callbacks raise, in a dispatch or in a message that Windows sends
  // while GetMessage waits, goes to the widget set's modal handling at the top of the next
  // round, while the dialog is still up; it never unwinds out of the loop, which would skip the
  // clean-up below.
  bool quit = false;
  int quitCode = 0;
  for (;;) {
    widgetSet.HandleCapturedExceptionInModalLoop();
    if (state.Result != mrNone) break;
    MSG message;
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == -1) {
      state.Result = mrCancel;
      continue;
    }
    if (got == 0) {
      // WM_QUIT belongs to the outer loop: leave as Cancel and hand it back.
      quit = true;
      quitCode = static_cast<int>(message.wParam);
      state.Result = mrCancel;
      continue;
    }
    const bool forDialog = message.hwnd == dialog || IsChild(dialog, message.hwnd);
    if (forDialog && message.message == WM_KEYDOWN) {
      if (message.wParam == VK_RETURN) {
        state.Result = GetFocus() == state.CancelButton ? mrCancel : mrOk;
        continue;
      }
      if (message.wParam == VK_ESCAPE) {
        state.Result = mrCancel;
        continue;
      }
    }
    if (forDialog && IsDialogMessageA(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }

  for (HWND window : disabled) {
    if (IsWindow(window)) EnableWindow(window, TRUE);
  }
  // The owner gets the activation back before the dialog goes, so nothing else comes forward.
  if (owner && IsWindowVisible(owner)) SetActiveWindow(owner);
  ::DestroyWindow(dialog);
  if (ownFont) DeleteObject(ownFont);
  // What the clean-up's messages raised goes the same way.
  widgetSet.HandleCapturedExceptionInModalLoop();
  if (quit) PostQuitMessage(quitCode);
  return state.Result;
}

void TWin32PromptDialog::UnregisterWindowClass(HINSTANCE instance) {
  UnregisterClassA(kWindowClassName, instance);
}
