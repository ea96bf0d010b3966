/*
 * Keeps the process's list of forms, with no form listed twice, and the global screen pointer,
 * which starts null.
 */
#include "controls/screen.h"

#include <algorithm>

TScreen* Screen = nullptr;

constinit const TClassInfo TScreen::ClassInfo = {
    .ClassName = "TScreen", .Parent = &TComponent::ClassInfo, .UnitName = "Forms"};

void TScreen::AddForm(TCustomForm* form) {
  if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) forms_.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) {
  // Removes every occurrence of the form; a form that is not listed changes nothing.
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
}
