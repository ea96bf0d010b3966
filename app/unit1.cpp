#include "unit1.h"

#include <memory>
#include <span>

#include "form1_description.h"
#include "graphics/bitmap.h"
#include "resources/lresources.h"

TForm1* Form1 = nullptr;

namespace {

TForm1* AsForm1(TObject* o) { return static_cast<TForm1*>(o); }
const TForm1* AsForm1(const TObject* o) { return static_cast<const TForm1*>(o); }

constexpr TPublishedField kForm1Fields[] = {
    {.Name = "Image1",
     .FieldClass = &TImage::ClassInfo,
     .Set = [](TObject* self,
               TComponent* value) { AsForm1(self)->Image1 = static_cast<TImage*>(value); },
     .Get = [](const TObject* self) -> TComponent* { return AsForm1(self)->Image1; }},
    {.Name = "ImageList1",
     .FieldClass = &TImageList::ClassInfo,
     .Set = [](TObject* self,
               TComponent* value) { AsForm1(self)->ImageList1 = static_cast<TImageList*>(value); },
     .Get = [](const TObject* self) -> TComponent* { return AsForm1(self)->ImageList1; }},
};

constexpr TPublishedMethod kForm1Methods[] = {
    {.Name = "FormCreate",
     .Code = [](TObject* self, TObject* sender) { AsForm1(self)->FormCreate(sender); }},
    {.Name = "Image1Paint",
     .Code = [](TObject* self, TObject* sender) { AsForm1(self)->Image1Paint(sender); }},
};

constexpr const TClassInfo* kForm1FieldClasses[] = {&TImage::ClassInfo, &TImageList::ClassInfo};

void Unit1Init() {
  LResources->Add(
      "TForm1", "FORMDATA",
      std::span<const std::string_view>(Form1DescriptionPieces, Form1DescriptionPieceCount));
}

}  // namespace

constinit const TClassInfo TForm1::ClassInfo = {
    .ClassName = "TForm1",
    .Parent = &TForm::ClassInfo,
    .UnitName = "Unit1",
    .Fields = kForm1Fields,
    .Methods = kForm1Methods,
    .FieldClassTable = kForm1FieldClasses,
    .NewInstance = [](TComponent* owner) -> TComponent* { return new TForm1(owner); }};

void TForm1::FormCreate(TObject*) {
  // The description always makes both components; a form built without them has nothing to
  // hand over.
  if (!Image1 || !ImageList1) return;
  // The temporary bitmap shares the list's image and is released on every path; the picture
  // keeps a bitmap of its own that shares the same image.
  auto bitmap = std::make_unique<TBitmap>();
  ImageList1->GetBitmap(0, bitmap.get());
  Image1->SetPicture(bitmap.get());
}

void TForm1::Image1Paint(TObject*) {}

const TUnitEntry Unit1Unit = {"Unit1", Unit1Init, nullptr};
