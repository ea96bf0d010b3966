// TImage: a graphic control that shows a picture.
#pragma once

#include <memory>

#include "controls/controls.h"
#include "graphics/picture.h"

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // The picture object is the control's own for its whole life; it is never replaced.
  TPicture* Picture() const { return picture_.get(); }
  // Gives the picture what `value` holds: a value other than the picture object itself is
  // assigned to it (a graphic, another picture, or null for none).
  void SetPicture(TPersistent* value);

  bool Stretch() const { return stretch_; }
  void SetStretch(bool value);
  bool Center() const { return center_; }
  void SetCenter(bool value);
  bool Proportional() const { return proportional_; }
  void SetProportional(bool value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);

  // Where the picture goes inside the control: its natural size at the top-left corner unless
  // Stretch, Proportional or Center say otherwise.
  TRect DestRect() const;

  // Draws the picture's bitmap at the destination's top-left corner, one pixel to one pixel,
  // then OnPaint when it is assigned. The control fills no background of its own.
  void Paint(TWSCanvas& canvas) override;
  TNotifyEvent OnPaint;

 private:
  static void PictureChangedThunk(TObject* self, TObject* sender);
  // Resizes the control to the picture when AutoSize is on, then asks for repainting.
  void PictureChanged(TObject* sender);

  std::unique_ptr<TPicture> picture_;
  bool stretch_ = false;
  bool center_ = false;
  bool proportional_ = false;
  bool transparent_ = true;
  bool autoSize_ = false;
};
