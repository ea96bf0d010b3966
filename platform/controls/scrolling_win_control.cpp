/*
 * Publishes each bar's settings and the control's two bars as class properties, and pushes each
 * bar's state to the widget set. Each bar setter except SetIncrement brings its value into range,
 * and unless the control is loading asks the control to update both bars. UpdateScrollBars then
 * recomputes each page from the client size and hands the bar to the native window when a handle
 * exists. The control owns both bars, and each bar points back to it.
 */
#include "controls/scrolling_win_control.h"

#include <algorithm>

namespace {

TControlScrollBar* AsBar(TObject* o) { return static_cast<TControlScrollBar*>(o); }
const TControlScrollBar* AsBar(const TObject* o) {
  return static_cast<const TControlScrollBar*>(o);
}

// Writes go through the bar's own setters, so values set through these properties follow the same
// range rules and update rules.
constexpr TPropInfo kScrollBarProperties[] = {
    {.Name = "Increment",
     .Kind = TTypeKind::tkInteger,
     .GetOrd = [](const TObject* o) -> int32_t { return AsBar(o)->Increment(); },
     .SetOrd = [](TObject* o, int32_t v) { AsBar(o)->SetIncrement(v); }},
    {.Name = "Page",
     .Kind = TTypeKind::tkInteger,
     .GetOrd = [](const TObject* o) -> int32_t { return AsBar(o)->Page(); },
     .SetOrd = [](TObject* o, int32_t v) { AsBar(o)->SetPage(v); }},
    {.Name = "Range",
     .Kind = TTypeKind::tkInteger,
     .GetOrd = [](const TObject* o) -> int32_t { return AsBar(o)->Range(); },
     .SetOrd = [](TObject* o, int32_t v) { AsBar(o)->SetRange(v); }},
    {.Name = "Position",
     .Kind = TTypeKind::tkInteger,
     .GetOrd = [](const TObject* o) -> int32_t { return AsBar(o)->Position(); },
     .SetOrd = [](TObject* o, int32_t v) { AsBar(o)->SetPosition(v); }},
};

const TScrollingWinControl* AsScrolling(const TObject* o) {
  return static_cast<const TScrollingWinControl*>(o);
}

// Only getters are given; the bars are reached as objects, and their own properties are set on
// them.
constexpr TPropInfo kScrollingProperties[] = {
    {.Name = "HorzScrollBar",
     .Kind = TTypeKind::tkClass,
     .GetObject = [](const TObject* o) -> TPersistent* { return AsScrolling(o)->HorzScrollBar(); }},
    {.Name = "VertScrollBar",
     .Kind = TTypeKind::tkClass,
     .GetObject = [](const TObject* o) -> TPersistent* { return AsScrolling(o)->VertScrollBar(); }},
};

}  // namespace

constinit const TClassInfo TControlScrollBar::ClassInfo = {.ClassName = "TControlScrollBar",
                                                           .Parent = &TPersistent::ClassInfo,
                                                           .UnitName = "Forms",
                                                           .Properties = kScrollBarProperties};

constinit const TClassInfo TScrollingWinControl::ClassInfo = {.ClassName = "TScrollingWinControl",
                                                              .Parent = &TWinControl::ClassInfo,
                                                              .UnitName = "Forms",
                                                              .Properties = kScrollingProperties};

// --- TControlScrollBar ---

TControlScrollBar::TControlScrollBar(TScrollingWinControl* control, TScrollBarKind kind)
    : control_(control), kind_(kind) {}

uint16_t TControlScrollBar::ClampPage(int value) {
  // 32768 still fits the unsigned 16-bit field.
  return static_cast<uint16_t>(std::clamp(value, kMinPage, kMaxPage));
}

void TControlScrollBar::SetPage(int value) {
  const uint16_t page = ClampPage(value);
  // A value that is unchanged after clamping triggers no update: setting 0 while the page is 1
  // clamps to 1 and returns.
  if (page == page_) return;
  page_ = page;
  if (!control_->HasState(csLoading)) control_->UpdateScrollBars();
}

void TControlScrollBar::SetRange(int value) {
  value = std::max(0, value);
  if (value == range_) return;
  range_ = value;
  if (!control_->HasState(csLoading)) control_->UpdateScrollBars();
}

void TControlScrollBar::SetPosition(int value) {
  // Position stays within 0 to Range: with a Range of 500, setting 600 stores 500 and setting -5
  // stores 0.
  value = std::clamp(value, 0, std::max(0, range_));
  if (value == position_) return;
  position_ = value;
  if (!control_->HasState(csLoading)) control_->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  if (!control_->HasState(csLoading)) control_->UpdateScrollBars();
}

bool TControlScrollBar::IsScrollBarVisible() const {
  const int extent = kind_ == TScrollBarKind::sbHorizontal ? control_->Width() : control_->Height();
  const bool autoScroll = control_->AutoScroll();
  // With AutoScroll on, Visible is ignored and the outer size decides. On a control 1000 pixels
  // wide, a range of 1200 shows the horizontal bar and a range of 800 does not.
  return (visible_ && !autoScroll) || (autoScroll && range_ > 0 && range_ > extent);
}

void TControlScrollBar::Update() {
  const int client =
      kind_ == TScrollBarKind::sbHorizontal ? control_->ClientWidth() : control_->ClientHeight();
  // The page is one pixel short of the client extent, and never below the type's least value.
  page_ = ClampPage(client - 1);
  // The page is stored before this check, so it is current even when no window exists yet.
  if (!control_->HandleAllocated() || !WidgetSet) return;
  // The widget set receives range - 1 as its maximum, with a range of 0 giving 0. A range of 1200
  // and a client width of 400 give a maximum of 1199 and a page of 399.
  WidgetSet->SetScrollInfo(control_->Handle(), kind_, std::max(0, range_ - 1), page_, 0,
                           IsScrollBarVisible());
}

// --- TScrollingWinControl ---

TScrollingWinControl::TScrollingWinControl(TComponent* owner)
    : TWinControl(owner),
      horzScrollBar_(std::make_unique<TControlScrollBar>(this, TScrollBarKind::sbHorizontal)),
      vertScrollBar_(std::make_unique<TControlScrollBar>(this, TScrollBarKind::sbVertical)) {}

void TScrollingWinControl::SetAutoScroll(bool value) {
  if (value == autoScroll_) return;
  autoScroll_ = value;
  if (!HasState(csLoading)) UpdateScrollBars();
}

void TScrollingWinControl::UpdateScrollBars() {
  // While the control is being destroyed, nothing is pushed to its window.
  if (HasState(csLoading) || HasState(csDestroying)) return;
  horzScrollBar_->Update();
  vertScrollBar_->Update();
}

// Each finished alignment recomputes both pages from the client size as it now stands.
void TScrollingWinControl::AlignmentDone() { UpdateScrollBars(); }
