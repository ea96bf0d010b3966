/*
 * Keeps one owned copy of an assigned graphic and forwards that copy's change and progress events
 * to the picture's listeners. The picture is bound as the handlers' self.
 */
#include "graphics/picture.h"

#include <memory>

constinit const TClassInfo TPicture::ClassInfo = {
    .ClassName = "TPicture", .Parent = &TPersistent::ClassInfo, .UnitName = "Graphics"};

TPicture::~TPicture() { delete graphic_; }

// A change of the graphic reaches the listener with the picture as sender.
void TPicture::GraphicChanged(TObject* self, TObject*) {
  auto* picture = static_cast<TPicture*>(self);
  picture->Changed();
}

void TPicture::GraphicProgress(TObject* self, TObject* sender) {
  // Progress is passed on with the graphic as sender, not the picture.
  static_cast<TPicture*>(self)->OnProgress(sender);
}

void TPicture::Changed() { OnChange(this); }

void TPicture::SetGraphic(TGraphic* value) {
  // Setting the graphic already held, or null when none is held, changes nothing and does not
  // notify.
  if (value == graphic_) return;
  std::unique_ptr<TGraphic> fresh;
  if (value != nullptr) {
    // The new graphic is freed if assigning it fails, and the picture then keeps its own.
    fresh.reset(value->NewOfSameClass());
    fresh->Assign(value);
    fresh->OnChange = TNotifyEvent{&TPicture::GraphicChanged, this};
    fresh->OnProgress = TNotifyEvent{&TPicture::GraphicProgress, this};
  }
  delete graphic_;
  graphic_ = fresh.release();
  Changed();
}

void TPicture::Assign(TPersistent* source) {
  if (source == nullptr) {
    SetGraphic(nullptr);
  } else if (auto* picture = dynamic_cast<TPicture*>(source)) {
    SetGraphic(picture->Graphic());
  } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
    SetGraphic(graphic);
  } else {
    TPersistent::Assign(source);
  }
}
