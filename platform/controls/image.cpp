#include "controls/image.h"

#include <algorithm>

#include "graphics/bitmap.h"

namespace {

TImage* AsImage(TObject* o) { return static_cast<TImage*>(o); }
const TImage* AsImage(const TObject* o) { return static_cast<const TImage*>(o); }

constexpr TPropInfo kImageProperties[] = {
    {.Name = "OnPaint",
     .Kind = TTypeKind::tkMethod,
     .GetMethod = [](const TObject* o) -> TMethod { return AsImage(o)->OnPaint; },
     .SetMethod = [](TObject* o, TMethod v) { AsImage(o)->OnPaint = v; }},
};

}  // namespace

constinit const TClassInfo TImage::ClassInfo = {
    .ClassName = "TImage",
    .Parent = &TGraphicControl::ClassInfo,
    .UnitName = "ExtCtrls",
    .Properties = kImageProperties,
    .NewInstance = [](TComponent* owner) -> TComponent* { return new TImage(owner); }};

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
  picture_->OnChange = TMethod{&TImage::PictureChangedThunk, this};
}

TImage::~TImage() {
  // The picture frees its graphic now; the control must not hear of it any more.
  picture_->OnChange = TMethod{};
}

void TImage::SetPicture(TPersistent* value) {
  if (value != picture_.get()) picture_->Assign(value);
}

void TImage::SetStretch(bool value) {
  if (value == stretch_) return;
  stretch_ = value;
  PictureChanged(this);
}

void TImage::SetCenter(bool value) {
  if (value == center_) return;
  center_ = value;
  PictureChanged(this);
}

void TImage::SetProportional(bool value) {
  if (value == proportional_) return;
  proportional_ = value;
  PictureChanged(this);
}

void TImage::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  PictureChanged(this);
}

void TImage::SetAutoSize(bool value) {
  if (value == autoSize_) return;
  autoSize_ = value;
  PictureChanged(this);
}

void TImage::PictureChangedThunk(TObject* self, TObject* sender) {
  static_cast<TImage*>(self)->PictureChanged(sender);
}

void TImage::PictureChanged(TObject*) {
  if (autoSize_ && picture_->Width() > 0 && picture_->Height() > 0)
    SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
  Invalidate();
}

TRect TImage::DestRect() const {
  const int pw = picture_->Width();
  const int ph = picture_->Height();
  const int cw = Width();
  const int ch = Height();
  int w = pw;
  int h = ph;
  if (pw > 0 && ph > 0 && (stretch_ || (proportional_ && (pw > cw || ph > ch)))) {
    if (proportional_) {
      // The largest size of the picture's shape that fits, computed in 64 bits.
      const int64_t byWidth = static_cast<int64_t>(cw) * ph;
      const int64_t byHeight = static_cast<int64_t>(ch) * pw;
      if (byWidth <= byHeight) {
        w = cw;
        h = static_cast<int>(byWidth / pw);
      } else {
        h = ch;
        w = static_cast<int>(byHeight / ph);
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  int x = 0;
  int y = 0;
  if (center_) {
    x = (cw - w) / 2;
    y = (ch - h) / 2;
  }
  return Bounds(x, y, w, h);
}

void TImage::Paint(TWSCanvas& canvas) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(picture_->Graphic())) {
    TBitmapImage* image = bitmap->Image();
    if (image && image->Width() > 0 && image->Height() > 0) {
      // The canvas draws at natural size only; a stretched destination keeps its corner.
      const TRect dest = DestRect();
      canvas.DrawImage(dest.Left, dest.Top, *image);
    }
  }
  if (OnPaint.Assigned()) OnPaint(this);
}
