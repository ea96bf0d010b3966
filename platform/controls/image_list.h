// The image list: numbered entries of an image bitmap and an optional mask, which the list
// owns; change notification through TChangeLink objects and OnChange; and the reader of the
// "li" layout of its stored Bitmap property.
#pragma once

#include <cstdint>
#include <vector>

#include "classes/component.h"

class TBitmap;
class TCustomImageList;

// A registration for an image list's change notification. A link registered with a list is
// told of each change; destroying the link takes it out of the list's registrations.
class TChangeLink : public TObject {
 public:
  TChangeLink() = default;
  ~TChangeLink() override;

  TCustomImageList* Sender() const { return sender_; }
  // Called by the list; runs OnChange with the list as the sender.
  virtual void Change();

  TNotifyEvent OnChange;

 private:
  friend class TCustomImageList;
  TCustomImageList* sender_ = nullptr;
};

class TCustomImageList : public TComponent {
 public:
  explicit TCustomImageList(TComponent* owner);
  ~TCustomImageList() override;

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // A value equal to the current one changes nothing; a different one is stored and empties
  // the list.
  void SetWidth(int value);
  void SetHeight(int value);

  int Count() const { return static_cast<int>(entries_.size()); }
  // Appends an entry and takes ownership of both bitmaps (the mask may be null); answers the
  // new entry's index. A failure to append is logged, frees both bitmaps and answers -1.
  int Add(TBitmap* image, TBitmap* mask);
  // Deletes the entry at `index`, freeing its bitmaps; raises EListError outside the list.
  void Delete(int index);
  // Deletes the entries one at a time from index 0, each with its change notification.
  void Clear();
  // Makes `image` share the stored image at `index` (the bitmap assign). A null bitmap or an
  // empty list does nothing; otherwise an index outside the list raises EListError.
  void GetBitmap(int index, TBitmap* image);

  void RegisterChanges(TChangeLink* link);
  void UnRegisterChanges(TChangeLink* link);
  // Notifications are held back while an update is in progress and sent once at its end.
  void BeginUpdate();
  void EndUpdate();

  // Published, so that a description can bind it to a method of its root; called after the
  // change links.
  TNotifyEvent OnChange;

  // Fills the list from image-list data in the "li" layout, read from the stream's position.
  void ReadData(TStream& stream);
  void DefineProperties(TFiler* filer) override;

 protected:
  // Tells the registered links, in registration order, then OnChange; held back during an
  // update.
  virtual void Change();

 private:
  struct TEntry {
    TBitmap* Image;
    TBitmap* Mask;
  };

  void CheckIndex(int index) const;

  int width_ = 16;
  int height_ = 16;
  std::vector<TEntry> entries_;
  std::vector<TChangeLink*> links_;
  int updateCount_ = 0;
  bool changePending_ = false;
};

class TImageList : public TCustomImageList {
 public:
  explicit TImageList(TComponent* owner) : TCustomImageList(owner) {}

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
};
