/*
 * Keeps the image list's entries as raw bitmap pointers that it owns, frees them on delete and in
 * the destructor, and passes each added or deleted entry on as a change, first to the registered
 * TChangeLink objects and then to OnChange. Links and list point at each other: registering sets
 * the link's sender, unregistering or destroying the list clears it, and destroying a link
 * unregisters it. ReadData rebuilds the list from the stored "li" data through Add.
 */
#include "controls/image_list.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "classes/streams.h"
#include "graphics/bitmap.h"
#include "rtl/debug_log.h"
#include "rtl/exceptions.h"

namespace {

// Both TCustomImageList and TImageList create a TImageList through this.
TComponent* NewImageList(TComponent* owner) { return new TImageList(owner); }

constexpr TPropInfo kImageListProperties[] = {
    {.Name = "Height",
     .Kind = TTypeKind::tkInteger,
     .GetOrd = [](const TObject* o) { return static_cast<const TCustomImageList*>(o)->Height(); },
     .SetOrd = [](TObject* o, int32_t v) { static_cast<TCustomImageList*>(o)->SetHeight(v); }},
    {.Name = "Width",
     .Kind = TTypeKind::tkInteger,
     .GetOrd = [](const TObject* o) { return static_cast<const TCustomImageList*>(o)->Width(); },
     .SetOrd = [](TObject* o, int32_t v) { static_cast<TCustomImageList*>(o)->SetWidth(v); }},
    {.Name = "OnChange",
     .Kind = TTypeKind::tkMethod,
     .GetMethod = [](const TObject* o) -> TMethod {
       return static_cast<const TCustomImageList*>(o)->OnChange;
     },
     .SetMethod = [](TObject* o, TMethod v) { static_cast<TCustomImageList*>(o)->OnChange = v; }},
};

// Reads a little-endian 32-bit value; bytes missing at the stream's end read as zero.
uint32_t ReadLooseUInt32(TStream& stream) {
  uint8_t bytes[4] = {};
  stream.Read(bytes, sizeof bytes);
  // Bytes 10 00 00 00 give 16; with only 10 01 left in the stream, the other two stay 0 and the
  // value is 0x0110, that is 272.
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

constinit const TClassInfo TCustomImageList::ClassInfo = {.ClassName = "TCustomImageList",
                                                          .Parent = &TComponent::ClassInfo,
                                                          .UnitName = "ImgList",
                                                          .Properties = kImageListProperties,
                                                          .NewInstance = &NewImageList};

constinit const TClassInfo TImageList::ClassInfo = {.ClassName = "TImageList",
                                                    .Parent = &TCustomImageList::ClassInfo,
                                                    .UnitName = "Controls",
                                                    .NewInstance = &NewImageList};

// --- TChangeLink ---

TChangeLink::~TChangeLink() {
  // A list being destroyed clears sender_ first, so a link that outlives its list does not call
  // back into it.
  if (sender_) sender_->UnRegisterChanges(this);
}

void TChangeLink::Change() { OnChange(sender_); }

// --- TCustomImageList ---

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

TCustomImageList::~TCustomImageList() {
  // The links are neither told nor freed; each only loses its sender.
  for (TChangeLink* link : links_) link->sender_ = nullptr;
  for (TEntry& entry : entries_) {
    delete entry.Image;
    delete entry.Mask;
  }
}

void TCustomImageList::SetWidth(int value) {
  if (value == width_) return;
  width_ = value;
  // Any real size change empties the list, with one change notification for each deleted entry.
  Clear();
}

void TCustomImageList::SetHeight(int value) {
  if (value == height_) return;
  height_ = value;
  Clear();
}

int TCustomImageList::Add(TBitmap* image, TBitmap* mask) {
  // Both bitmaps are freed by these guards when appending fails; they are released only once the
  // entry holds them.
  std::unique_ptr<TBitmap> ownedImage(image);
  std::unique_ptr<TBitmap> ownedMask(mask);
  try {
    // A null image is refused: the mask, if any, is freed, -1 is answered and no change is sent.
    if (image == nullptr) throw EInvalidOperation("Invalid image");
    entries_.push_back({image, mask});
  } catch (const std::exception& error) {
    DebugLn(std::string("TCustomImageList.Add ") + error.what());
    return -1;
  }
  ownedImage.release();
  ownedMask.release();
  Change();
  // With three entries before the append, the new entry's index is 3.
  return Count() - 1;
}

void TCustomImageList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw EListError(FormatMessage("List index (%d) out of bounds", {std::to_string(index)}));
}

void TCustomImageList::Delete(int index) {
  CheckIndex(index);
  // The entry is copied before the erase so that its bitmaps can still be freed; the change is
  // sent only after the list is consistent again.
  const TEntry entry = entries_[static_cast<size_t>(index)];
  entries_.erase(entries_.begin() + index);
  delete entry.Image;
  delete entry.Mask;
  Change();
}

void TCustomImageList::Clear() {
  while (Count() > 0) Delete(0);
}

void TCustomImageList::GetBitmap(int index, TBitmap* image) {
  if (image == nullptr || Count() == 0) return;
  CheckIndex(index);
  image->Assign(entries_[static_cast<size_t>(index)].Image);
}

void TCustomImageList::RegisterChanges(TChangeLink* link) {
  // A null or already registered link is ignored; a link held by another list is taken from it
  // first, so a link belongs to at most one list.
  if (link == nullptr || std::find(links_.begin(), links_.end(), link) != links_.end()) return;
  if (link->sender_) link->sender_->UnRegisterChanges(link);
  link->sender_ = this;
  links_.push_back(link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* link) {
  auto it = std::find(links_.begin(), links_.end(), link);
  if (it == links_.end()) return;
  links_.erase(it);
  link->sender_ = nullptr;
}

void TCustomImageList::BeginUpdate() { ++updateCount_; }

void TCustomImageList::EndUpdate() {
  // Extra EndUpdate calls keep the count at zero; however many changes were held back, reaching
  // zero sends only one.
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0 && changePending_) Change();
}

void TCustomImageList::Change() {
  if (updateCount_ > 0) {
    changePending_ = true;
    return;
  }
  changePending_ = false;
  // A link may unregister itself while it is told, so the links are told from a copy.
  const std::vector<TChangeLink*> links = links_;
  for (TChangeLink* link : links)
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->Change();
  OnChange(this);
}

void TCustomImageList::ReadData(TStream& stream) {
  // The old entries go first, so a read that fails leaves the list empty or partly filled.
  Clear();
  char signature[2] = {};
  if (stream.Read(signature, sizeof signature) != sizeof signature || signature[0] != 'l' ||
      signature[1] != 'i')
    throw EReadError("Image list data does not begin with \"li\"");

  const uint32_t count = ReadLooseUInt32(stream);
  // The nominal size is taken as it is stored; nothing is ever allocated from it.
  const auto width = static_cast<int32_t>(ReadLooseUInt32(stream));
  const auto height = static_cast<int32_t>(ReadLooseUInt32(stream));
  // The list is already empty here, so a size that differs clears nothing more.
  SetWidth(width);
  SetHeight(height);

  // Each image consumes its size field, so a count larger than the data ends at the value's
  // end, where the next size reads as 0 and is refused as no known format.
  for (uint32_t i = 0; i < count; ++i) {
    auto bitmap = std::make_unique<TBitmap>();
    const uint32_t size = ReadLooseUInt32(stream);
    bitmap->ReadStream(stream, true, size);
    // Ownership of the bitmap passes to Add, which frees it itself if appending fails.
    Add(bitmap.release(), nullptr);
  }
}

void TCustomImageList::DefineProperties(TFiler* filer) {
  DefineDesignPosition(filer);
  // Only a reader is given for Bitmap, filling the list through ReadData; the flag passed is
  // whether the list holds any entry.
  filer->DefineBinaryProperty(
      "Bitmap", [this](TStream& s) { ReadData(s); }, Count() > 0);
}
