// TPicture: holds at most one graphic, which it owns, and tells its owner when it changes.
#pragma once

#include "graphics/graphic.h"

class TPicture : public TPersistent {
 public:
  TPicture() = default;
  ~TPicture() override;

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  TGraphic* Graphic() const { return graphic_; }
  // Takes a graphic of its own like `value` (a new graphic of the value's class, assigned
  // from it) in place of the one it holds, then notifies. The same graphic changes nothing;
  // null frees the graphic held. When making or assigning the new graphic fails, the picture
  // keeps what it held.
  void SetGraphic(TGraphic* value);

  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }

  // From a picture (its graphic), a graphic, or null (no graphic).
  void Assign(TPersistent* source) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnProgress;

 protected:
  // Tells the change listener, with the picture as the sender.
  virtual void Changed();

 private:
  static void GraphicChanged(TObject* self, TObject* sender);
  static void GraphicProgress(TObject* self, TObject* sender);

  TGraphic* graphic_ = nullptr;
};
