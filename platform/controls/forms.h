// The form classes: TCustomForm (a top-level window with its settings, its construction from
// the stored description, painting, closing and minimising) and TForm, the class that
// programs derive their forms from.
#pragma once

#include <cstdint>
#include <string>

#include "controls/method_list.h"
#include "controls/scrolling_win_control.h"

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : uint32_t {
  biSystemMenu = 1u << 0,
  biMinimize = 1u << 1,
  biMaximize = 1u << 2,
  biHelp = 1u << 3,
};
using TBorderIcons = uint32_t;
enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop, fsSplash, fsSystemStayOnTop };
enum class TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TFormStateFlag : uint32_t {
  fsCreating = 1u << 0,
  fsVisible = 1u << 1,
};
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// Event handlers with more than the sender: whether the form may close, and what closing does.
struct TCloseQueryEvent {
  void (*Code)(TObject* self, TObject* sender, bool& canClose) = nullptr;
  TObject* Data = nullptr;
  bool Assigned() const { return Code != nullptr; }
};
struct TCloseEvent {
  void (*Code)(TObject* self, TObject* sender, TCloseAction& action) = nullptr;
  TObject* Data = nullptr;
  bool Assigned() const { return Code != nullptr; }
};

class TCustomForm : public TScrollingWinControl, public TWSWindowTarget {
 public:
  // The empty-form construction: the form joins its owner's components and the screen's
  // forms with the default settings, hidden, without name, children or window.
  explicit TCustomForm(TComponent* owner);
  // Leaves the screen's forms and the application's main form, destroys the window and
  // detaches the child controls; the owned components go after that.
  ~TCustomForm() override;

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // The second construction step: a form update around reading the stored description of the
  // class and running the creation handlers. On failure the creation state is cleared and the
  // update closed before the error passes on; the caller then destroys the form.
  void Create() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value);
  TNotifyEvent OnCreate;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;
  // Handlers that DoCreate calls after OnCreate, the last added first.
  void AddHandlerCreate(const TMethod& handler) { createHandlers_.Add(handler); }

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  TBorderIcons BorderIcons() const { return borderIcons_; }
  TFormStyle FormStyle() const { return formStyle_; }
  TPosition Position() const { return position_; }
  TWindowState WindowState() const { return windowState_; }
  TColor Color() const { return color_; }
  uint32_t FormState() const { return formState_; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult value) { modalResult_ = value; }

  // Visibility changes are held back while a form update is open and applied when the last
  // one closes.
  void BeginFormUpdate() { ++formUpdateCount_; }
  void EndFormUpdate();
  void SetVisible(bool value) override;
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  // Asks the form to close: the close query, then the close action; the main form terminates
  // the application instead of hiding.
  void Close();
  virtual bool CloseQuery();

  void SetBounds(int left, int top, int width, int height) override;

  // --- what the window reports ---
  void WSClientResized(int clientWidth, int clientHeight) override;
  void WSMoved(int left, int top) override;
  void WSPaint(TWSCanvas& canvas) override;
  void WSCloseRequest() override;
  void WSMinimizeRequest() override;

 protected:
  virtual void DoCreate();
  virtual void DoClose(TCloseAction& action);
  void CreateHandle() override;
  void DestroyHandle() override;
  // The form draws nothing of its own beyond its background.
  void Paint(TWSCanvas& canvas) override;

 private:
  void UpdateShowing();
  // Shows this form's own window minimised (the main form minimises through the application).
  void MinimizeWindow();

  std::string caption_;
  TMethodList createHandlers_;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TFormStyle formStyle_ = TFormStyle::fsNormal;
  TPosition position_ = TPosition::poDesigned;
  TWindowState windowState_ = TWindowState::wsNormal;
  TColor color_ = clBtnFace;
  uint32_t formState_ = 0;
  TModalResult modalResult_ = mrNone;
  int formUpdateCount_ = 0;
  // Set while the window itself reports a new size, so that it is not sent back to it.
  bool boundsFromWindow_ = false;
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* owner) : TCustomForm(owner) {}

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
};
