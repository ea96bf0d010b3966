/*
 * Implements control geometry, layout and repainting. The Left, Top, Width and Height setters all
 * go through SetBounds. While a control is loading, its bounds and alignment are only stored, and
 * Loaded later asks for the repaint and the parent's alignment. A TWinControl keeps a non-owning
 * list of child controls, and InsertControl and RemoveControl keep it in step with each child's
 * parent_ back-pointer. Realign guards against re-entry with aligning_, lets AlignControls carve
 * the client rectangle side by side, then calls AlignmentDone. Invalidate climbs parent by parent
 * until a control with a window handle asks the widget set to repaint.
 */
#include "controls/controls.h"

#include <algorithm>

#include "controls/flag_scope.h"

namespace {

constexpr const char* kAlignNames[] = {"alNone",  "alTop",    "alBottom", "alLeft",
                                       "alRight", "alClient", "alCustom"};

// Static casts with no check: each accessor below assumes its object is a TControl.
TControl* AsControl(TObject* o) { return static_cast<TControl*>(o); }
const TControl* AsControl(const TObject* o) { return static_cast<const TControl*>(o); }

// The published properties of every control, found by name through FindPropInfo. A stored Left or
// Width goes through SetBounds like any other change, so it is subject to the same loading rules.
constexpr TPropInfo kControlProperties[] = {
    {.Name = "Left",
     .Kind = TTypeKind::tkInteger,
     .GetOrd = [](const TObject* o) -> int32_t { return AsControl(o)->Left(); },
     .SetOrd = [](TObject* o, int32_t v) { AsControl(o)->SetLeft(v); }},
    {.Name = "Top",
     .Kind = TTypeKind::tkInteger,
     .GetOrd = [](const TObject* o) -> int32_t { return AsControl(o)->Top(); },
     .SetOrd = [](TObject* o, int32_t v) { AsControl(o)->SetTop(v); }},
    {.Name = "Width",
     .Kind = TTypeKind::tkInteger,
     .GetOrd = [](const TObject* o) -> int32_t { return AsControl(o)->Width(); },
     .SetOrd = [](TObject* o, int32_t v) { AsControl(o)->SetWidth(v); }},
    {.Name = "Height",
     .Kind = TTypeKind::tkInteger,
     .GetOrd = [](const TObject* o) -> int32_t { return AsControl(o)->Height(); },
     .SetOrd = [](TObject* o, int32_t v) { AsControl(o)->SetHeight(v); }},
    {.Name = "Align",
     .Kind = TTypeKind::tkEnumeration,
     .EnumType = &TAlignTypeInfo,
     .GetOrd = [](const TObject* o) -> int32_t {
       // The ordinal is the value's position in kAlignNames, so TAlign and that name table must
       // stay in the same order.
       return static_cast<int32_t>(AsControl(o)->Align());
     },
     .SetOrd =
         [](TObject* o, int32_t v) {
           // The reader hands over only ordinals of the type's own names.
           if (v >= 0 && v <= static_cast<int32_t>(TAlign::alCustom))
             AsControl(o)->SetAlign(static_cast<TAlign>(v));
         }},
};

}  // namespace

constinit const TEnumTypeInfo TAlignTypeInfo = {.Name = "TAlign", .Values = kAlignNames};

constinit const TClassInfo TControl::ClassInfo = {.ClassName = "TControl",
                                                  .Parent = &TComponent::ClassInfo,
                                                  .UnitName = "Controls",
                                                  .Properties = kControlProperties};

constinit const TClassInfo TWinControl::ClassInfo = {
    .ClassName = "TWinControl", .Parent = &TControl::ClassInfo, .UnitName = "Controls"};

constinit const TClassInfo TGraphicControl::ClassInfo = {
    .ClassName = "TGraphicControl", .Parent = &TControl::ClassInfo, .UnitName = "Controls"};

// --- TControl ---

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  if (parent_) parent_->RemoveControl(this);
}

void TControl::StoreBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // While loading, no repaint or realign happens here; Loaded does both once loading is over.
  if (HasState(csLoading)) {
    // Noted as read from the description; the parent aligns once loading is over.
    hasLoadedBounds_ = true;
    loadedBounds_ = Bounds(left, top, width, height);
    StoreBounds(left, top, width, height);
    return;
  }
  // Unchanged bounds return early. This also stops the cycle when AlignControls gives a control
  // the bounds it already has.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const bool resized = width != width_ || height != height_;
  StoreBounds(left, top, width, height);
  // A pure move of a control with its own window needs no repaint request. A resize, or any change
  // to a windowless control, repaints the parent's window.
  if (resized || !OwnsWindow()) Invalidate();
  RequestParentAlign();
}

void TControl::RequestParentAlign() {
  // A parent that is placing its children right now has asked for these bounds itself.
  if (parent_ && align_ != TAlign::alNone && !parent_->Aligning()) parent_->Realign();
}

void TControl::SetAlign(TAlign value) {
  if (value == align_) return;
  const TAlign old = align_;
  align_ = value;
  // While loading, only the value is kept; Loaded asks for the alignment later.
  if (HasState(csLoading)) return;
  if (parent_ && !parent_->Aligning() && (old != TAlign::alNone || value != TAlign::alNone))
    parent_->Realign();
}

void TControl::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  Invalidate();
  RequestParentAlign();
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) {
    // The old parent's window shows the control no more.
    Invalidate();
    // RemoveControl clears parent_ and realigns the old parent if the control was aligned.
    // InsertControl then sets the new back-pointer. A null parent just detaches the control.
    parent_->RemoveControl(this);
  }
  if (parent) parent->InsertControl(this);
}

void TControl::SetParentComponent(TComponent* parent) {
  if (auto* win = dynamic_cast<TWinControl*>(parent)) SetParent(win);
}

void TControl::DefineProperties(TFiler*) {}

void TControl::Loaded() {
  TComponent::Loaded();
  // Only a control with stored bounds or an alignment needs its parent repainted and realigned
  // after loading.
  if (hasLoadedBounds_ || align_ != TAlign::alNone) {
    Invalidate();
    RequestParentAlign();
  }
}

void TControl::Paint(TWSCanvas&) {}

void TControl::Invalidate() {
  // A hidden control asks for nothing, and one without a parent has no window to repaint.
  if (parent_ && visible_) parent_->Invalidate();
}

// --- TWinControl ---

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // csDestroying is set first, so HandleNeeded and Realign do nothing while the window and
  // children are torn down.
  SetState(csDestroying);
  DestroyHandle();
  // Clearing each child's parent_ keeps the child's later destructor from calling RemoveControl on
  // this object.
  for (TControl* control : controls_) control->parent_ = nullptr;
  controls_.clear();
}

void TWinControl::InsertControl(TControl* control) {
  // A control already in the list is not added twice.
  if (std::find(controls_.begin(), controls_.end(), control) != controls_.end()) return;
  controls_.push_back(control);
  control->parent_ = this;
  // A loading child does not trigger alignment; its Loaded asks for it.
  if (control->align_ != TAlign::alNone && !control->HasState(csLoading)) Realign();
  control->Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  controls_.erase(it);
  control->parent_ = nullptr;
  if (control->align_ != TAlign::alNone) Realign();
}

THandle TWinControl::Handle() {
  HandleNeeded();
  return handle_;
}

void TWinControl::HandleNeeded() {
  // No window is ever created once destruction has begun.
  if (!handle_ && !HasState(csDestroying)) CreateHandle();
}

void TWinControl::DestroyHandle() {
  if (handle_ && WidgetSet) WidgetSet->DestroyWindow(handle_);
  handle_ = 0;
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  // Compared before the base call overwrites the size, so a resized container lays out its
  // children again even when it has no alignment of its own.
  const bool resized = width != Width() || height != Height();
  TControl::SetBounds(left, top, width, height);
  if (resized) Realign();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

void TWinControl::Realign() {
  if (HasState(csDestroying) || HasState(csLoading) || aligning_) return;
  {
    // Cleared before AlignmentDone, which may ask for another alignment.
    TFlagScope aligning(aligning_);
    TRect rect = ClientRect();
    AlignControls(rect);
  }
  AlignmentDone();
}

void TWinControl::AlignControls(TRect& rect) {
  // Example: with a 200×100 client area, a top control of height 20 gets 0,0,200,20, and the
  // rect's top becomes 20. A left control of width 50 then gets 0,20,50,80, and a client control
  // fills 50,20,150,80.
  auto place = [&](TAlign align) {
    for (TControl* c : controls_) {
      if (c->align_ != align || !c->visible_) continue;
      // Each side takes the control's own extent across it and the full length along it.
      switch (align) {
        case TAlign::alTop:
          c->SetBounds(rect.Left, rect.Top, rect.Width(), c->height_);
          rect.Top += c->height_;
          break;
        case TAlign::alBottom:
          c->SetBounds(rect.Left, rect.Bottom - c->height_, rect.Width(), c->height_);
          rect.Bottom -= c->height_;
          break;
        case TAlign::alLeft:
          c->SetBounds(rect.Left, rect.Top, c->width_, rect.Height());
          rect.Left += c->width_;
          break;
        case TAlign::alRight:
          c->SetBounds(rect.Right - c->width_, rect.Top, c->width_, rect.Height());
          rect.Right -= c->width_;
          break;
        case TAlign::alClient:
          // max(0, …) keeps a client control from a negative size when the side controls overrun
          // the rect.
          c->SetBounds(rect.Left, rect.Top, std::max(0, rect.Width()), std::max(0, rect.Height()));
          break;
        case TAlign::alNone:
        case TAlign::alCustom:
          break;
      }
    }
  };
  place(TAlign::alTop);
  place(TAlign::alBottom);
  place(TAlign::alLeft);
  place(TAlign::alRight);
  place(TAlign::alClient);
}

void TWinControl::Invalidate() {
  // A control with its own window asks the widget set to repaint it directly. Otherwise the
  // request passes to the parent, as for any control.
  if (handle_) {
    if (WidgetSet) WidgetSet->Invalidate(handle_);
    return;
  }
  TControl::Invalidate();
}

void TWinControl::PaintControls(TWSCanvas& canvas) {
  for (TControl* c : controls_) {
    // Hidden controls and those with no area are skipped, so no empty or negative clip is set.
    if (!c->visible_ || c->width_ <= 0 || c->height_ <= 0) continue;
    canvas.SetOriginAndClip({c->left_, c->top_}, c->BoundsRect());
    c->Paint(canvas);
  }
}
