// TScreen: the forms of the process and the screen's resolution.
#pragma once

#include <vector>

#include "classes/component.h"

class TCustomForm;

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* owner) : TComponent(owner) {}

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  int FormCount() const { return static_cast<int>(forms_.size()); }
  TCustomForm* Forms(int index) const { return forms_.at(static_cast<size_t>(index)); }
  // Forms join when they are constructed and leave when they are destroyed.
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);

  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int value) { pixelsPerInch_ = value; }

 private:
  std::vector<TCustomForm*> forms_;
  int pixelsPerInch_ = 96;
};

// The one screen object, made by the Forms unit's initialisation and freed by its finalisation.
extern TScreen* Screen;
