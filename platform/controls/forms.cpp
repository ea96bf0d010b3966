#include "controls/forms.h"

#include <algorithm>

#include "controls/application.h"
#include "controls/flag_scope.h"
#include "controls/screen.h"
#include "resources/lresources.h"
#include "rtl/exceptions.h"

namespace {

TCustomForm* AsForm(TObject* o) { return static_cast<TCustomForm*>(o); }
const TCustomForm* AsForm(const TObject* o) { return static_cast<const TCustomForm*>(o); }

constexpr TPropInfo kFormProperties[] = {
    {.Name = "Caption",
     .Kind = TTypeKind::tkString,
     .GetStr = [](const TObject* o) -> std::string { return AsForm(o)->Caption(); },
     .SetStr = [](TObject* o, const std::string& v) { AsForm(o)->SetCaption(v); }},
    {.Name = "OnCreate",
     .Kind = TTypeKind::tkMethod,
     .GetMethod = [](const TObject* o) -> TMethod { return AsForm(o)->OnCreate; },
     .SetMethod = [](TObject* o, TMethod v) { AsForm(o)->OnCreate = v; }},
};

}  // namespace

constinit const TClassInfo TCustomForm::ClassInfo = {
    .ClassName = "TCustomForm", .Parent = &TScrollingWinControl::ClassInfo, .UnitName = "Forms"};

constinit const TClassInfo TForm::ClassInfo = {
    .ClassName = "TForm",
    .Parent = &TCustomForm::ClassInfo,
    .UnitName = "Forms",
    .Properties = kFormProperties,
    .NewInstance = [](TComponent* owner) -> TComponent* { return new TForm(owner); }};

TCustomForm::TCustomForm(TComponent* owner) : TScrollingWinControl(owner) {
  StoreBounds(0, 0, 320, 240);
  StoreVisible(false);
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  SetState(csDestroying);
  if (Screen) Screen->RemoveForm(this);
  if (Application) Application->FormDestroying(this);
  DestroyHandle();
}

void TCustomForm::Create() {
  BeginFormUpdate();
  try {
    // Only a class derived from TForm has a description of its own and creation handlers;
    // TForm itself is the empty form.
    if (ClassType() != &TForm::ClassInfo) {
      formState_ |= fsCreating;
      // The loader's answer does not matter: a form without a description is still a form.
      InitResourceComponent(this, &TForm::ClassInfo);
      DoCreate();
    }
  } catch (...) {
    formState_ &= ~static_cast<uint32_t>(fsCreating);
    try {
      EndFormUpdate();
    } catch (...) {
      // The first failure is the one that is reported.
    }
    throw;
  }
  formState_ &= ~static_cast<uint32_t>(fsCreating);
  EndFormUpdate();
}

void TCustomForm::DoCreate() {
  if (OnCreate.Assigned()) OnCreate(this);
  createHandlers_.CallNotifyEvents(this);
}

void TCustomForm::SetCaption(const std::string& value) {
  if (value == caption_) return;
  caption_ = value;
  if (HandleAllocated() && WidgetSet) WidgetSet->SetCaption(Handle(), caption_);
}

void TCustomForm::EndFormUpdate() {
  if (formUpdateCount_ == 0) return;
  if (--formUpdateCount_ == 0) UpdateShowing();
}

void TCustomForm::SetVisible(bool value) {
  StoreVisible(value);
  // Held back while an update is open; the last EndFormUpdate applies it.
  if (formUpdateCount_ > 0) return;
  UpdateShowing();
}

void TCustomForm::UpdateShowing() {
  const bool shown = (formState_ & fsVisible) != 0;
  if (Visible()) {
    // A designed position keeps Left and Top, only raised to 0 when negative.
    if (position_ == TPosition::poDesigned && (Left() < 0 || Top() < 0))
      SetBounds(std::max(0, Left()), std::max(0, Top()), Width(), Height());
    HandleNeeded();
    if (!HandleAllocated()) return;
    WidgetSet->ShowWindow(Handle(), true, windowState_);
    formState_ |= fsVisible;
  } else if (shown && HandleAllocated()) {
    WidgetSet->ShowWindow(Handle(), false, windowState_);
    formState_ &= ~static_cast<uint32_t>(fsVisible);
  }
}

void TCustomForm::CreateHandle() {
  if (!WidgetSet) throw EInvalidOperation("No widget set object exists");
  TFormWindowParams params;
  params.Caption = caption_;
  params.Sizeable = borderStyle_ == TFormBorderStyle::bsSizeable ||
                    borderStyle_ == TFormBorderStyle::bsSizeToolWin;
  params.OwnedByApplication = true;
  const THandle handle = WidgetSet->CreateFormWindow(this, params);
  SetHandle(handle);
  // The window is made at the system's default place; the form's bounds follow at once,
  // before anything is shown.
  WidgetSet->SetFormBounds(handle, Left(), Top(), Width(), Height());
  Realign();
  UpdateScrollBars();
}

void TCustomForm::DestroyHandle() {
  formState_ &= ~static_cast<uint32_t>(fsVisible);
  TScrollingWinControl::DestroyHandle();
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
  const bool changed = left != Left() || top != Top() || width != Width() || height != Height();
  TScrollingWinControl::SetBounds(left, top, width, height);
  if (changed && !boundsFromWindow_ && !HasState(csLoading) && HandleAllocated() && WidgetSet)
    WidgetSet->SetFormBounds(Handle(), Left(), Top(), Width(), Height());
}

void TCustomForm::Close() {
  if (!CloseQuery()) return;
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  if (action == TCloseAction::caNone) return;
  // Closing the main form ends the application; its window stays until the program end.
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case TCloseAction::caMinimize:
      MinimizeWindow();
      break;
    case TCloseAction::caHide:
    case TCloseAction::caFree:
      // A form is never freed from inside its own window's callbacks: a freed form is
      // hidden here and destroyed by its owner.
      Hide();
      break;
    case TCloseAction::caNone:
      break;
  }
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery.Assigned()) OnCloseQuery.Code(OnCloseQuery.Data, this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose.Assigned()) OnClose.Code(OnClose.Data, this, action);
}

void TCustomForm::WSClientResized(int clientWidth, int clientHeight) {
  const bool resized = clientWidth != Width() || clientHeight != Height();
  {
    TFlagScope fromWindow(boundsFromWindow_);
    // Setting a new size realigns; the same size is aligned again all the same.
    SetBounds(Left(), Top(), clientWidth, clientHeight);
  }
  if (!resized) Realign();
}

void TCustomForm::WSMoved(int left, int top) { StoreBounds(left, top, Width(), Height()); }

void TCustomForm::WSPaint(TWSCanvas& canvas) {
  const TRect client = ClientRect();
  canvas.SetOriginAndClip({0, 0}, client);
  canvas.FillRect(client, WidgetSet ? WidgetSet->ResolveColor(color_) : color_);
  Paint(canvas);
  PaintControls(canvas);
}

void TCustomForm::Paint(TWSCanvas&) {}

void TCustomForm::WSCloseRequest() { Close(); }

void TCustomForm::WSMinimizeRequest() {
  if (Application && Application->MainForm() == this) {
    Application->Minimize();
    return;
  }
  MinimizeWindow();
}

void TCustomForm::MinimizeWindow() {
  windowState_ = TWindowState::wsMinimized;
  if (HandleAllocated() && WidgetSet) WidgetSet->ShowWindow(Handle(), true, windowState_);
}
