/*
 * Tests that a picture takes a bitmap as a graphic of its own that shares the bitmap's record. It
 * sends one change with itself as sender, ignores being handed its own graphic, passes on changes
 * made to its graphic, and frees the graphic when assigned null. An empty bitmap still gives a
 * graphic, and a failed assignment keeps the graphic the picture held.
 */
#include "graphics/picture.h"

#include <gtest/gtest.h>

#include "graphics/bitmap.h"
#include "graphics/xpm_test_util.h"
#include "rtl/exceptions.h"

namespace {

// Counts OnChange calls and keeps the last sender; it is the self pointer of its event, so it must
// outlive the picture.
struct Counter {
  int calls = 0;
  TObject* sender = nullptr;
  TNotifyEvent Event() {
    return TNotifyEvent{[](TObject* self, TObject* s) {
                          auto* c = reinterpret_cast<Counter*>(self);
                          ++c->calls;
                          c->sender = s;
                        },
                        reinterpret_cast<TObject*>(this)};
  }
};

// A graphic whose assignment fails, to show that the picture then keeps what it held.
class TFailingGraphic : public TGraphic {
 public:
  int Width() const override { return 1; }
  int Height() const override { return 1; }
  bool Empty() const override { return false; }
  TGraphic* NewOfSameClass() const override { return new TFailingGraphic; }
  void LoadFromStream(TStream&) override {}
  // Every assignment into this graphic throws EConvertError.
  void Assign(TPersistent*) override { throw EConvertError("cannot assign"); }
};

// A three-by-two picture of one colour.
const std::string kRed = xpm_test::Lines({"/* XPM */", "static char *x[] = {", "\"3 2 1 1\",",
                                          "\"r c #FF0000\",", "\"rrr\",", "\"rrr\"}"});

}  // namespace

TEST(Picture, GraphicSetterTakesAGraphicOfItsOwnThatSharesTheRecord) {
  TBitmap stored;
  xpm_test::Decode(kRed, stored);
  TPicture picture;
  Counter changes;
  picture.OnChange = changes.Event();

  // The picture's bitmap is a distinct object but holds stored's record, raising the count to 2.
  picture.Assign(&stored);
  auto* own = dynamic_cast<TBitmap*>(picture.Graphic());
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, &stored);
  EXPECT_EQ(own->Image(), stored.Image());
  EXPECT_EQ(stored.Image()->RefCount(), 2);
  EXPECT_EQ(picture.Width(), 3);
  EXPECT_EQ(picture.Height(), 2);
  EXPECT_EQ(changes.calls, 1);
  EXPECT_EQ(changes.sender, &picture);

  // The same graphic changes nothing; a change of the graphic reaches the picture's listener.
  picture.SetGraphic(picture.Graphic());
  EXPECT_EQ(changes.calls, 1);
  // A change made on the picture's own bitmap reaches the picture's OnChange.
  own->SetTransparent(true);
  EXPECT_EQ(changes.calls, 2);

  // Another picture assigned from this one shares the record too; null frees the graphic.
  TPicture other;
  other.Assign(&picture);
  // Three holders now: stored, picture's bitmap and other's bitmap.
  EXPECT_EQ(stored.Image()->RefCount(), 3);
  EXPECT_TRUE(other.Graphic()->Transparent());
  other.Assign(nullptr);
  EXPECT_EQ(other.Graphic(), nullptr);
  EXPECT_EQ(stored.Image()->RefCount(), 2);
}

TEST(Picture, AnEmptyBitmapGivesAnEmptyGraphicNotNone) {
  TBitmap empty;
  TPicture picture;
  picture.Assign(&empty);
  ASSERT_NE(picture.Graphic(), nullptr);
  EXPECT_TRUE(picture.Graphic()->Empty());
  EXPECT_EQ(picture.Width(), 0);
}

TEST(Picture, FailedAssignKeepsTheGraphicHeld) {
  TBitmap stored;
  xpm_test::Decode(kRed, stored);
  TPicture picture;
  picture.Assign(&stored);
  TGraphic* held = picture.Graphic();
  Counter changes;
  picture.OnChange = changes.Event();
  TFailingGraphic failing;
  // Copying into a TFailingGraphic throws, so the held graphic, the change count of 0 and the
  // count of 2 on the record all remain.
  EXPECT_THROW(picture.SetGraphic(&failing), EConvertError);
  EXPECT_EQ(picture.Graphic(), held);
  EXPECT_EQ(changes.calls, 0);
  EXPECT_EQ(stored.Image()->RefCount(), 2);
}
