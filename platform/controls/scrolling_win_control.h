// The scrolling windowed control and the settings of its two scroll bars.
#pragma once

#include <cstdint>
#include <memory>

#include "classes/persistent.h"
#include "controls/controls.h"

class TScrollingWinControl;

// The settings of one scroll bar of a scrolling control. Page is of the subrange type
// TScrollBarInc (1 to 32768), kept in 16 bits.
class TControlScrollBar : public TPersistent {
 public:
  TControlScrollBar(TScrollingWinControl* control, TScrollBarKind kind);

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  static constexpr int kMinPage = 1;
  static constexpr int kMaxPage = 32768;

  TScrollBarKind Kind() const { return kind_; }
  int Page() const { return page_; }
  // While the control loads the value is only stored; otherwise the scroll bars are updated
  // too. Values outside TScrollBarInc are brought to its nearest end, since the 16-bit field
  // cannot keep them.
  void SetPage(int value);
  int Range() const { return range_; }
  void SetRange(int value);
  int Position() const { return position_; }
  void SetPosition(int value);
  int Increment() const { return increment_; }
  void SetIncrement(int value) { increment_ = value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value);

  // Whether the bar shows: (visible and no automatic scrolling) or (automatic scrolling and a
  // range beyond the control's extent in this direction).
  bool IsScrollBarVisible() const;
  // Recomputes the page from the control's client size and hands the bar to the window.
  void Update();

 private:
  static uint16_t ClampPage(int value);

  TScrollingWinControl* control_;
  TScrollBarKind kind_;
  uint16_t page_ = 80;
  int range_ = 0;
  int position_ = 0;
  int increment_ = 8;
  bool visible_ = false;
};

class TScrollingWinControl : public TWinControl {
 public:
  explicit TScrollingWinControl(TComponent* owner);

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  TControlScrollBar* HorzScrollBar() const { return horzScrollBar_.get(); }
  TControlScrollBar* VertScrollBar() const { return vertScrollBar_.get(); }
  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool value);

  // Updates both scroll bars; held back while the control loads.
  void UpdateScrollBars();

 protected:
  void AlignmentDone() override;

 private:
  std::unique_ptr<TControlScrollBar> horzScrollBar_;
  std::unique_ptr<TControlScrollBar> vertScrollBar_;
  bool autoScroll_ = false;
};
