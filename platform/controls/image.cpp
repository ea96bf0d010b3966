/*
 * Owns a picture whose change notifications reach the control through a static thunk that receives
 * the control as its data, so any change of the picture repaints it. Painting draws only a bitmap
 * graphic, then runs OnPaint.
 */
#include "controls/image.h"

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
  // The control itself goes in as the method's data pointer; PictureChangedThunk casts it back to
  // reach PictureChanged.
  picture_->OnChange = TMethod{&TImage::PictureChangedThunk, this};
}

TImage::~TImage() {
  // The picture frees its graphic now; the control must not hear of it any more.
  picture_->OnChange = TMethod{};
}

void TImage::SetPicture(TPersistent* value) {
  // Assigning the picture to itself is skipped.
  if (value != picture_.get()) picture_->Assign(value);
}

void TImage::PictureChangedThunk(TObject* self, TObject*) {
  static_cast<TImage*>(self)->PictureChanged();
}

void TImage::PictureChanged() { Invalidate(); }

void TImage::Paint(TWSCanvas& canvas) {
  // A graphic that is not a TBitmap, or a bitmap without an image or with zero width or height,
  // draws nothing, but OnPaint still runs.
  if (auto* bitmap = dynamic_cast<TBitmap*>(picture_->Graphic())) {
    TBitmapImage* image = bitmap->Image();
    if (image && image->Width() > 0 && image->Height() > 0) {
      const TRect dest = DestRect();
      canvas.DrawImage(dest.Left, dest.Top, *image);
    }
  }
  if (OnPaint.Assigned()) OnPaint(this);
}
