// How a form is built from its stored description inside CreateForm: the order of the steps,
// binding by name, ownership, destruction, and every way the construction fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/application.h"
#include "controls/image.h"
#include "controls/image_list.h"
#include "graphics/bitmap.h"
#include "recording/form_stream_builder.h"
#include "recording/platform_fixture.h"

namespace {

// One log shared by all the probe classes, held in a function-local static; the fixture clears it
// before each test.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

class TProbeComponent : public TComponent {
 public:
  explicit TProbeComponent(TComponent* owner) : TComponent(owner) {}
  // Destruction is logged so that tests can check the order in which the form and its children go.
  ~TProbeComponent() override { Events().push_back("destroy " + Name()); }
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  // Logged after the base class's Loaded, giving one entry per component when the loader notifies
  // it.
  void Loaded() override {
    TComponent::Loaded();
    Events().push_back("loaded " + Name());
  }
};

class TProbeImage : public TImage {
 public:
  explicit TProbeImage(TComponent* owner) : TImage(owner) {}
  ~TProbeImage() override {
    // Records whether the image still had its parent when destroyed; the destruction test expects
    // it detached.
    Events().push_back("destroy " + Name() + (Parent() ? " with parent" : " detached"));
  }
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void Loaded() override {
    TImage::Loaded();
    Events().push_back("loaded " + Name());
  }
};

class TProbeForm;
// Declared before the class so the tables and tests can name it; CreateForm writes the built form
// here.
TProbeForm* ProbeRef = nullptr;

// What FormCreate saw when it ran.
struct TCreateSnapshot {
  bool Ran = false;
  bool ReferenceSet = false;
  bool SenderIsForm = false;
  bool Creating = false;
  bool HasWindow = false;
  bool FieldsBound = false;
};

class TProbeForm : public TForm {
 public:
  // Two create handlers are added in this order, and the tests expect them to run last-added
  // first, after FormCreate.
  explicit TProbeForm(TComponent* owner) : TForm(owner) {
    AddHandlerCreate(TMethod{[](TObject*, TObject*) { Events().push_back("handler one"); }, this});
    AddHandlerCreate(TMethod{[](TObject*, TObject*) { Events().push_back("handler two"); }, this});
  }
  ~TProbeForm() override {
    // Appends " creating" while the fsCreating bit is still set. A test that finds the exact text
    // "destroy form" therefore proves the state was cleared before destruction.
    Events().push_back(std::string("destroy form") + (FormState() & fsCreating ? " creating" : ""));
  }
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  void Loaded() override {
    TForm::Loaded();
    Events().push_back("loaded " + Name());
  }

  // Reached only through the published method table, when the description's OnCreate names it. It
  // records the form's state at that moment, then throws if a test asked it to.
  void FormCreate(TObject* sender) {
    Events().push_back("FormCreate");
    Snapshot.Ran = true;
    Snapshot.ReferenceSet = ProbeRef == this;
    Snapshot.SenderIsForm = sender == this;
    Snapshot.Creating = (FormState() & fsCreating) != 0;
    Snapshot.HasWindow = HandleAllocated();
    Snapshot.FieldsBound = Image1 != nullptr && Child1 != nullptr;
    if (!RaiseInCreate.empty()) throw Exception(RaiseInCreate);
  }
  void ImageListChange(TObject* sender) {
    // The sender is the component whose event fired, cast so its name can be read.
    Events().push_back("ImageListChange from " + static_cast<TComponent*>(sender)->Name());
  }

  // Filled by name through kProbeFields while the description is read; no code of the form sets
  // them.
  TProbeImage* Image1 = nullptr;
  TProbeComponent* Child1 = nullptr;
  TImageList* ImageList1 = nullptr;
  // Static so that they outlive the form, which a failed construction destroys before the test can
  // look.
  static inline TCreateSnapshot Snapshot;
  static inline std::string RaiseInCreate;
};

TProbeForm* AsProbe(TObject* o) { return static_cast<TProbeForm*>(o); }
const TProbeForm* AsProbe(const TObject* o) { return static_cast<const TProbeForm*>(o); }

// Binding by name: a child whose name matches one of these, ignoring ASCII case, is stored through
// Set, and Get reads it back.
constexpr TPublishedField kProbeFields[] = {
    {.Name = "Image1",
     .FieldClass = &TProbeImage::ClassInfo,
     .Set = [](TObject* s, TComponent* v) { AsProbe(s)->Image1 = static_cast<TProbeImage*>(v); },
     .Get = [](const TObject* s) -> TComponent* { return AsProbe(s)->Image1; }},
    {.Name = "Child1",
     .FieldClass = &TProbeComponent::ClassInfo,
     .Set = [](TObject* s,
               TComponent* v) { AsProbe(s)->Child1 = static_cast<TProbeComponent*>(v); },
     .Get = [](const TObject* s) -> TComponent* { return AsProbe(s)->Child1; }},
    {.Name = "ImageList1",
     .FieldClass = &TImageList::ClassInfo,
     .Set = [](TObject* s, TComponent* v) { AsProbe(s)->ImageList1 = static_cast<TImageList*>(v); },
     .Get = [](const TObject* s) -> TComponent* { return AsProbe(s)->ImageList1; }},
};
// An event property in the description gives an identifier. It is looked up here and its Code is
// bound with the form as data, as OnCreate.Data being the form shows.
constexpr TPublishedMethod kProbeMethods[] = {
    {.Name = "FormCreate",
     .Code = [](TObject* s, TObject* sender) { AsProbe(s)->FormCreate(sender); }},
    {.Name = "ImageListChange",
     .Code = [](TObject* s, TObject* sender) { AsProbe(s)->ImageListChange(sender); }},
};
// FindFieldClass looks class names up in this list, ignoring ASCII case, as the case-matching test
// checks.
constexpr const TClassInfo* kProbeFieldClasses[] = {
    &TProbeImage::ClassInfo, &TProbeComponent::ClassInfo, &TImageList::ClassInfo};

}  // namespace

constinit const TClassInfo TProbeComponent::ClassInfo = {
    .ClassName = "TProbeComponent",
    .Parent = &TComponent::ClassInfo,
    .UnitName = "Probe",
    .NewInstance = [](TComponent* o) -> TComponent* { return new TProbeComponent(o); }};
constinit const TClassInfo TProbeImage::ClassInfo = {
    .ClassName = "TProbeImage",
    .Parent = &TImage::ClassInfo,
    .UnitName = "Probe",
    .NewInstance = [](TComponent* o) -> TComponent* { return new TProbeImage(o); }};
// Fields, Methods and FieldClassTable give the loader the three tables, and Parent chains this
// class to TForm's class info.
constinit const TClassInfo TProbeForm::ClassInfo = {
    .ClassName = "TProbeForm",
    .Parent = &TForm::ClassInfo,
    .UnitName = "Probe",
    .Fields = kProbeFields,
    .Methods = kProbeMethods,
    .FieldClassTable = kProbeFieldClasses,
    .NewInstance = [](TComponent* o) -> TComponent* { return new TProbeForm(o); }};

namespace {

// The defaults describe the probe form exactly; each test changes one name to steer the loader
// down one path.
struct TNames {
  std::string RootClass = "TProbeForm";
  std::string ImageClass = "TProbeImage";
  std::string ImageName = "Image1";
  std::string ChildClass = "TProbeComponent";
  std::string ChildName = "Child1";
  std::string OnCreate = "FormCreate";
  // When set, an image list follows with its OnChange naming this method.
  std::string ImageListOnChange;
};

// Each component's properties end with one End and its children with another. The final End closes
// the root's child list, after the optional image list.
std::string Description(const TNames& n = {}) {
  TFormStreamBuilder b;
  // Bounds are given as Left, Height, Top and Width, and the form reports them as Bounds(346, 268,
  // 470, 300).
  b.Component(n.RootClass, "Form1")
      .Int("Left", 346)
      .Int("Height", 300)
      .Int("Top", 268)
      .Int("Width", 470)
      .Int("HorzScrollBar.Page", 469)
      .Int("VertScrollBar.Page", 299)
      .String("Caption", "Form1")
      .Ident("OnCreate", n.OnCreate)
      .End();
  b.Component(n.ImageClass, n.ImageName)
      .Int("Height", 300)
      .Int("Width", 470)
      .Ident("Align", "alClient")
      .End()
      .End();
  // Lowercase left and top on a plain component end up packed into DesignInfo with left in the
  // high 16 bits: 88 * 65536 + 80 = 5767248.
  b.Component(n.ChildClass, n.ChildName).Int("left", 88).Int("top", 80).End().End();
  if (!n.ImageListOnChange.empty())
    b.Component("TImageList", "ImageList1").Ident("OnChange", n.ImageListOnChange).End().End();
  b.End();
  return b.Bytes();
}

class FormConstructionTest : public PlatformTest {
 protected:
  // Resets every piece of state shared between tests: the event log, the reference, the snapshot
  // and the chosen exception.
  void SetUp() override {
    PlatformTest::SetUp();
    Events().clear();
    ProbeRef = nullptr;
    TProbeForm::Snapshot = {};
    TProbeForm::RaiseInCreate.clear();
  }
};

TEST_F(FormConstructionTest, StepsRunInOrderAndTheReferenceIsSetBeforeTheConstructor) {
  // The description is registered under the class name, which is where CreateForm finds it.
  RegisterForm("TProbeForm", Description());
  Application->CreateForm(TProbeForm::ClassInfo, ProbeRef);

  ASSERT_NE(ProbeRef, nullptr);
  // Loaded notifications after the whole description, then OnCreate, then the handler list
  // with the last added first.
  EXPECT_EQ(Events(), (std::vector<std::string>{"loaded Form1", "loaded Image1", "loaded Child1",
                                                "FormCreate", "handler two", "handler one"}));
  const TCreateSnapshot& s = TProbeForm::Snapshot;
  // FormCreate ran with the reference already set, the form as sender, fsCreating still set, no
  // window yet, and the fields already bound.
  EXPECT_TRUE(s.ReferenceSet);
  EXPECT_TRUE(s.SenderIsForm);
  EXPECT_TRUE(s.Creating);
  EXPECT_FALSE(s.HasWindow);
  EXPECT_TRUE(s.FieldsBound);
  EXPECT_FALSE(ProbeRef->FormState() & fsCreating);

  // The settings the description gives, and the children in creation order.
  EXPECT_EQ(ProbeRef->Name(), "Form1");
  EXPECT_EQ(ProbeRef->Caption(), "Form1");
  EXPECT_EQ(ProbeRef->BoundsRect(), Bounds(346, 268, 470, 300));
  // The bounds setters noted what the description gave while loading.
  EXPECT_TRUE(ProbeRef->HasLoadedBounds());
  EXPECT_EQ(ProbeRef->LoadedBounds(), Bounds(346, 268, 470, 300));
  // There are only two components, because ImageListOnChange is empty by default and so no image
  // list is written.
  ASSERT_EQ(ProbeRef->ComponentCount(), 2);
  EXPECT_EQ(ProbeRef->Components(0), ProbeRef->Image1);
  EXPECT_EQ(ProbeRef->Components(1), ProbeRef->Child1);
  EXPECT_EQ(ProbeRef->Image1->Parent(), ProbeRef);
  EXPECT_EQ(ProbeRef->Image1->Align(), TAlign::alClient);
  EXPECT_EQ(ProbeRef->Child1->DesignInfo(), 88 * 65536 + 80);
  // OnCreate's Data is the form, so the bound method runs on this instance.
  EXPECT_EQ(ProbeRef->OnCreate.Data, ProbeRef);

  // Then it is the main form, with a hidden window at its bounds; it joined the application's
  // components and the screen's forms.
  EXPECT_EQ(Application->MainForm(), ProbeRef);
  EXPECT_FALSE(ProbeRef->Visible());
  // The main form's window is created at once but not shown until Run. Handle 1 in SetFormBounds
  // is that window.
  EXPECT_EQ(ws->CallsStartingWith("CreateFormWindow"),
            std::vector<std::string>{"CreateFormWindow(Form1,sizeable,owned)"});
  EXPECT_EQ(ws->CallsStartingWith("SetFormBounds"),
            std::vector<std::string>{"SetFormBounds(1,346,268,470,300)"});
  EXPECT_TRUE(ws->CallsStartingWith("ShowWindow").empty()) << ws->Transcript();
  ASSERT_EQ(Application->ComponentCount(), 1);
  EXPECT_EQ(Application->Components(0), ProbeRef);
  ASSERT_EQ(Screen->FormCount(), 1);
  EXPECT_EQ(Screen->Forms(0), ProbeRef);
}

TEST_F(FormConstructionTest, NamesAreMatchedIgnoringAsciiCaseOnly) {
  TNames shouted;
  shouted.RootClass = "TSomeOtherForm";  // the root's class name is not compared
  shouted.ImageClass = "TPROBEIMAGE";
  shouted.ImageName = "IMAGE1";
  shouted.ChildClass = "tprobecomponent";
  shouted.OnCreate = "formcreate";
  RegisterForm("tprobeform", Description(shouted));  // resource names ignore case too
  Application->CreateForm(TProbeForm::ClassInfo, ProbeRef);
  ASSERT_NE(ProbeRef, nullptr);
  ASSERT_NE(ProbeRef->Image1, nullptr);
  EXPECT_EQ(ProbeRef->Image1->Name(), "IMAGE1");
  EXPECT_NE(ProbeRef->Child1, nullptr);
  EXPECT_TRUE(TProbeForm::Snapshot.Ran);

  // Only the letters fold: '1' (0x31) and 0x11 differ by the same bit as 'a' and 'A'.
  struct {
    const char* Name;
    bool Found;
  } const fieldCases[] = {{"image1", true}, {"CHILD1", true},   {"Child\x11", false},
                          {"Image", false}, {"Image1 ", false}, {"", false}};
  for (const auto& c : fieldCases)
    EXPECT_EQ(FindPublishedField(&TProbeForm::ClassInfo, c.Name) != nullptr, c.Found) << c.Name;
  EXPECT_NE(FindPublishedMethod(&TProbeForm::ClassInfo, "FORMCREATE"), nullptr);
  EXPECT_EQ(FindPublishedMethod(&TProbeForm::ClassInfo, "FormCreat"), nullptr);
  EXPECT_EQ(FindFieldClass(&TProbeForm::ClassInfo, "tprobeimage"), &TProbeImage::ClassInfo);
}

TEST_F(FormConstructionTest, WithoutDescriptionTheFormIsEmptyAndOnCreateDoesNotRun) {
  // No description was registered, so nothing is read: no children, default bounds of 320 by 240
  // at 0,0, and no FormCreate.
  Application->CreateForm(TProbeForm::ClassInfo, ProbeRef);
  ASSERT_NE(ProbeRef, nullptr);
  EXPECT_EQ(ProbeRef->ComponentCount(), 0);
  EXPECT_EQ(ProbeRef->Image1, nullptr);
  EXPECT_EQ(ProbeRef->Child1, nullptr);
  EXPECT_FALSE(TProbeForm::Snapshot.Ran);
  // The create-handler list runs all the same.
  EXPECT_EQ(Events(), (std::vector<std::string>{"handler two", "handler one"}));
  EXPECT_EQ(ProbeRef->BoundsRect(), Bounds(0, 0, 320, 240));
  EXPECT_EQ(Application->MainForm(), ProbeRef);
}

TEST_F(FormConstructionTest, TFormItselfReadsNoDescriptionAndRunsNoHandlers) {
  // Even with a description registered under "TForm", the plain form class reads nothing and runs
  // nothing, yet still becomes the main form.
  RegisterForm("TForm", Description());
  TForm* form = nullptr;
  Application->CreateForm(TForm::ClassInfo, form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ComponentCount(), 0);
  EXPECT_TRUE(form->Caption().empty());
  EXPECT_EQ(Application->MainForm(), form);
}

TEST_F(FormConstructionTest, TheImageListsOnChangeIsBoundToAMethodOfTheForm) {
  TNames names;
  names.ImageListOnChange = "imagelistchange";
  RegisterForm("TProbeForm", Description(names));
  Application->CreateForm(TProbeForm::ClassInfo, ProbeRef);
  ASSERT_NE(ProbeRef, nullptr);
  ASSERT_NE(ProbeRef->ImageList1, nullptr);
  // OnChange.Data is the form, because the lowercase identifier was resolved through kProbeMethods
  // ignoring case.
  EXPECT_EQ(ProbeRef->ImageList1->OnChange.Data, ProbeRef);

  // A change reaches the form's method after the change links.
  TChangeLink link;
  link.OnChange = TNotifyEvent{[](TObject*, TObject*) { Events().push_back("link"); }, nullptr};
  ProbeRef->ImageList1->RegisterChanges(&link);
  Events().clear();
  ProbeRef->ImageList1->Add(new TBitmap, nullptr);
  // Registered change links are told first, then the list's own OnChange.
  EXPECT_EQ(Events(), (std::vector<std::string>{"link", "ImageListChange from ImageList1"}));
  ProbeRef->ImageList1->UnRegisterChanges(&link);
}

TEST_F(FormConstructionTest, DestroyingTheFormDetachesThenDestroysItsComponentsLastFirst) {
  RegisterForm("TProbeForm", Description());
  Application->CreateForm(TProbeForm::ClassInfo, ProbeRef);
  Events().clear();
  // The form's destructor body runs first. Its components then go last-created first, and the
  // image is detached from the form before it is destroyed.
  Application->DestroyOwnedComponents();
  EXPECT_EQ(Events(), (std::vector<std::string>{"destroy form", "destroy Child1",
                                                "destroy Image1 detached"}));
  // Only the form's window, handle 1, is destroyed, and the form leaves both the main-form slot
  // and the screen's list.
  EXPECT_EQ(ws->CallsStartingWith("DestroyWindow"), std::vector<std::string>{"DestroyWindow(1)"});
  EXPECT_EQ(Application->MainForm(), nullptr);
  EXPECT_EQ(Screen->FormCount(), 0);
}

// A set of names for the description, the message FormCreate should throw (empty for none), and
// the message the construction must fail with.
struct TFailureCase {
  const char* Label;
  TNames Names;
  std::string RaiseInCreate;
  std::string Message;
};

TEST_F(FormConstructionTest, AFailedConstructionDestroysTheHalfBuiltFormAndClearsTheReference) {
  TNames unknownMethod;
  unknownMethod.OnCreate = "NoSuchMethod";
  TNames imageListUnknownMethod;
  imageListUnknownMethod.ImageListOnChange = "NoSuchMethod";
  TNames duplicate;
  duplicate.ChildClass = "TProbeImage";
  // The second child reuses the image's name in another case; the names clash ignoring case, so
  // the reader refuses it.
  duplicate.ChildName = "IMAGE1";
  TNames unknownClass;
  unknownClass.ChildClass = "TNoSuchClass";
  const TFailureCase cases[] = {
      {"unknown method", unknownMethod, "",
       "Error reading Form1.OnCreate: Invalid value for property"},
      {"image list's unknown method", imageListUnknownMethod, "",
       "Error reading ImageList1.OnChange: Invalid value for property"},
      {"duplicate name", duplicate, "",
       "Duplicate name: A component named \"IMAGE1\" already exists"},
      {"unknown class", unknownClass, "", "Class \"TNoSuchClass\" not found"},
      {"FormCreate raises", {}, "boom", "boom"},
  };
  for (const TFailureCase& c : cases) {
    SCOPED_TRACE(c.Label);
    // A fresh resource list drops the previous case's description, so RegisterForm holds only this
    // case's.
    delete LResources;
    LResources = new TLResourceList;
    RegisterForm("TProbeForm", Description(c.Names));
    Events().clear();
    TProbeForm::RaiseInCreate = c.RaiseInCreate;
    ProbeRef = nullptr;
    try {
      Application->CreateForm(TProbeForm::ClassInfo, ProbeRef);
      ADD_FAILURE() << "construction did not fail";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    // After the failure the reference is null again and nothing kept the form: no component of the
    // application, no main form, no screen entry, and no window made.
    EXPECT_EQ(ProbeRef, nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Screen->FormCount(), 0);
    EXPECT_TRUE(ws->CallsStartingWith("CreateFormWindow").empty());
    // The form is destroyed with the creation state already cleared.
    ASSERT_FALSE(Events().empty());
    EXPECT_NE(std::find(Events().begin(), Events().end(), "destroy form"), Events().end())
        << ::testing::PrintToString(Events());
  }
}

TEST_F(FormConstructionTest, AWindowTheSystemRefusesFailsCreateFormAfterTheConstruction) {
  RegisterForm("TProbeForm", Description());
  const std::string message = "failed to create win32 control, error: 1400";
  // The recording binding fails window creation with this message, which happens after the form
  // has been fully built.
  ws->FailCreateWindow = message;
  try {
    Application->CreateForm(TProbeForm::ClassInfo, ProbeRef);
    ADD_FAILURE() << "CreateForm did not fail";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), message);
  }
  // The construction had succeeded: the reference keeps the built form, which is the main
  // form, without a window; nothing was placed or shown.
  ASSERT_NE(ProbeRef, nullptr);
  EXPECT_TRUE(TProbeForm::Snapshot.Ran);
  EXPECT_EQ(Application->MainForm(), ProbeRef);
  EXPECT_FALSE(ProbeRef->HandleAllocated());
  EXPECT_FALSE(ProbeRef->Visible());
  EXPECT_EQ(ws->CallsStartingWith("CreateFormWindow"),
            std::vector<std::string>{"CreateFormWindow(Form1,sizeable,owned)"});
  // The window was refused, so bounds were never set and nothing was shown.
  EXPECT_TRUE(ws->CallsStartingWith("SetFormBounds").empty()) << ws->Transcript();
  EXPECT_TRUE(ws->CallsStartingWith("ShowWindow").empty()) << ws->Transcript();
  ASSERT_EQ(Application->ComponentCount(), 1);
  EXPECT_EQ(Application->Components(0), ProbeRef);
  EXPECT_EQ(Screen->FormCount(), 1);

  // The program end destroys it as any other form, with no window to destroy.
  Events().clear();
  Application->DestroyOwnedComponents();
  EXPECT_EQ(Events(), (std::vector<std::string>{"destroy form", "destroy Child1",
                                                "destroy Image1 detached"}));
  // There is no window, so no DestroyWindow call is made.
  EXPECT_TRUE(ws->CallsStartingWith("DestroyWindow").empty()) << ws->Transcript();
  EXPECT_EQ(Application->MainForm(), nullptr);
  EXPECT_EQ(Screen->FormCount(), 0);
}

TEST_F(FormConstructionTest, TheFirstFormStaysTheMainForm) {
  TForm* first = nullptr;
  TForm* second = nullptr;
  Application->CreateForm(TForm::ClassInfo, first);
  Application->CreateForm(TForm::ClassInfo, second);
  // CreateForm names a main form only while there is none yet.
  EXPECT_EQ(Application->MainForm(), first);
  // Only the main form's window is made at once.
  EXPECT_EQ(ws->CallsStartingWith("CreateFormWindow").size(), 1u);
  // The second form gets no window until something asks for one.
  EXPECT_FALSE(second->HandleAllocated());
}

TEST_F(FormConstructionTest, AClassOutsideTheReferencesTypeIsRefused) {
  TProbeForm* probe = nullptr;
  // A TForm cannot be held by a TProbeForm* reference, so CreateForm throws EInvalidOperation
  // before building anything and leaves the reference null.
  EXPECT_THROW(Application->CreateForm(TForm::ClassInfo, probe), EInvalidOperation);
  EXPECT_EQ(probe, nullptr);
  EXPECT_EQ(Application->ComponentCount(), 0);
}

}  // namespace
