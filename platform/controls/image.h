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

  // The drawing options keep their defaults: the picture is neither stretched, centred nor
  // scaled to its proportions, the control paints no background of its own, and its size
  // never follows the picture.
  bool Stretch() const { return false; }
  bool Center() const { return false; }
  bool Proportional() const { return false; }
  bool Transparent() const { return true; }
  bool AutoSize() const { return false; }

  // Where the picture goes inside the control: its natural size at the top-left corner.
  TRect DestRect() const { return Bounds(0, 0, picture_->Width(), picture_->Height()); }

  // Draws the picture's bitmap at the destination's top-left corner, one pixel to one pixel,
  // then OnPaint when it is assigned. The control fills no background of its own.
  void Paint(TWSCanvas& canvas) override;
  TNotifyEvent OnPaint;

 private:
  static void PictureChangedThunk(TObject* self, TObject* sender);
  // Asks for repainting; the control's size does not follow the picture.
  void PictureChanged();

  std::unique_ptr<TPicture> picture_;
};
