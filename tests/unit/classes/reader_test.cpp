// The form-stream reader against small component classes of its own: a form with bounds, a
// caption, an event and a scroll-bar object; an image control with an alignment; an image list
// with a binary property. Their class names are those of the main form's children, so the
// real description reads into them as well.
#include "classes/reader.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "classes/writer.h"
#include "rtl/exceptions.h"

namespace {

// What the components saw, in order: loaded notifications, parents, the binary block.
std::vector<std::string>* g_log = nullptr;
// Appends only while a test has pointed g_log at its log; the fixture sets it in SetUp and clears
// it in TearDown, so logging between tests is dropped.
void Log(const std::string& line) {
  if (g_log) g_log->push_back(line);
}

// Indexed by ordinal, so "alClient" reads as 5, the value the tests expect in align.
const char* const kAlignNames[] = {"alNone",  "alTop",    "alBottom", "alLeft",
                                   "alRight", "alClient", "alCustom"};
const TEnumTypeInfo kAlignType = {"TAlign", kAlignNames};

// Not a component: it is reached only through the form's HorzScrollBar and VertScrollBar object
// properties, so a dotted name such as "HorzScrollBar.Page" lands on its page.
class TTestScrollBar : public TPersistent {
 public:
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  int32_t page = 0;
};

// Each entry pairs a name and kind with accessors that cast the TObject back to the class the
// table belongs to.
const TPropInfo kScrollBarProps[] = {
    {.Name = "Page",
     .Kind = TTypeKind::tkInteger,
     .GetOrd = [](const TObject* o) { return static_cast<const TTestScrollBar*>(o)->page; },
     .SetOrd = [](TObject* o, int32_t v) { static_cast<TTestScrollBar*>(o)->page = v; }},
};
// Without a NewInstance it is never created from the stream here; only the two instances embedded
// in the form are filled.
constinit const TClassInfo TTestScrollBar::ClassInfo = {.ClassName = "TTestScrollBar",
                                                        .Parent = &TPersistent::ClassInfo,
                                                        .UnitName = "ReaderTest",
                                                        .Properties = kScrollBarProps};

class TTestImage : public TComponent {
 public:
  using TComponent::TComponent;
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // Like a control, it stores no designer position of its own.
  void DefineProperties(TFiler*) override {}
  // Logs the name as it stands when the parent arrives: in the real description that name is still
  // empty ("parent <-Form1"), which shows the parent is set before the name.
  void SetParentComponent(TComponent* p) override {
    parent = p;
    Log("parent " + Name() + "<-" + (p ? p->Name() : "-"));
  }
  void Loaded() override {
    TComponent::Loaded();
    Log("loaded " + Name());
  }
  TComponent* parent = nullptr;
  int32_t left = 0, width = 0, height = 0, align = 0;
};

// Align is an enumeration: the reader wants an identifier and looks it up in kAlignType, so an
// integer value or an unlisted name is refused.
const TPropInfo kImageProps[] = {
    {.Name = "Left",
     .Kind = TTypeKind::tkInteger,
     .GetOrd = [](const TObject* o) { return static_cast<const TTestImage*>(o)->left; },
     .SetOrd = [](TObject* o, int32_t v) { static_cast<TTestImage*>(o)->left = v; }},
    {.Name = "Width",
     .Kind = TTypeKind::tkInteger,
     .GetOrd = [](const TObject* o) { return static_cast<const TTestImage*>(o)->width; },
     .SetOrd = [](TObject* o, int32_t v) { static_cast<TTestImage*>(o)->width = v; }},
    {.Name = "Height",
     .Kind = TTypeKind::tkInteger,
     .GetOrd = [](const TObject* o) { return static_cast<const TTestImage*>(o)->height; },
     .SetOrd = [](TObject* o, int32_t v) { static_cast<TTestImage*>(o)->height = v; }},
    {.Name = "Align",
     .Kind = TTypeKind::tkEnumeration,
     .EnumType = &kAlignType,
     .GetOrd = [](const TObject* o) { return static_cast<const TTestImage*>(o)->align; },
     .SetOrd = [](TObject* o, int32_t v) { static_cast<TTestImage*>(o)->align = v; }},
};
// Named "TImage", the class of the real form's first child, so the description's children of that
// class are built as TTestImage through NewInstance.
constinit const TClassInfo TTestImage::ClassInfo = {
    .ClassName = "TImage",
    .Parent = &TComponent::ClassInfo,
    .UnitName = "ReaderTest",
    .Properties = kImageProps,
    .NewInstance = [](TComponent* owner) -> TComponent* { return new TTestImage(owner); }};

class TTestImageList : public TComponent {
 public:
  using TComponent::TComponent;
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // The base call defines the design position "left" and "top" that pack into DesignInfo; Bitmap
  // is then defined as a binary block with a reader of its own.
  void DefineProperties(TFiler* filer) override {
    TComponent::DefineProperties(filer);
    filer->DefineBinaryProperty(
        "Bitmap",
        [this](TStream& s) {
          // The block arrives as a stream of its own, positioned at 0, so Size is the block's
          // length: 2 bytes for Bin("xy"), 4'099'412 for the real description.
          data.assign(static_cast<size_t>(s.Size()), '\0');
          // Where the block starts, and who is loading (1) or also reading (3) meanwhile.
          Log("bitmap at " + std::to_string(s.Position()) + ", form " +
              std::to_string(Owner()->ComponentState()) + ", first " +
              std::to_string(Owner()->Components(0)->ComponentState()) + ", self " +
              std::to_string(ComponentState()));
          s.ReadBuffer(data.data(), data.size());
          // A data reader's own failure, to see it wrapped.
          if (data.rfind("XX", 0) == 0) throw EInvalidOperation("Wrong image format");
        },
        !data.empty());
  }
  void Loaded() override {
    TComponent::Loaded();
    Log("loaded " + Name());
  }
  std::string data;
  // Default 16; the case-insensitive test's "WIDTH" overwrites it with 24.
  int32_t width = 16;
};

// Only Width is published; the image list's "Left" and "top" go to the defined design position
// instead.
const TPropInfo kImageListProps[] = {
    {.Name = "Width",
     .Kind = TTypeKind::tkInteger,
     .GetOrd = [](const TObject* o) { return static_cast<const TTestImageList*>(o)->width; },
     .SetOrd = [](TObject* o, int32_t v) { static_cast<TTestImageList*>(o)->width = v; }},
};
constinit const TClassInfo TTestImageList::ClassInfo = {
    .ClassName = "TImageList",
    .Parent = &TComponent::ClassInfo,
    .UnitName = "ReaderTest",
    .Properties = kImageListProps,
    .NewInstance = [](TComponent* owner) -> TComponent* { return new TTestImageList(owner); }};

// A registered class that is not a component, and one that is not in any field class table.
constinit const TClassInfo kNotAComponent = {
    .ClassName = "TNotAComponent", .Parent = &TPersistent::ClassInfo, .UnitName = "ReaderTest"};

// The reading root. Its field table binds children to image1 and imageList1 by name, its method
// table resolves OnCreate by name, and its field class table names the child classes the reader
// can create without the registry.
class TTestForm : public TComponent {
 public:
  using TComponent::TComponent;
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void Loaded() override {
    TComponent::Loaded();
    Log("loaded " + Name());
  }
  TTestImage* image1 = nullptr;
  TTestImageList* imageList1 = nullptr;
  int32_t left = 0, top = 0, width = 0, height = 0;
  std::string caption;
  TNotifyEvent onCreate;
  // Embedded, so the path properties always have an object to fill.
  TTestScrollBar horz, vert;
};

// Only their addresses matter: a read event is compared as the TMethod {FormCreate, form}.
void FormCreate(TObject*, TObject*) {}
void FormOther(TObject*, TObject*) {}

// Builds an integer TPropInfo whose accessors reach the named TTestForm field.
#define PW_INT_PROP(NAME, FIELD)                                                        \
  TPropInfo {                                                                           \
    .Name = NAME, .Kind = TTypeKind::tkInteger,                                         \
    .GetOrd = [](const TObject* o) { return static_cast<const TTestForm*>(o)->FIELD; }, \
    .SetOrd = [](TObject* o, int32_t v) { static_cast<TTestForm*>(o)->FIELD = v; }      \
  }

// Besides the real form's properties, Empty and ReadOnly drive two failure cases: a path through a
// missing object, and a property without a setter.
const TPropInfo kFormProps[] = {
    PW_INT_PROP("Left", left),
    PW_INT_PROP("Top", top),
    PW_INT_PROP("Width", width),
    PW_INT_PROP("Height", height),
    {.Name = "Caption",
     .Kind = TTypeKind::tkString,
     .GetStr = [](const TObject* o) { return static_cast<const TTestForm*>(o)->caption; },
     .SetStr = [](TObject* o, const std::string& v) { static_cast<TTestForm*>(o)->caption = v; }},
    {.Name = "OnCreate",
     .Kind = TTypeKind::tkMethod,
     .GetMethod = [](const TObject* o) { return static_cast<const TTestForm*>(o)->onCreate; },
     .SetMethod = [](TObject* o, TMethod m) { static_cast<TTestForm*>(o)->onCreate = m; }},
    {.Name = "HorzScrollBar",
     .Kind = TTypeKind::tkClass,
     .GetObject = [](const TObject* o) -> TPersistent* {
       // GetObject receives a const object but hands out a writable TPersistent, since the reader
       // sets properties on whatever a path reaches.
       return &const_cast<TTestForm*>(static_cast<const TTestForm*>(o))->horz;
     }},
    {.Name = "VertScrollBar",
     .Kind = TTypeKind::tkClass,
     .GetObject = [](const TObject* o) -> TPersistent* {
       return &const_cast<TTestForm*>(static_cast<const TTestForm*>(o))->vert;
     }},
    // An object property that holds nothing, and a property without a setter.
    {.Name = "Empty",
     .Kind = TTypeKind::tkClass,
     .GetObject = [](const TObject*) -> TPersistent* { return nullptr; }},
    {.Name = "ReadOnly", .Kind = TTypeKind::tkInteger, .GetOrd = [](const TObject*) { return 7; }},
};
#undef PW_INT_PROP

// The reader stores a child in the field whose name matches the child's, ignoring case ("IMAGE1"
// binds image1); a child with no matching field, such as Picture9, binds nothing.
const TPublishedField kFormFields[] = {
    {"Image1", &TTestImage::ClassInfo,
     [](TObject* self, TComponent* c) {
       static_cast<TTestForm*>(self)->image1 = static_cast<TTestImage*>(c);
     },
     [](const TObject* self) -> TComponent* {
       return static_cast<const TTestForm*>(self)->image1;
     }},
    {"ImageList1", &TTestImageList::ClassInfo,
     [](TObject* self, TComponent* c) {
       static_cast<TTestForm*>(self)->imageList1 = static_cast<TTestImageList*>(c);
     },
     [](const TObject* self) -> TComponent* {
       return static_cast<const TTestForm*>(self)->imageList1;
     }},
};
// "Other" lets NilEventClearsTheEvent start from an event already set.
const TPublishedMethod kFormMethods[] = {{"FormCreate", FormCreate}, {"Other", FormOther}};
// Classes the reader creates without the global registry; TExtra, absent here, needs
// RegisterClass.
const TClassInfo* const kFormFieldClasses[] = {&TTestImage::ClassInfo, &TTestImageList::ClassInfo};

constinit const TClassInfo TTestForm::ClassInfo = {.ClassName = "TTestForm",
                                                   .Parent = &TComponent::ClassInfo,
                                                   .UnitName = "ReaderTest",
                                                   .Properties = kFormProps,
                                                   .Fields = kFormFields,
                                                   .Methods = kFormMethods,
                                                   .FieldClassTable = kFormFieldClasses};

// Stream pieces, written out byte by byte so that the fixtures show the encoding.
std::string S(std::string_view s) {
  // A one-byte length, then the bytes: S("Left") is 04 'L' 'e' 'f' 't'. The length byte holds at
  // most 255.
  return std::string(1, static_cast<char>(s.size())) + std::string(s);
}
// Tag 2, one byte: I8(-1) is 02 FF.
std::string I8(int v) { return std::string{'\x02', static_cast<char>(v)}; }
std::string I16(int v) {
  // Tag 3, two bytes little-endian: I16(346) is 03 5A 01, since 346 is 0x015A.
  return std::string{'\x03', static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string I32(int64_t v) {
  std::string out{'\x04'};
  // Tag 4, four bytes little-endian: I32(0x12345) is 04 45 23 01 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}
// A tag byte followed by the rest, appended rather than prepended: GCC 12 at -O3 warns
// (-Wrestrict, wrongly) about inserting a literal in front of a temporary string.
std::string Tagged(char tag, std::string_view rest) {
  std::string out(1, tag);
  out.append(rest);
  return out;
}
// Tag 6 for a short string, 7 (Ident) for an identifier such as an enumeration name or a method
// name.
std::string Str(std::string_view s) { return Tagged('\x06', S(s)); }
std::string Ident(std::string_view s) { return Tagged('\x07', S(s)); }
std::string LE32(int64_t v) {
  std::string out;
  // Untagged; the count after tag 0x0A (binary) and 0x0C (long string): LE32(-1) is FF FF FF FF.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}
std::string Bin(std::string_view bytes) {
  // Tag 0x0A, a four-byte count, then the bytes: Bin("xy") is 0A 02 00 00 00 'x' 'y'.
  std::string out = Tagged('\x0A', LE32(static_cast<int64_t>(bytes.size())));
  out.append(bytes);
  return out;
}
// One zero byte ends a property list or a child list.
const std::string kEnd(1, '\0');

std::string FormHeader(std::string_view props = "") {
  // Signature, class name, instance name, the root's properties and their end; callers append the
  // children and their ends. A child takes its class and name, its properties and a kEnd, its
  // children and a kEnd; one more kEnd closes the root's child list, hence the usual three.
  return "TPF0" + S("TForm1") + S("Form1") + std::string(props) + kEnd;
}
class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = &log;
    form = new TTestForm(&owner);
  }
  void TearDown() override { g_log = nullptr; }

  // Reads `bytes` into the form; answers the stream position at the end.
  int64_t Read(const std::string& bytes) {
    // The reader fills the existing form rather than creating one; the returned position shows how
    // far it consumed.
    TMemoryStream stream;
    stream.LoadFromBytes(bytes);
    TReader reader(stream);
    reader.ReadRootComponent(form);
    return stream.Position();
  }
  // Reads `bytes` and answers "<class>: <message>" of the failure, or "" when none.
  std::string Failure(const std::string& bytes) {
    // Only Exception and its descendants are caught; anything else still fails the test.
    try {
      Read(bytes);
    } catch (const Exception& e) {
      return std::string(e.ClassName()) + ": " + e.Message();
    }
    return "";
  }

  std::vector<std::string> log;
  TComponent owner{nullptr};
  TTestForm* form = nullptr;
};

TEST_F(ReaderTest, ReadsTheRealDescriptionIntoTheForm) {
  std::ifstream in(PW_BINARY_DIR "/generated/form1_description.bin", std::ios::binary);
  ASSERT_TRUE(in) << "the build writes the description beside the generated pieces";
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The size is pinned first, so a changed description stops the test before the detailed checks.
  ASSERT_EQ(bytes.size(), 4'099'645u);
  // Bytes after the root are never looked at.
  bytes += "trailing garbage";

  // The same size comes back despite the trailing bytes: reading stops at the root's final end
  // marker.
  EXPECT_EQ(Read(bytes), 4'099'645);
  EXPECT_EQ(form->Name(), "Form1");
  EXPECT_EQ(form->left, 346);
  EXPECT_EQ(form->top, 268);
  EXPECT_EQ(form->width, 470);
  EXPECT_EQ(form->height, 300);
  EXPECT_EQ(form->caption, "Form1");
  EXPECT_EQ(form->horz.page, 469);
  EXPECT_EQ(form->vert.page, 299);
  EXPECT_EQ(form->onCreate, (TMethod{FormCreate, form}));

  ASSERT_EQ(form->ComponentCount(), 2);
  ASSERT_NE(form->image1, nullptr);
  ASSERT_NE(form->imageList1, nullptr);
  EXPECT_EQ(form->Components(0), form->image1);
  EXPECT_EQ(form->Components(1), form->imageList1);
  EXPECT_EQ(form->image1->Name(), "Image1");
  EXPECT_EQ(form->image1->Owner(), form);
  EXPECT_EQ(form->image1->parent, form);
  EXPECT_EQ(form->image1->width, 470);
  EXPECT_EQ(form->image1->height, 300);
  // 5 is alClient's index in kAlignNames.
  EXPECT_EQ(form->image1->align, 5);
  EXPECT_EQ(form->imageList1->Name(), "ImageList1");
  // 88 * 65536 + 80: left 88 in the high half, top 80 in the low.
  EXPECT_EQ(form->imageList1->DesignInfo(), 5'767'248);
  // Of the 4'099'645 bytes, all but 233 are the block itself.
  EXPECT_EQ(form->imageList1->data.size(), 4'099'412u);
  EXPECT_EQ(form->imageList1->data.substr(0, 2), "li");
  EXPECT_EQ(form->imageList1->data.substr(18, 9), "/* XPM */");

  // A child takes its parent before its name; the block reader sees the form and the earlier
  // child still loading; the loaded notifications come last, in reading order.
  EXPECT_EQ(log, (std::vector<std::string>{"parent <-Form1", "bitmap at 0, form 3, first 1, self 3",
                                           "loaded Form1", "loaded Image1", "loaded ImageList1"}));
  // Loading and reading flags are cleared on every component once the root is read.
  for (TComponent* c : {static_cast<TComponent*>(form), static_cast<TComponent*>(form->image1),
                        static_cast<TComponent*>(form->imageList1)})
    EXPECT_EQ(c->ComponentState() & (csLoading | csReading), 0u) << c->Name();
}

TEST_F(ReaderTest, NamesAndValuesIgnoreAsciiCase) {
  // Every name and identifier is written in a case unlike the declared one. "LEFT" and then "left"
  // both set the published Left, so the later 6 wins; component names keep the case they are
  // written in.
  Read(FormHeader(S("LEFT") + I16(5) + S("left") + I16(6) + S("tOP") + I8(7) + S("oncreate") +
                  Ident("FORMCREATE") + S("horzscrollbar.PAGE") + I8(9)) +
       S("TIMAGE") + S("IMAGE1") + S("align") + Ident("ALCLIENT") + S("left") + I8(3) + kEnd +
       kEnd + S("timagelist") + S("imagelist1") + S("Left") + I8(88) + S("TOP") + I8(80) +
       S("WIDTH") + I8(24) + S("BITMAP") + Bin("xy") + kEnd + kEnd + kEnd);
  // The form's "left" reaches its published Left; the image list's "Left" its defined left.
  EXPECT_EQ(form->left, 6);
  EXPECT_EQ(form->top, 7);
  EXPECT_EQ(form->horz.page, 9);
  EXPECT_EQ(form->onCreate, (TMethod{FormCreate, form}));
  ASSERT_NE(form->image1, nullptr);
  EXPECT_EQ(form->image1->Name(), "IMAGE1");
  EXPECT_EQ(form->image1->align, 5);
  EXPECT_EQ(form->image1->left, 3);
  ASSERT_NE(form->imageList1, nullptr);
  EXPECT_EQ(form->imageList1->DesignInfo(), 88 * 65536 + 80);
  EXPECT_EQ(form->imageList1->width, 24);
  EXPECT_EQ(form->imageList1->data, "xy");
}

TEST_F(ReaderTest, AcceptsEveryIntegerAndStringKind) {
  // 300 bytes are more than a one-byte length can count, so the caption goes as tag 0x0C with a
  // four-byte length.
  const std::string caption(300, 'c');
  // Every integer kind is read signed: I8(-1) is -1 and I32(-70000) is -70000, not a large
  // positive number.
  Read(FormHeader(S("Left") + I8(-1) + S("Top") + I16(-2) + S("Width") + I32(-70000) + S("Height") +
                  I32(300) + S("Caption") + "\x0C" + LE32(300) + caption) +
       kEnd);
  EXPECT_EQ(form->left, -1);
  EXPECT_EQ(form->top, -2);
  EXPECT_EQ(form->width, -70000);
  EXPECT_EQ(form->height, 300);
  EXPECT_EQ(form->caption, caption);
}

TEST_F(ReaderTest, DesignPositionKeepsTheLow16BitsOfEachHalf) {
  // 0x12345 keeps its low 16 bits, 0x2345, for the high half; -1 as 16 bits is 0xFFFF for the low
  // half, hence 0x2345FFFF.
  Read(FormHeader() + S("TImageList") + S("ImageList1") + S("left") + I32(0x12345) + S("top") +
       I16(-1) + kEnd + kEnd + kEnd);
  ASSERT_NE(form->imageList1, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(form->imageList1->DesignInfo()), 0x2345FFFFu);
}

TEST_F(ReaderTest, NilEventClearsTheEvent) {
  form->onCreate = TMethod{FormOther, form};
  // Tag 0x0D is nil; it clears the event set just above.
  Read(FormHeader(S("OnCreate") + "\x0D") + kEnd);
  EXPECT_FALSE(form->onCreate.Assigned());
}

TEST_F(ReaderTest, FlagsByteIsSkippedWithItsChildPosition) {
  // 0xF0 after the signature is a flags byte with nothing after it; 0xF2 before the child is one
  // that carries a position, here I16(3), which is read and dropped.
  Read("TPF0\xF0" + S("TForm1") + S("Form1") + kEnd + "\xF2" + I16(3) + S("TImage") + S("Image1") +
       kEnd + kEnd + kEnd);
  ASSERT_NE(form->image1, nullptr);
  EXPECT_EQ(form->image1->Name(), "Image1");
}

TEST_F(ReaderTest, RootClassNameIsNotCompared) {
  // Only the instance name is applied; "TSomethingElse" is read and not checked against the form's
  // class.
  Read("TPF0" + S("TSomethingElse") + S("Form1") + S("Left") + I16(346) + kEnd + kEnd);
  EXPECT_EQ(form->Name(), "Form1");
  EXPECT_EQ(form->left, 346);
}

TEST_F(ReaderTest, ChildWithoutMatchingFieldIsOwnedButBindsNothing) {
  // Picture9 matches no published field: the child is still created and owned by the form, and
  // image1 stays null.
  Read(FormHeader() + S("TImage") + S("Picture9") + kEnd + kEnd + kEnd);
  ASSERT_EQ(form->ComponentCount(), 1);
  EXPECT_EQ(form->Components(0)->Name(), "Picture9");
  EXPECT_EQ(form->image1, nullptr);
}

TEST_F(ReaderTest, ChildrenOfChildrenTakeTheirParentAndTheRootAsOwner) {
  // Inner sits in Outer's child list: Outer's properties end, Inner's properties end, Inner's
  // children end, Outer's children end, the root's children end.
  Read(FormHeader() + S("TImage") + S("Outer") + kEnd + S("TImage") + S("Inner") + kEnd + kEnd +
       kEnd + kEnd);
  ASSERT_EQ(form->ComponentCount(), 2);
  auto* outer = static_cast<TTestImage*>(form->Components(0));
  auto* inner = static_cast<TTestImage*>(form->Components(1));
  EXPECT_EQ(outer->parent, form);
  EXPECT_EQ(inner->parent, outer);
  EXPECT_EQ(inner->Owner(), form);
  // A child is listed for its loaded notification once its own children are read.
  std::vector<std::string> loaded;
  for (const std::string& line : log)
    if (line.rfind("loaded ", 0) == 0) loaded.push_back(line);
  // The root is first; Inner precedes Outer because Outer joins the list only after its children
  // are read.
  EXPECT_EQ(loaded, (std::vector<std::string>{"loaded Form1", "loaded Inner", "loaded Outer"}));
}

TEST_F(ReaderTest, ClassesNotInTheFieldTableComeFromTheRegistry) {
  // Declared inside the test, so it is in no field class table; only the registry can supply it.
  class TExtra : public TComponent {
   public:
    using TComponent::TComponent;
  };
  // Static, so the class information outlives the registration.
  static constinit const TClassInfo extra = {
      .ClassName = "TExtra",
      .Parent = &TComponent::ClassInfo,
      .UnitName = "ReaderTest",
      .NewInstance = [](TComponent* owner) -> TComponent* { return new TExtra(owner); }};
  const std::string bytes = FormHeader() + S("TExtra") + S("Extra1") + kEnd + kEnd + kEnd;
  EXPECT_EQ(Failure(bytes), "EClassNotFound: Class \"TExtra\" not found");
  RegisterClass(&extra);
  // The result is kept so UnregisterClass runs before either expectation, leaving the shared
  // registry as it was for other tests.
  const std::string failure = Failure(bytes);
  UnregisterClass(&extra);
  EXPECT_EQ(failure, "");
  EXPECT_NE(dynamic_cast<TExtra*>(form->FindComponent("Extra1")), nullptr);
}

struct FailureCase {
  const char* what;
  std::string bytes;
  const char* expected;
};

TEST_F(ReaderTest, FailuresRaiseTheirExactMessages) {
  // Registered, yet its case still fails as not found, because it is not a component.
  RegisterClass(&kNotAComponent);
  // The image list's header with no properties or ends yet; each case that uses it adds one
  // property and stops.
  const std::string imageListHead = FormHeader() + S("TImageList") + S("ImageList1");
  // A failure while reading a property's name path or value is wrapped as "Error reading
  // <component>.<path>: ...", with the class name for an unnamed child; failures outside a
  // property, such as the signature, class lookup, duplicate names or the child position, are not.
  // The broken value after TNothing is never reached, since the class lookup fails first.
  const std::vector<FailureCase> cases = {
      {"empty stream", "", "EReadError: Read Error"},
      {"shorter than the signature", "TPF", "EReadError: Read Error"},
      {"wrong signature", "TPF1" + S("TForm1") + S("Form1") + kEnd + kEnd,
       "EReadError: Invalid Filer Signature"},
      {"cut inside the root header",
       "TPF0" + S("TForm1") +
           "\x05"
           "Fo",
       "EReadError: Read Error"},
      {"unknown class", FormHeader() + S("TNothing") + S("X1") + kEnd + kEnd + kEnd,
       "EClassNotFound: Class \"TNothing\" not found"},
      {"unknown class with broken data after it",
       FormHeader() + S("TNothing") + S("X1") + S("Left") + "\x63",
       "EClassNotFound: Class \"TNothing\" not found"},
      {"registered class that is no component",
       FormHeader() + S("TNotAComponent") + S("X1") + kEnd + kEnd + kEnd,
       "EClassNotFound: Class \"TNotAComponent\" not found"},
      {"duplicate name (case ignored)",
       FormHeader() + S("TImage") + S("Image1") + kEnd + kEnd + S("TImage") + S("IMAGE1") + kEnd +
           kEnd + kEnd,
       "EComponentError: Duplicate name: A component named \"IMAGE1\" already exists"},
      {"unknown property", FormHeader(S("Colour") + I8(1)) + kEnd,
       "EReadError: Error reading Form1.Colour: Unknown property: \"Colour\""},
      {"unknown property of a child", FormHeader() + S("TImage") + S("Image1") + S("Top") + I8(1),
       "EReadError: Error reading Image1.Top: Unknown property: \"Top\""},
      {"unknown property of an unnamed child",
       FormHeader() + S("TImage") + S("") + S("Colour") + I8(1),
       "EReadError: Error reading TImage.Colour: Unknown property: \"Colour\""},
      {"unknown path element", FormHeader(S("Nope.Page") + I8(1)) + kEnd,
       "EReadError: Error reading Form1.Nope.Page: Unknown property: \"Nope\""},
      {"unknown last path element", FormHeader(S("HorzScrollBar.Size") + I8(1)) + kEnd,
       "EReadError: Error reading Form1.HorzScrollBar.Size: Unknown property: \"Size\""},
      {"path element that is no object", FormHeader(S("Left.Page") + I8(1)) + kEnd,
       "EReadError: Error reading Form1.Left.Page: Invalid property path"},
      {"path element whose object is missing", FormHeader(S("Empty.Page") + I8(1)) + kEnd,
       "EReadError: Error reading Form1.Empty.Page: Invalid property path"},
      {"integer stored as a string", FormHeader(S("Left") + Str("346")) + kEnd,
       "EReadError: Error reading Form1.Left: Invalid value for property"},
      {"string stored as an integer", FormHeader(S("Caption") + I8(1)) + kEnd,
       "EReadError: Error reading Form1.Caption: Invalid value for property"},
      {"unknown value kind", FormHeader(S("Left") + "\x63") + kEnd,
       "EReadError: Error reading Form1.Left: Invalid value for property"},
      {"object property given a value", FormHeader(S("HorzScrollBar") + I8(1)) + kEnd,
       "EReadError: Error reading Form1.HorzScrollBar: Invalid value for property"},
      {"unknown enumeration name",
       FormHeader() + S("TImage") + S("Image1") + S("Align") + Ident("alMiddle"),
       "EReadError: Error reading Image1.Align: Invalid value for property"},
      {"enumeration stored as an integer",
       FormHeader() + S("TImage") + S("Image1") + S("Align") + I8(5),
       "EReadError: Error reading Image1.Align: Invalid value for property"},
      {"unknown method", FormHeader(S("OnCreate") + Ident("FormDestroy")) + kEnd,
       "EReadError: Error reading Form1.OnCreate: Invalid value for property"},
      {"method stored as a string", FormHeader(S("OnCreate") + Str("FormCreate")) + kEnd,
       "EReadError: Error reading Form1.OnCreate: Invalid value for property"},
      {"read-only property", FormHeader(S("ReadOnly") + I8(1)) + kEnd,
       "EReadError: Error reading Form1.ReadOnly: Property is read-only"},
      {"design position stored as a string", imageListHead + S("left") + Str("88"),
       "EReadError: Error reading ImageList1.left: Invalid value for property"},
      {"Bitmap that is not binary", imageListHead + S("Bitmap") + Str("li"),
       "EReadError: Error reading ImageList1.Bitmap: Invalid value for property"},
      {"Bitmap cut short", imageListHead + S("Bitmap") + "\x0A" + LE32(100) + "li",
       "EReadError: Error reading ImageList1.Bitmap: Read Error"},
      {"Bitmap with a negative count", imageListHead + S("Bitmap") + "\x0A" + LE32(-1) + "li",
       "EReadError: Error reading ImageList1.Bitmap: Read Error"},
      {"Bitmap whose reader fails",
       imageListHead + S("Bitmap") + Bin("XXdata") + kEnd + kEnd + kEnd,
       "EReadError: Error reading ImageList1.Bitmap: Wrong image format"},
      {"long string with a negative length", FormHeader(S("Caption") + "\x0C" + LE32(-5)) + kEnd,
       "EReadError: Error reading Form1.Caption: Read Error"},
      {"long string longer than the stream",
       FormHeader(S("Caption") + "\x0C" + LE32(0x7FFFFFFF) + "abc") + kEnd,
       "EReadError: Error reading Form1.Caption: Read Error"},
      {"child position of the wrong kind", FormHeader() + "\xF2" + Str("x") + S("TImage"),
       "EReadError: Invalid value for property"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case on a fresh form, as the form's construction would have it.
    delete form;
    form = new TTestForm(&owner);
    // The log is cleared so the check below sees only this case's notifications.
    log.clear();
    EXPECT_EQ(Failure(c.bytes), c.expected);
    EXPECT_TRUE(std::find(log.begin(), log.end(), "loaded Form1") == log.end())
        << "no loaded notification after a failure";
  }
  // Unregistered so later tests see the registry without it.
  UnregisterClass(&kNotAComponent);
}

TEST_F(ReaderTest, EveryCutOfTheDescriptionFailsWithTheMessageOfWhereItFalls) {
  // A small description of the main form's shape, as consecutive byte ranges in stream order,
  // each with the failure of a stream that ends inside it. The signature, the component
  // headers, the list ends and the property names are read outside any property's value: a cut
  // there is a plain "Read Error". A cut at a value's kind or inside the value is wrapped with
  // the component's and the property's names.
  const std::string plain = "EReadError: Read Error";
  // The message of a cut inside a property's value, wrapped with its path.
  auto in = [](const std::string& property) {
    return "EReadError: Error reading " + property + ": Read Error";
  };
  // Concatenated in order the ranges make full; each message belongs to every stream that ends at
  // its range's start or inside it.
  const std::pair<std::string, std::string> ranges[] = {
      {"TPF0", plain},
      {S("TForm1") + S("Form1"), plain},
      {S("Left"), plain},
      {I16(346), in("Form1.Left")},
      {S("Height"), plain},
      {I16(300), in("Form1.Height")},
      {S("Top"), plain},
      {I16(268), in("Form1.Top")},
      {S("Width"), plain},
      {I16(470), in("Form1.Width")},
      {S("HorzScrollBar.Page"), plain},
      {I16(469), in("Form1.HorzScrollBar.Page")},
      {S("VertScrollBar.Page"), plain},
      {I16(299), in("Form1.VertScrollBar.Page")},
      {S("Caption"), plain},
      {Str("Form1"), in("Form1.Caption")},
      {S("OnCreate"), plain},
      {Ident("FormCreate"), in("Form1.OnCreate")},
      {kEnd, plain},
      {S("TImage") + S("Image1"), plain},
      {S("Height"), plain},
      {I16(300), in("Image1.Height")},
      {S("Width"), plain},
      {I16(470), in("Image1.Width")},
      {S("Align"), plain},
      {Ident("alClient"), in("Image1.Align")},
      {kEnd + kEnd, plain},
      {S("TImageList") + S("ImageList1"), plain},
      {S("left"), plain},
      {I8(88), in("ImageList1.left")},
      {S("top"), plain},
      {I8(80), in("ImageList1.top")},
      {S("Bitmap"), plain},
      {Bin("li-data"), in("ImageList1.Bitmap")},
      {kEnd + kEnd + kEnd, plain},
  };
  std::string full;
  for (const auto& [bytes, failure] : ranges) full += bytes;
  // A fresh form for every cut, since a failed read may leave children on the form whose names a
  // rerun would meet as duplicates.
  auto readFirst = [&](size_t length) {
    delete form;
    form = new TTestForm(&owner);
    return Failure(full.substr(0, length));
  };
  size_t begin = 0;
  for (const auto& [bytes, failure] : ranges) {
    // A length equal to begin ends the stream right before the range: length 0 is the empty
    // stream, and a stream ending after the name "Left" fails at the value's kind, inside
    // Form1.Left.
    for (size_t length = begin; length < begin + bytes.size(); ++length) {
      SCOPED_TRACE("the first " + std::to_string(length) + " bytes, cut in the range [" +
                   std::to_string(begin) + ", " + std::to_string(begin + bytes.size()) + ")");
      EXPECT_EQ(readFirst(length), failure);
    }
    begin += bytes.size();
  }
  // Uncut, the stream reads without failure.
  EXPECT_EQ(readFirst(full.size()), "");
}

TEST_F(ReaderTest, NestingIsBounded) {
  // Deeply nested child lists fail before they can exhaust the stack.
  std::string bytes = FormHeader();
  // Each step opens a child and closes only its property list, so its child list stays open and
  // the next child nests inside it, 100'000 levels deep; the empty names avoid duplicate-name
  // failures, leaving the depth bound to stop the read.
  for (int i = 0; i < 100'000; ++i) bytes += S("TImage") + S("") + kEnd;
  EXPECT_EQ(Failure(bytes), "EReadError: Read Error");
  EXPECT_LE(form->ComponentCount(), kMaxNestingDepth + 1);

  // Nesting within the bound reads.
  delete form;
  form = new TTestForm(&owner);
  bytes = FormHeader();
  // Ten levels, then ten ends for their child lists and one for the root's; all ten children
  // belong to the form.
  for (int i = 0; i < 10; ++i) bytes += S("TImage") + S("") + kEnd;
  for (int i = 0; i < 10; ++i) bytes += kEnd;
  bytes += kEnd;
  EXPECT_EQ(Failure(bytes), "");
  EXPECT_EQ(form->ComponentCount(), 10);
}

// Twenty-three values, one per kind, and the marker check leaves no room for an off-by-one: the
// 0x12 and 0x15 counts are in two-byte units (count 1, two bytes), 0x14's in single bytes, 0x0B
// lists names up to kEnd, and 0x0E's first item is preceded by an integer.
TEST(ObjectReaderTest, SkipsEveryValueKindItKnows) {
  // One value of each kind, then a marker; skipping them all must land on the marker.
  std::string values = std::string("\x00", 1) + "\x01" + I8(1) + I16(2) + kEnd +  // vaNull, vaList
                       I8(-1) + I16(-2) + I32(-3) + "\x05" + std::string(10, 'e') + Str("s") +
                       Ident("i") + "\x08\x09" + Bin("bin") + "\x0B" + S("a") + S("b") + kEnd +
                       "\x0C" + LE32(2) + "ls" + "\x0D" + "\x0E" + I8(0) + "\x01" + S("P") + I8(1) +
                       kEnd + "\x01" + kEnd + kEnd + "\x0F" + LE32(0) + "\x10" +
                       std::string(8, 'c') + "\x11" + std::string(8, 'd') + "\x12" + LE32(1) +
                       "ww" + "\x13" + std::string(8, 'q') + "\x14" + LE32(1) + "u" + "\x15" +
                       LE32(1) + "uu" + "\x16" + std::string(8, 'w');
  TMemoryStream stream;
  stream.LoadFromBytes(values + "!");
  TLRSObjectReader reader(stream);
  int skipped = 0;
  // Stops when only the "!" marker remains; each SkipValue must consume exactly one value for the
  // count and position to match.
  while (stream.Remaining() > 1) {
    reader.SkipValue();
    ++skipped;
  }
  EXPECT_EQ(skipped, 23);
  EXPECT_EQ(stream.Position(), static_cast<int64_t>(values.size()));

  // Counts beyond the stream and unknown kinds are refused.
  for (const std::string& bad :
       {"\x0A" + LE32(10) + "x", "\x12" + LE32(0x7FFFFFFF), std::string("\x63")}) {
    stream.LoadFromBytes(bad);
    EXPECT_THROW(reader.SkipValue(), EReadError);
  }
}

}  // namespace
