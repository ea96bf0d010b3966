/*
 * Tests how the image list reads its "li" stored data, hands out its bitmaps, tells registered
 * links and OnChange about changes, declares its stored and published properties, and logs its
 * read failures. U32 and Value build a stored value byte by byte. Read feeds a value to ReadData
 * through a memory stream, and ReadFailure turns any Exception thrown on the way into a "Class:
 * message" string so the failure cases can be compared as text.
 */
#include "controls/image_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "classes/streams.h"
#include "graphics/bitmap.h"
#include "graphics/xpm_test_util.h"
#include "rtl/debug_log.h"
#include "rtl/exceptions.h"
#include "rtl/system.h"

using xpm_test::Lines;

namespace {

// Four bytes, least significant first; 0x0201 gives 01 02 00 00.
std::string U32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

// Image-list data in the "li" layout: count, nominal size, then each image's size and bytes.
std::string Value(uint32_t count, uint32_t width, uint32_t height,
                  const std::vector<std::string>& images) {
  // The header is 14 bytes (2 of signature and three 4-byte fields), and each image then takes a
  // 4-byte size plus its bytes; one image of 4099394 bytes makes 14 + 4 + 4099394 = 4099412.
  std::string value = "li" + U32(count) + U32(width) + U32(height);
  for (const std::string& image : images) value += U32(static_cast<uint32_t>(image.size())) + image;
  return value;
}

// A 3 x 2 image of one colour, so six pixels; kGreen below is a single pixel.
const std::string kBlue = Lines({"/* XPM */", "static char *x[] = {", "\"3 2 1 1\",",
                                 "\"b c #0000FF\",", "\"bbb\",", "\"bbb\"}"});
const std::string kGreen =
    Lines({"/* XPM */", "static char *x[] = {", "\"1 1 1 1\",", "\"g c #00FF00\",", "\"g\"}"});

void Read(TCustomImageList& list, const std::string& value) {
  TMemoryStream stream;
  stream.LoadFromBytes(value);
  list.ReadData(stream);
}

// Only exceptions derived from Exception are caught; anything else still ends the test.
std::string ReadFailure(TCustomImageList& list, const std::string& value) {
  try {
    Read(list, value);
  } catch (const Exception& e) {
    return std::string(e.ClassName()) + ": " + e.Message();
  }
  return "no exception";
}

struct Log {
  std::vector<std::string> events;
  static TNotifyEvent Event(Log* log, void (*code)(TObject*, TObject*)) {
    return TNotifyEvent{code, reinterpret_cast<TObject*>(log)};
  }
};

// Records what a component's DefineProperties declares.
class TRecordingFiler : public TFiler {
 public:
  // Records each declared name with "+" when the component says it has data and "-" when not.
  void DefineProperty(std::string_view name, const std::function<void(TReader&)>&,
                      bool hasData) override {
    names.push_back(std::string(name) + (hasData ? "+" : "-"));
  }
  // Keeps the reader so the test can later feed it a stream as the loader would.
  void DefineBinaryProperty(std::string_view name, const std::function<void(TStream&)>& read,
                            bool hasData) override {
    names.push_back(std::string(name) + (hasData ? "+" : "-"));
    binary = read;
  }
  std::vector<std::string> names;
  std::function<void(TStream&)> binary;
};

}  // namespace

// The nominal 16 or 32 becomes the list's Width and Height, while the fetched bitmap keeps the
// picture's own 1280 x 1024 and all of its source bytes.
TEST(ImageListData, ThePicturesValueGivesOneWholeEntry) {
  const std::string picture = xpm_test::ReadFile(xpm_test::PicturePath());
  ASSERT_EQ(picture.size(), 4099394u);
  for (uint32_t nominal : {16u, 32u}) {
    TImageList list(nullptr);
    const std::string value = Value(1, nominal, nominal, {picture});
    ASSERT_EQ(value.size(), 4099412u);
    Read(list, value);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Width(), static_cast<int>(nominal));
    EXPECT_EQ(list.Height(), static_cast<int>(nominal));
    TBitmap fetched;
    list.GetBitmap(0, &fetched);
    EXPECT_EQ(fetched.Width(), 1280);
    EXPECT_EQ(fetched.Height(), 1024);
    EXPECT_EQ(fetched.Image()->SourceBytes().size(), picture.size());
  }
}

TEST(ImageListData, ReadsEachImageAndIgnoresWhatFollows) {
  TImageList list(nullptr);
  // The bytes after the declared images are never read, so they raise nothing.
  Read(list, Value(2, 16, 16, {kBlue, kGreen}) + "trailing bytes");
  ASSERT_EQ(list.Count(), 2);
  TBitmap image;
  list.GetBitmap(1, &image);
  EXPECT_EQ(image.Width(), 1);
  // The green pixel reads back with full alpha in the top byte.
  EXPECT_EQ(image.Image()->Pixels()[0], 0xFF00FF00u);
  list.GetBitmap(0, &image);
  EXPECT_EQ(image.Width(), 3);

  // Reading again frees what the list held first.
  Read(list, Value(1, 16, 16, {kGreen}));
  EXPECT_EQ(list.Count(), 1);
  // A count of 0 gives an empty list.
  Read(list, Value(0, 16, 16, {}));
  EXPECT_EQ(list.Count(), 0);
}

TEST(ImageListData, FailsAsTheLayoutRequires) {
  const std::string invalidSize =
      "EInOutError: TBitmap.ReadStream: Invalid size of bitmap stream (bmp,xpm,ico,cur)";
  const std::string invalidFormat =
      "EInOutError: TBitmap.ReadStream: Invalid bitmap format (bmp,xpm,ico)";
  struct Case {
    const char* name;
    std::string value;
    std::string failure;
    int countAfter;
  };
  std::string oneTooLarge = Value(1, 16, 16, {kBlue});
  // Offset 14 is the first image's size field, so this claims one byte more than the value holds.
  oneTooLarge.replace(14, 4, U32(static_cast<uint32_t>(kBlue.size() + 1)));
  // Where countAfter is 1, the first image is kept before reading the next one fails.
  const Case cases[] = {
      {"size one byte beyond the value", oneTooLarge, invalidSize, 0},
      {"count of 2 with one image", Value(2, 16, 16, {kBlue}), invalidFormat, 1},
      {"size field of 0", Value(1, 16, 16, {""}), invalidFormat, 0},
      {"huge count past the end", Value(0xFFFFFFFFu, 16, 16, {kGreen}), invalidFormat, 1},
      {"value ends inside the count", "li\x01", invalidFormat, 0},
      {"upper-case signature", "LI" + Value(1, 16, 16, {kBlue}).substr(2),
       "EReadError: Image list data does not begin with \"li\"", 0},
      {"one byte", "l", "EReadError: Image list data does not begin with \"li\"", 0},
      {"broken image", Value(1, 16, 16, {kGreen.substr(0, kGreen.size() - 4)}),
       "EInvalidGraphic: Unexpected end of xpm stream", 0},
  };
  for (const Case& c : cases) {
    TImageList list(nullptr);
    EXPECT_EQ(ReadFailure(list, c.value), c.failure) << c.name;
    EXPECT_EQ(list.Count(), c.countAfter) << c.name;
  }
}

TEST(ImageListData, MissingBytesOfTheHeaderReadAsZero) {
  TImageList list(nullptr);
  // The count is 0, the width 0x0201 and the height missing entirely.
  Read(list, std::string("li\0\0\0\0\x01\x02", 8));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Width(), 0x0201);
  EXPECT_EQ(list.Height(), 0);
  // Nominal sizes above 2^31 are stored as the signed values they make.
  Read(list, Value(0, 0xFFFFFFFFu, 0x80000000u, {}));
  // 0xFFFFFFFF reads as -1 and 0x80000000 as INT32_MIN.
  EXPECT_EQ(list.Width(), -1);
  EXPECT_EQ(list.Height(), INT32_MIN);
}

TEST(ImageList, GetBitmapSharesTheStoredRecord) {
  TImageList list(nullptr);
  Read(list, Value(1, 16, 16, {kBlue}));
  auto* temporary = new TBitmap;
  list.GetBitmap(0, temporary);
  TBitmapImage* record = temporary->Image();
  // Two holders: the list's stored entry and the temporary bitmap.
  EXPECT_EQ(record->RefCount(), 2);
  TBitmap again;
  list.GetBitmap(0, &again);
  EXPECT_EQ(again.Image(), record);
  delete temporary;
  // Still two after the delete, because the list and again now hold the record.
  EXPECT_EQ(record->RefCount(), 2);
  EXPECT_EQ(again.Width(), 3);
  // Index 5 is the last of the 3 x 2 pixels.
  EXPECT_EQ(again.Image()->Pixels()[5], 0xFF0000FFu);

  // The list holds one image, so index 1 is past the end and the message names it.
  try {
    list.GetBitmap(1, &again);
    ADD_FAILURE() << "no exception";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index (1) out of bounds");
  }
  EXPECT_THROW(list.GetBitmap(-1, &again), EListError);
  // A nil bitmap, or an empty list, is checked before the index.
  list.GetBitmap(5, nullptr);
  TImageList empty(nullptr);
  TBitmap untouched;
  TBitmapImage* own = untouched.Image();
  empty.GetBitmap(7, &untouched);
  EXPECT_EQ(untouched.Image(), own);
}

TEST(ImageList, NotifiesLinksInOrderThenOnChangeAndHoldsBackDuringAnUpdate) {
  // The lambdas capture nothing so they convert to plain functions, and they reach the log through
  // this static pointer, which is cleared at the end.
  static std::vector<std::string>* events = nullptr;
  std::vector<std::string> log;
  events = &log;
  TImageList list(nullptr);
  TChangeLink first, second;
  first.OnChange = TNotifyEvent{[](TObject*, TObject*) { events->push_back("first"); }, nullptr};
  second.OnChange = TNotifyEvent{[](TObject*, TObject*) { events->push_back("second"); }, nullptr};
  list.OnChange = TNotifyEvent{[](TObject*, TObject*) { events->push_back("list"); }, nullptr};
  list.RegisterChanges(&first);
  list.RegisterChanges(&second);
  EXPECT_EQ(first.Sender(), &list);

  // Links hear of the change in the order they registered, and OnChange comes after them.
  EXPECT_EQ(list.Add(new TBitmap, nullptr), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "list"}));

  log.clear();
  // Two Adds inside the update give only one round of notices, sent at EndUpdate.
  list.BeginUpdate();
  list.Add(new TBitmap, new TBitmap);
  list.Add(new TBitmap, nullptr);
  EXPECT_TRUE(log.empty());
  list.EndUpdate();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "list"}));

  // An unchanged width changes nothing; a changed one empties the list, one deletion at a
  // time, each notified.
  log.clear();
  list.SetWidth(16);
  EXPECT_TRUE(log.empty());
  {
    TChangeLink gone;
    list.RegisterChanges(&gone);
  }
  list.UnRegisterChanges(&first);
  // The list holds three images here, so emptying it gives three rounds; first is unregistered,
  // and no notice from the link that left scope shows up.
  list.SetWidth(24);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"second", "list", "second", "list", "second", "list"}));

  // A failed Add answers -1 and keeps nothing.
  log.clear();
  // A nil image makes Add fail.
  EXPECT_EQ(list.Add(nullptr, new TBitmap), -1);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(log.empty());
  events = nullptr;
}

TEST(ImageList, DeclaresItsStoredPropertiesAndClassInfo) {
  TImageList list(nullptr);
  TRecordingFiler filer;
  list.DefineProperties(&filer);
  // With the list empty, Bitmap is declared without data.
  EXPECT_EQ(filer.names, (std::vector<std::string>{"left-", "top-", "Bitmap-"}));
  TMemoryStream stream;
  stream.LoadFromBytes(Value(1, 16, 16, {kGreen}));
  // Running the captured reader loads one image, and after that Bitmap is declared with data.
  filer.binary(stream);
  EXPECT_EQ(list.Count(), 1);
  filer.names.clear();
  list.DefineProperties(&filer);
  EXPECT_EQ(filer.names.back(), "Bitmap+");

  // Property lookup ignores case, as "WIDTH" and "height" show.
  const TPropInfo* width = FindPropInfo(list.ClassType(), "WIDTH");
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->Kind, TTypeKind::tkInteger);
  width->SetOrd(&list, 48);
  EXPECT_EQ(list.Width(), 48);
  // A new width of 48 also empties the list that held one image.
  EXPECT_EQ(list.Count(), 0);
  const TPropInfo* height = FindPropInfo(list.ClassType(), "height");
  ASSERT_NE(height, nullptr);
  EXPECT_EQ(height->GetOrd(&list), 16);
  EXPECT_STREQ(list.ClassName(), "TImageList");
  EXPECT_TRUE(list.InheritsFrom(TCustomImageList::ClassInfo));
  // Both class records make a TImageList.
  for (const TClassInfo* cls : {&TImageList::ClassInfo, &TCustomImageList::ClassInfo}) {
    ASSERT_NE(cls->NewInstance, nullptr);
    TComponent* made = cls->NewInstance(nullptr);
    EXPECT_STREQ(made->ClassName(), "TImageList");
    delete made;
  }
}

TEST(ImageListData, WritesTheDiagnosticLinesOfItsFailures) {
  const std::string path = std::string(PW_BINARY_DIR) + "/image_list_test_debug.log";
  std::remove(path.c_str());
  std::string arg0 = "pw_unit_tests";
  std::string arg1 = "--debug-log=" + path;
  char* argv[] = {arg0.data(), arg1.data()};
  // The --debug-log argument names the file that InitDebugLog opens.
  SetCommandLine(2, argv);
  InitDebugLog();
  std::string oneTooLarge = Value(1, 16, 16, {kBlue});
  oneTooLarge.replace(14, 4, U32(static_cast<uint32_t>(kBlue.size() + 1)));
  TImageList list(nullptr);
  ReadFailure(list, oneTooLarge);
  ReadFailure(list, Value(1, 16, 16, {"GIF89a not an xpm"}));
  list.Add(nullptr, nullptr);
  CloseDebugLog();
  // Only the program name is left as the command line, so later tests see no debug-log argument.
  SetCommandLine(1, argv);

  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Three lines, one for each failure: the oversized image size, the image that is not an xpm, and
  // the Add with nil images.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("TBitmap.ReadStream.RaiseInvalidSize ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "TBitmap.ReadStream.RaiseInvalidBitmapHeader \"GIF89a not an xpm\"");
  EXPECT_EQ(lines[2].rfind("TCustomImageList.Add ", 0), 0u) << lines[2];
}
