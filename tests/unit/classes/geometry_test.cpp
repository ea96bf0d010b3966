// Rectangle arithmetic that both bindings clip their drawing with: overlaps, empty results and
// sums at the edges of the int range (the sanitizer build catches an overflow).
#include "classes/geometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Each case is checked with its arguments both ways round, so neither function may depend on
// order. Right and bottom are exclusive: rectangles that only touch share no pixel and give the
// empty TRect{}, like rectangles that are apart.
TEST(GeometryTest, IntersectAndUnion) {
  struct Case {
    const char* what;
    TRect a, b, intersection, both;
  };
  const Case cases[] = {
      {"overlapping", {0, 0, 10, 10}, {5, 2, 20, 8}, {5, 2, 10, 8}, {0, 0, 20, 10}},
      {"one inside the other", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, {0, 0, 10, 10}},
      {"touching edges", {0, 0, 10, 10}, {10, 0, 20, 10}, {}, {0, 0, 20, 10}},
      {"apart", {0, 0, 10, 10}, {30, 30, 40, 40}, {}, {0, 0, 40, 40}},
      {"one empty", {5, 5, 5, 9}, {0, 0, 10, 10}, {}, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Intersect(c.a, c.b), c.intersection);
    EXPECT_EQ(Intersect(c.b, c.a), c.intersection);
    EXPECT_EQ(Union(c.a, c.b), c.both);
    EXPECT_EQ(Union(c.b, c.a), c.both);
  }
}

// The pushed cases would overflow int if the offset were simply added, since 100 + INT_MAX does
// not fit; the expected results are empty rectangles at the clip's far corner {50, 40, 50, 40} or
// at its origin.
TEST(GeometryTest, MoveAndClipStaysInsideTheClipWithoutOverflow) {
  const TRect clip{0, 0, 50, 40};
  struct Case {
    const char* what;
    TRect rect;
    TPoint offset;
    TRect expected;
  };
  const Case cases[] = {
      {"inside", {0, 0, 10, 10}, {5, 5}, {5, 5, 15, 15}},
      {"cut on the right and bottom", {0, 0, 100, 100}, {20, 30}, {20, 30, 50, 40}},
      {"cut on the left and top", {0, 0, 10, 10}, {-4, -6}, {0, 0, 6, 4}},
      {"pushed past INT_MAX", {0, 0, 100, 100}, {INT_MAX, INT_MAX}, {50, 40, 50, 40}},
      {"pushed past INT_MIN", {-100, -100, 0, 0}, {INT_MIN, INT_MIN}, {0, 0, 0, 0}},
      {"the widest rectangle", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, 0}, clip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TRect r = MoveAndClip(c.rect, c.offset, clip);
    EXPECT_EQ(r, c.expected);
    // Whatever the input, the result lies inside the clip; an empty result such as {50, 40, 50,
    // 40} intersects to the zero TRect{}, hence the switch.
    EXPECT_EQ(Intersect(r, clip), r.IsEmpty() ? TRect{} : r);
  }
}

}  // namespace
