// TForm1 built from the program's own description, and its creation handler.
#include "unit1.h"

#include <gtest/gtest.h>

#include <memory>

#include "graphics/bitmap.h"
#include "recording/platform_fixture.h"

namespace {

// Each test starts and ends with the global Form1 cleared, so an assertion on it can only pass
// through what that test itself created.
class Form1Test : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Form1 = nullptr;
  }
  void TearDown() override {
    PlatformTest::TearDown();
    Form1 = nullptr;
  }

  // A bitmap of the given size, its pixels zero.
  static TBitmap* Solid(int width, int height) {
    auto* bitmap = new TBitmap;
    // make_unique of an array value-initializes, which is what leaves the pixels zero; width *
    // height is computed in int, e.g. 4 x 3 gives 12 words.
    bitmap->Image()->SetPixels(width, height,
                               std::make_unique<uint32_t[]>(static_cast<size_t>(width * height)));
    return bitmap;
  }

  // The image record that the list's image 0 refers to.
  static TBitmapImage* StoredImage(TImageList* list) {
    // probe ends with this function, so callers may only compare the returned pointer, as both
    // tests do.
    TBitmap probe;
    list->GetBitmap(0, &probe);
    return probe.Image();
  }
};

TEST_F(Form1Test, TheDescriptionBuildsTheMainFormAndFormCreateSharesThePicture) {
  // Unit1's initialization runs before CreateForm, in the order the program's own unit table
  // gives, with Unit1 last.
  Unit1Unit.Initialization();
  Application->CreateForm(TForm1::ClassInfo, Form1);
  ASSERT_NE(Form1, nullptr);
  EXPECT_EQ(Application->MainForm(), Form1);
  EXPECT_EQ(Form1->Name(), "Form1");
  EXPECT_EQ(Form1->Caption(), "Form1");
  // Bounds takes left, top, width and height; the same four values reach the widget set once, in
  // the SetFormBounds call checked below.
  EXPECT_EQ(Form1->BoundsRect(), Bounds(346, 268, 470, 300));
  EXPECT_EQ(Form1->OnCreate.Data, Form1);
  EXPECT_EQ(PublishedMethodName(&TForm1::ClassInfo, Form1->OnCreate.Code), "FormCreate");

  ASSERT_EQ(Form1->ComponentCount(), 2);
  ASSERT_NE(Form1->Image1, nullptr);
  ASSERT_NE(Form1->ImageList1, nullptr);
  EXPECT_EQ(Form1->Components(0), Form1->Image1);
  EXPECT_EQ(Form1->Components(1), Form1->ImageList1);
  EXPECT_EQ(Form1->Image1->Parent(), Form1);
  EXPECT_EQ(Form1->Image1->BoundsRect(), Bounds(0, 0, 470, 300));
  EXPECT_FALSE(Form1->Image1->OnPaint.Assigned());
  // 5767248 is 88 * 65536 + 80: the design position packed as in the reader's tests, left 88 in
  // the high half and top 80 in the low.
  EXPECT_EQ(Form1->ImageList1->DesignInfo(), 5767248);

  // The picture holds a bitmap of its own that shares the list's stored image.
  auto* shown = dynamic_cast<TBitmap*>(Form1->Image1->Picture()->Graphic());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Width(), 1280);
  EXPECT_EQ(shown->Height(), 1024);
  EXPECT_EQ(shown->Image(), StoredImage(Form1->ImageList1));
  // The list's bitmap and the picture's: the temporary bitmap is gone.
  EXPECT_EQ(shown->Image()->RefCount(), 2);

  EXPECT_EQ(ws->CallsStartingWith("SetFormBounds"),
            std::vector<std::string>{"SetFormBounds(1,346,268,470,300)"});
  // Pages 469 and 299 are the description's scroll-bar pages, one less than the width 470 and
  // height 300; the pair reaches the widget set twice.
  EXPECT_EQ(ws->CallsStartingWith("SetScrollInfo"),
            (std::vector<std::string>{
                "SetScrollInfo(1,horz,0,469,0,hidden)", "SetScrollInfo(1,vert,0,299,0,hidden)",
                "SetScrollInfo(1,horz,0,469,0,hidden)", "SetScrollInfo(1,vert,0,299,0,hidden)"}));
}

// FormCreate needs both fields: with neither it adds nothing, and with only Image1 the picture
// stays without a graphic.
TEST_F(Form1Test, FormCreateWithoutItsComponentsDoesNothing) {
  auto* form = new TForm1(Application);
  form->FormCreate(form);
  EXPECT_EQ(form->ComponentCount(), 0);
  form->Image1 = new TImage(form);
  form->FormCreate(form);
  EXPECT_EQ(form->Image1->Picture()->Graphic(), nullptr);
}

TEST_F(Form1Test, OnlyImage0ReachesTheImageAndAnEmptyListGivesAnEmptyBitmap) {
  auto* form = new TForm1(Application);
  form->Image1 = new TImage(form);
  form->ImageList1 = new TImageList(form);
  form->FormCreate(form);
  auto* empty = dynamic_cast<TBitmap*>(form->Image1->Picture()->Graphic());
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->Empty());

  form->ImageList1->Add(Solid(4, 3), nullptr);
  form->ImageList1->Add(Solid(7, 7), nullptr);
  // A second FormCreate replaces the picture's graphic; only image 0, the 4 x 3 one, reaches it
  // while the list keeps both.
  form->FormCreate(form);
  auto* shown = dynamic_cast<TBitmap*>(form->Image1->Picture()->Graphic());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Image(), StoredImage(form->ImageList1));
  EXPECT_EQ(shown->Width(), 4);
  EXPECT_EQ(form->ImageList1->Count(), 2);
}

}  // namespace
