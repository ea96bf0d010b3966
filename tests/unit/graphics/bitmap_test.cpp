/*
 * Tests that assigning one bitmap to another shares a reference-counted image record and notifies
 * only the receiver. The record and its native image live until their last holder goes, and new
 * pixels release that native image. ReadStream takes exactly the given size from memory and other
 * streams, and refuses a size past the end or below zero without moving the position. A failed
 * decode leaves the bitmap unchanged but moves past the image. LooksLikeXPM accepts leading
 * blanks, comments and the forms of a char pointer declaration. Listener counts OnChange calls,
 * and TChunkStream takes the reading path of a stream that is not in memory.
 */
#include "graphics/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "classes/streams.h"
#include "graphics/xpm_test_util.h"
#include "rtl/exceptions.h"

using xpm_test::Decode;
using xpm_test::Lines;

namespace {

// A two-by-one picture with one colour and one character per pixel, so both pixels decode to
// 0xFFFF0000.
const std::string kRed =
    Lines({"/* XPM */", "static char *x[] = {", "\"2 1 1 1\",", "\"r c #FF0000\",", "\"rr\"}"});

// Counts the change notifications a graphic sends, with their senders.
struct Listener {
  int calls = 0;
  TObject* sender = nullptr;
  // The lambda captures nothing; the Listener rides along as the self pointer and is cast back, so
  // it must outlive every graphic holding the event.
  TNotifyEvent Event() {
    return TNotifyEvent{[](TObject* self, TObject* s) {
                          auto* l = reinterpret_cast<Listener*>(self);
                          ++l->calls;
                          l->sender = s;
                        },
                        reinterpret_cast<TObject*>(this)};
  }
};

// A stream that is not in memory, to take the reading path of other streams.
class TChunkStream : public TStream {
 public:
  explicit TChunkStream(std::string bytes) : bytes_(std::move(bytes)) {}
  size_t Read(void* buffer, size_t count) override {
    // Near the end a read returns fewer bytes than asked, and at the end it returns 0.
    const size_t n = std::min(count, bytes_.size() - pos_);
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
  }
  // Writes store nothing and report 0 bytes.
  size_t Write(const void*, size_t) override { return 0; }
  // The position is clamped at 0 from below; for example Seek(-10, soCurrent) from position 4
  // gives 0.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    int64_t base = origin == TSeekOrigin::soBeginning ? 0
                   : origin == TSeekOrigin::soCurrent ? static_cast<int64_t>(pos_)
                                                      : static_cast<int64_t>(bytes_.size());
    pos_ = static_cast<size_t>(std::max<int64_t>(0, base + offset));
    return static_cast<int64_t>(pos_);
  }
  int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

// Counts the calls of the release function handed over with a native handle; a test that checks it
// sets it to 0 first.
int released = 0;
void CountRelease(uintptr_t) { ++released; }

}  // namespace

TEST(Bitmap, AssignSharesTheRecordAndNotifiesOnlyTheReceiver) {
  TBitmap source;
  Decode(kRed, source);
  source.SetTransparent(true);
  TBitmap target;
  Listener sourceListener, targetListener;
  source.OnChange = sourceListener.Event();
  target.OnChange = targetListener.Event();

  // The target now holds the same record, with a count of 2, and takes the Transparent flag and
  // size. Only the target's listener fires, once, with the target as sender.
  target.Assign(&source);
  EXPECT_EQ(target.Image(), source.Image());
  EXPECT_EQ(source.Image()->RefCount(), 2);
  EXPECT_TRUE(target.Transparent());
  EXPECT_EQ(target.Width(), 2);
  EXPECT_EQ(targetListener.calls, 1);
  EXPECT_EQ(targetListener.sender, &target);
  EXPECT_EQ(sourceListener.calls, 0);

  // From itself or from a bitmap that already shares the record: nothing at all.
  target.Assign(&target);
  target.Assign(&source);
  EXPECT_EQ(targetListener.calls, 1);
  EXPECT_EQ(source.Image()->RefCount(), 2);
}

TEST(Bitmap, RecordLivesUntilItsLastBitmapAndReleasesItsNativeImage) {
  released = 0;
  auto* first = new TBitmap;
  Decode(kRed, *first);
  first->Image()->SetNativeHandle(42, &CountRelease);
  TBitmap second;
  second.Assign(first);
  // Deleting first drops the count to 1 without releasing handle 42, because second still holds
  // the record.
  delete first;
  EXPECT_EQ(released, 0);
  EXPECT_EQ(second.Image()->RefCount(), 1);
  EXPECT_EQ(second.Image()->Pixels()[1], 0xFFFF0000u);
  EXPECT_EQ(second.Image()->NativeHandle(), 42u);

  // New pixels release the native image made from the old ones.
  second.Image()->SetPixels(0, 0, nullptr);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(second.Image()->NativeHandle(), 0u);
  second.Image()->SetNativeHandle(7, &CountRelease);
  TBitmap third;
  third.Assign(&second);
  // Reading into a bitmap gives it a record of its own; the shared one stays with `third`.
  Decode(kRed, second);
  EXPECT_NE(second.Image(), third.Image());
  // Handle 7 belongs to the record that third still holds, so nothing more is released.
  EXPECT_EQ(released, 1);
  {
    TBitmap gone;
    gone.Assign(&third);
  }
  // gone's share ended at the closing brace, but third still holds the record.
  EXPECT_EQ(released, 1);
}

TEST(Bitmap, ReadStreamTakesExactlyItsSize) {
  // The image in the middle of a stream: bytes before and after it are not touched.
  const std::string bytes = "head" + kRed + "tail";
  // The same checks run on a memory stream and on TChunkStream; position 4 skips "head".
  for (bool inMemory : {true, false}) {
    TMemoryStream memory;
    memory.LoadFromBytes(bytes);
    TChunkStream chunks(bytes);
    TStream& stream = inMemory ? static_cast<TStream&>(memory) : chunks;
    stream.SetPosition(4);
    TBitmap bitmap;
    bitmap.ReadStream(stream, true, static_cast<int64_t>(kRed.size()));
    // The position stops right before "tail", and the image keeps exactly its own bytes.
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(4 + kRed.size()));
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Image()->SourceBytes(), kRed);
  }
}

TEST(Bitmap, ReadStreamRefusesASizeBeyondTheStream) {
  TMemoryStream stream;
  stream.LoadFromBytes(kRed);
  TBitmap bitmap;
  // Both one byte past the end and -1 fail with the same message and leave the position at 0.
  for (int64_t size : {static_cast<int64_t>(kRed.size()) + 1, int64_t{-1}}) {
    try {
      bitmap.ReadStream(stream, true, size);
      ADD_FAILURE() << "no exception for " << size;
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Message(), "TBitmap.ReadStream: Invalid size of bitmap stream (bmp,xpm,ico,cur)");
    }
    EXPECT_EQ(stream.Position(), 0);
  }
  // Without a given size the reader takes what is left.
  bitmap.ReadStream(stream, false, 12345);
  EXPECT_EQ(bitmap.Width(), 2);
}

TEST(Bitmap, FailedReadLeavesTheBitmapAndMovesPastTheImage) {
  TBitmap bitmap;
  Decode(kRed, bitmap);
  TBitmapImage* before = bitmap.Image();
  Listener listener;
  bitmap.OnChange = listener.Event();
  const std::string broken =
      Lines({"/* XPM */", "static char *x[] = {", "\"2 1 1 1\",", "\"r c #FF0000\",", "\"rq\"}"});
  TMemoryStream stream;
  stream.LoadFromBytes(broken + "rest");
  // The second code "q" is not in the colour table, so decoding throws.
  EXPECT_THROW(bitmap.ReadStream(stream, true, static_cast<int64_t>(broken.size())),
               EInvalidGraphic);
  EXPECT_EQ(stream.Position(), static_cast<int64_t>(broken.size()));
  EXPECT_EQ(bitmap.Image(), before);
  EXPECT_EQ(bitmap.Width(), 2);
  // The old record, its size and the listener's count all stay as they were.
  EXPECT_EQ(listener.calls, 0);
}

TEST(Bitmap, RecognisesXpmDeclarations) {
  struct Case {
    const char* text;
    bool xpm;
  };
  const Case cases[] = {
      {"/* XPM */\nstatic char *x[]", true},
      {"static const char* x", true},
      {"\t\r\n static unsigned char *x", true},
      {"static const unsigned char\n*x", true},
      {"/* a */ /* b */static char*", true},
      {"/* control \x01 byte */ static char *x", false},
      {"/* never closed static char *x", false},
      {"staticchar *x", false},
      {"static char x", false},
      {"static int *x", false},
      {"x static char *", false},
      {"static char", false},
      {"", false},
  };
  // Blanks and closed comments may come first, then "static", an optional const and unsigned,
  // "char" and a "*". An unclosed comment, a comment holding a control byte, or any missing or
  // wrong word gives false.
  for (const Case& c : cases) EXPECT_EQ(LooksLikeXPM(c.text), c.xpm) << c.text;
}
