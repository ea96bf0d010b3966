// Unit1: the main form class TForm1 and the registration of its stored description.
#pragma once

#include "controls/forms.h"
#include "controls/image.h"
#include "controls/image_list.h"
#include "rtl/system.h"

class TForm1 : public TForm {
 public:
  using TForm::TForm;

  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }

  // Bound by name while the description is read; the form owns both components.
  TImage* Image1 = nullptr;
  TImageList* ImageList1 = nullptr;

  // The creation handler: hands image 0 of ImageList1 to Image1's picture.
  void FormCreate(TObject* Sender);
  // Bound to no event; it never runs.
  void Image1Paint(TObject* Sender);
};

// The main form, set by CreateForm before the form's construction step runs.
extern TForm1* Form1;

// The unit's initialisation registers the description of TForm1 under "FORMDATA".
extern const TUnitEntry Unit1Unit;
