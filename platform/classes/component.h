// TComponent: ownership (an owner keeps its components in creation order and destroys them,
// last first), names with the owner's field binding, the loading states and the designer
// position ("left"/"top") that a component stores beside its published properties.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classes/persistent.h"

enum TComponentStateFlag : uint32_t {
  csLoading = 1u << 0,
  csReading = 1u << 1,
  csDestroying = 1u << 3,
};

class TComponent : public TPersistent {
 public:
  // The empty construction: joins `owner`'s components as the last one.
  explicit TComponent(TComponent* owner);
  // Destroys the owned components, last first, each taken out of the list before it goes;
  // a component destroyed while its owner lives leaves its owner's list and clears the
  // owner's field of its name.
  ~TComponent() override;

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // The second construction step, run once the complete object exists (the C++ constructor
  // cannot see the derived class's tables). Components that read stored state do it here.
  virtual void Create() {}

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  // Renames the component: an equal name changes nothing; the owner refuses a name that
  // another of its components bears ("Duplicate name: ..."); the owner's field of the old
  // name is cleared and that of the new name set to this component.
  void SetName(const std::string& name);

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
  // The owned component whose name equals `name` without regard to ASCII case, or null.
  TComponent* FindComponent(std::string_view name) const;

  uint32_t ComponentState() const { return state_; }
  bool HasState(TComponentStateFlag flag) const { return (state_ & flag) != 0; }
  void SetState(TComponentStateFlag flag) { state_ |= flag; }
  void ClearState(TComponentStateFlag flag) { state_ &= ~static_cast<uint32_t>(flag); }

  int32_t DesignInfo() const { return designInfo_; }

  // Called after a stored description has been read in full; leaves the loading state.
  virtual void Loaded();
  // The reader gives a created child its parent: controls take it, other components ignore it.
  virtual void SetParentComponent(TComponent* parent);

  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // Destroys every owned component, last first.
  void DestroyComponents();

  void DefineProperties(TFiler* filer) override;

 protected:
  // Checks that one of this component's own, now named `currentName`, may be renamed
  // `newName`: no other of them may bear it.
  void ValidateRename(const std::string& currentName, const std::string& newName) const;
  // Binds (or clears) the owner's published field that bears this component's name.
  void SetReference(bool enable);
  // The designer position stored as "left" and "top" (high and low 16 bits of DesignInfo).
  void DefineDesignPosition(TFiler* filer);

 private:
  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
  uint32_t state_ = 0;
  int32_t designInfo_ = 0;
};
