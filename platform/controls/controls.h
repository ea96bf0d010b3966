// The control classes: TControl (bounds, alignment, visibility, parent), TWinControl (a
// control that holds child controls and may have a window of its own) and TGraphicControl (a
// control that paints inside its parent's window).
#pragma once

#include <cstdint>
#include <vector>

#include "classes/component.h"
#include "classes/geometry.h"
#include "widgetset/widgetset.h"

enum class TAlign : int32_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
extern const TEnumTypeInfo TAlignTypeInfo;

class TWinControl;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  // A control destroyed while it still has a parent leaves the parent's list of controls.
  ~TControl() override;

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
  void SetTop(int value) { SetBounds(left_, value, width_, height_); }
  void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
  void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
  // While the control is loading, the bounds are only noted (they are applied once loading
  // ends); otherwise they are applied at once and the parent realigns an aligned control.
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  // The bounds read from a stored description, noted by the setters while loading.
  bool HasLoadedBounds() const { return hasLoadedBounds_; }
  TRect LoadedBounds() const { return loadedBounds_; }

  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }
  TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign value);
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool value);

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  // The reader's parent assignment: a windowed control as parent is taken, anything else
  // leaves the control without one.
  void SetParentComponent(TComponent* parent) override;

  // Controls store their position as the published Left and Top, so they define no "left"
  // and "top" of their own.
  void DefineProperties(TFiler* filer) override;
  void Loaded() override;

  // Draws the control; the canvas's origin is the control's top-left corner and drawing is
  // clipped to its bounds.
  virtual void Paint(TWSCanvas& canvas);
  // Asks for the window that shows this control to be repainted; nothing when there is none.
  virtual void Invalidate();

 protected:
  // Lets a subclass that overrides SetBounds store the bounds itself.
  void StoreBounds(int left, int top, int width, int height);
  void StoreVisible(bool value) { visible_ = value; }
  void RequestParentAlign();
  // A control with a native window of its own is moved by the system, which repaints what a
  // move uncovers; only a new size needs a repaint of its own.
  virtual bool OwnsWindow() const { return false; }

 private:
  friend class TWinControl;

  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  TAlign align_ = TAlign::alNone;
  bool visible_ = true;
  TWinControl* parent_ = nullptr;
  bool hasLoadedBounds_ = false;
  TRect loadedBounds_;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  // Destroys the window and detaches the child controls; it does not destroy them: their
  // owner does.
  ~TWinControl() override;

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

  bool HandleAllocated() const { return handle_ != 0; }
  // The window, made on first use; 0 for a control that has no window of its own.
  THandle Handle();
  void HandleNeeded();

  void SetBounds(int left, int top, int width, int height) override;
  void Loaded() override;

  // Places the aligned child controls, then AlignmentDone. Nothing happens while the control
  // loads (Loaded aligns once loading is over), while it is destroyed, or while it is already
  // aligning (the alignment in progress has asked for the bounds itself).
  void Realign();
  bool Aligning() const { return aligning_; }

  void Invalidate() override;

 protected:
  // Makes the native window. Only forms have windows of their own in this platform; the
  // other windowed controls paint inside their form's window, so the base makes none.
  virtual void CreateHandle() {}
  virtual void DestroyHandle();
  void SetHandle(THandle handle) { handle_ = handle; }
  bool OwnsWindow() const override { return handle_ != 0; }
  // Places the aligned child controls inside `rect`, which shrinks as each takes its side:
  // top, bottom, left and right controls in list order, then the client controls.
  virtual void AlignControls(TRect& rect);
  // Called after every alignment.
  virtual void AlignmentDone() {}
  // Paints each visible child control with its origin and clip at the child's bounds.
  void PaintControls(TWSCanvas& canvas);

 private:
  std::vector<TControl*> controls_;
  THandle handle_ = 0;
  bool aligning_ = false;
};

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner) : TControl(owner) {}

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
};
