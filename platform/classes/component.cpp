/*
 * TComponent builds an ownership tree whose links are kept from both sides. Joining an owner
 * appends the component and binds the owner's published field of the same name. Destruction marks
 * the component csDestroying, destroys its children last first, then unbinds it and leaves its
 * owner. Renaming asks the owner to validate, then moves the field binding from the old name to
 * the new one.
 */
#include "classes/component.h"

#include <algorithm>

#include "classes/reader.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"

constinit const TClassInfo TComponent::ClassInfo = {
    .ClassName = "TComponent", .Parent = &TPersistent::ClassInfo, .UnitName = "Classes"};

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  SetState(csDestroying);
  DestroyComponents();
  if (owner_) {
    // Destroyed on its own while the owner lives: the owner's field no longer refers to it.
    SetReference(false);
    owner_->RemoveComponent(this);
  }
}

void TComponent::SetName(const std::string& name) {
  // The comparison is exact, so a change of case alone goes on, and ValidateRename lets it
  // through.
  if (name == name_) return;
  if (owner_) owner_->ValidateRename(name_, name);
  // The old field is cleared while name_ still holds the old name; setting name_ first would leave
  // it pointing here.
  SetReference(false);
  name_ = name;
  SetReference(true);
}

void TComponent::ValidateRename(const std::string& currentName, const std::string& newName) const {
  // A change of case only cannot collide; otherwise the component bearing `newName` is never
  // the one being renamed, whose name is `currentName`.
  if (SameText(currentName, newName)) return;
  if (FindComponent(newName))
    throw EComponentError(
        FormatMessage("Duplicate name: A component named \"%s\" already exists", {newName}));
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // An empty name never matches, even a component left unnamed.
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::SetReference(bool enable) {
  if (!owner_ || name_.empty()) return;
  const TPublishedField* field = FindPublishedField(owner_->ClassType(), name_);
  if (!field) return;
  if (!enable) {
    // The field is cleared only if it still refers to this component, so another component bound
    // there keeps it.
    if (field->Get(owner_) == this) field->Set(owner_, nullptr);
    return;
  }
  // Only a component of the field's class may be stored in it; any other leaves it unset.
  if (InheritsFrom(*field->FieldClass)) field->Set(owner_, this);
}

void TComponent::InsertComponent(TComponent* component) {
  component->owner_ = this;
  components_.push_back(component);
  component->SetReference(true);
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it != components_.end()) components_.erase(it);
  // owner_ is cleared even when the component was not in the list.
  component->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    components_.pop_back();
    // With owner_ null, the child's destructor skips SetReference and RemoveComponent, so it never
    // searches a list it has already left.
    last->owner_ = nullptr;
    delete last;
  }
}

void TComponent::Loaded() { ClearState(csLoading); }

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::DefineProperties(TFiler* filer) { DefineDesignPosition(filer); }

void TComponent::DefineDesignPosition(TFiler* filer) {
  filer->DefineProperty(
      "left",
      [this](TReader& reader) {
        // Left fills the high half and top the low half: left 346 and top 268 give 0x015A010C.
        const auto low16 = static_cast<uint32_t>(reader.ReadInteger()) & 0xFFFFu;
        designInfo_ =
            static_cast<int32_t>((static_cast<uint32_t>(designInfo_) & 0xFFFFu) | (low16 << 16));
      },
      designInfo_ != 0);
  filer->DefineProperty(
      "top",
      [this](TReader& reader) {
        const auto low16 = static_cast<uint32_t>(reader.ReadInteger()) & 0xFFFFu;
        designInfo_ =
            static_cast<int32_t>((static_cast<uint32_t>(designInfo_) & 0xFFFF0000u) | low16);
      },
      designInfo_ != 0);
}
