/*
 * Implements the transparency setter, which notifies only on a real change, and the change
 * notification.
 */
#include "graphics/graphic.h"

constinit const TClassInfo TGraphic::ClassInfo = {
    .ClassName = "TGraphic", .Parent = &TPersistent::ClassInfo, .UnitName = "Graphics"};

void TGraphic::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Changed();
}

void TGraphic::Changed() { OnChange(this); }
