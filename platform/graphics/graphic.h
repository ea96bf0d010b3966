// TGraphic: the abstract picture content (a bitmap here) with its size, its transparency flag
// and the change and progress notifications that its owner binds.
#pragma once

#include "classes/persistent.h"
#include "rtl/exceptions.h"

class TStream;

// Failures of the graphics layer: a picture text that breaks the format's rules, and a bitmap
// that cannot be made.
PW_DECLARE_EXCEPTION(EInvalidGraphic, Exception);

class TGraphic : public TPersistent {
 public:
  TGraphic() = default;

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const = 0;
  bool Transparent() const { return transparent_; }
  // A changed flag notifies the graphic's change listener.
  virtual void SetTransparent(bool value);

  // The virtual constructor of this graphic's class: a new, empty graphic of the same class.
  virtual TGraphic* NewOfSameClass() const = 0;
  virtual void LoadFromStream(TStream& stream) = 0;

  TNotifyEvent OnChange;
  TNotifyEvent OnProgress;

  // Tells the change listener, with this graphic as the sender.
  virtual void Changed();

 protected:
  void SetTransparentFlag(bool value) { transparent_ = value; }

 private:
  bool transparent_ = false;
};
