// The resource list (registration, join, lookup) and the form resource loader.
#include "resources/lresources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "classes/component.h"
#include "form1_description.h"
#include "rtl/exceptions.h"

namespace {

// Each test works on a list of its own in the process-wide slot, and puts back what was there.
class ResourceListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = LResources;
    LResources = &list;
  }
  void TearDown() override { LResources = saved_; }

  TLResourceList list;

 private:
  TLResourceList* saved_ = nullptr;
};

TEST_F(ResourceListTest, AddJoinsThePiecesAndUpperCasesTheType) {
  const std::string_view pieces[] = {"TPF0", "", std::string_view("a\0b", 3), "",
                                     "\xFF"
                                     "end"};
  list.Add("TForm1", "formData-\xE4x", pieces);
  ASSERT_EQ(list.Count(), 1u);
  const TLResource* r = list.Find("TForm1");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Name, "TForm1");
  // Only a to z fold; the byte above 127 stays as it is.
  EXPECT_EQ(r->ValueType, "FORMDATA-\xE4X");
  EXPECT_EQ(r->Value, std::string_view("TPF0a\0b\xFF"
                                       "end",
                                       11));
}

TEST_F(ResourceListTest, NoPiecesRegisterNothingAndOnePieceIsKeptAsItIs) {
  list.Add("Empty", "X", {});
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.Find("Empty"), nullptr);

  static const std::string_view one[] = {"only piece"};
  list.Add("One", "X", one);
  const TLResource* r = list.Find("one");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Value.data(), one[0].data()) << "a single piece is the value itself";
  EXPECT_EQ(r->Value.size(), one[0].size());
}

TEST_F(ResourceListTest, FindIgnoresCaseAndSeesEntriesAddedAfterALookup) {
  EXPECT_EQ(list.Find("TForm1"), nullptr) << "empty list";
  static const std::string_view v[] = {"v"};
  // Enough names in scrambled order that the binary search has to work for its answer.
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) names.push_back("Name" + std::to_string((i * 37) % 200));
  for (const std::string& n : names) list.Add(n, "T", v);
  list.Add("TForm1", "FORMDATA", v);
  EXPECT_NE(list.Find("tform1"), nullptr);
  EXPECT_NE(list.Find("TFORM1"), nullptr);
  EXPECT_EQ(list.Find("TForm2"), nullptr);
  EXPECT_EQ(list.Find(""), nullptr);
  for (const std::string& n : names) EXPECT_NE(list.Find(n), nullptr) << n;

  list.Add("Added", "T", v);
  const TLResource* added = list.Find("ADDED");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Name, "Added");
  EXPECT_EQ(list.Count(), 202u);
}

TEST_F(ResourceListTest, TheMainFormsPiecesJoinIntoItsDescription) {
  // The piece sizes of the build, in order.
  const std::pair<size_t, size_t> runs[] = {{1, 3810},  {17, 3884},  {12, 3886}, {12, 3888},
                                            {1, 4732},  {167, 4792}, {35, 4794}, {565, 4796},
                                            {52, 4798}, {1, 4497}};
  std::vector<size_t> expected;
  for (const auto& [count, size] : runs) expected.insert(expected.end(), count, size);
  ASSERT_EQ(Form1DescriptionPieceCount, 863u);
  for (size_t i = 0; i < Form1DescriptionPieceCount; ++i)
    ASSERT_EQ(Form1DescriptionPieces[i].size(), expected[i]) << "piece " << i;

  list.Add("TForm1", "FORMDATA", std::span(Form1DescriptionPieces, Form1DescriptionPieceCount));
  const TLResource* r = list.Find("TForm1");
  ASSERT_NE(r, nullptr);
  const std::string_view value = r->Value;
  ASSERT_EQ(value.size(), 4'099'645u);
  EXPECT_EQ(value.substr(0, 4), "TPF0");
  EXPECT_EQ(std::count(value.begin(), value.end(), '\0'), 17);
  EXPECT_EQ(value.find('\0'), 131u);
  EXPECT_EQ(value.substr(226, 4), std::string_view("\x54\x8D\x3E\x00", 4));
  EXPECT_EQ(value.substr(244, 4), std::string_view("\x42\x8D\x3E\x00", 4));

  // Byte for byte what the writer produced.
  std::ifstream in(PW_BINARY_DIR "/generated/form1_description.bin", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(value == written);
  // The join made one copy of its own; the pieces stay where they are.
  EXPECT_NE(value.data(), Form1DescriptionPieces[0].data());
}

// Loader fixtures: a base class and a derived class, each with a stored description that sets
// the Tag-like value `seen`; the loader must read the base's first.
class TLoadBase : public TComponent {
 public:
  using TComponent::TComponent;
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  std::vector<int32_t> seen;
};
class TLoadDerived : public TLoadBase {
 public:
  using TLoadBase::TLoadBase;
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
};

const TPropInfo kLoadProps[] = {
    {.Name = "Seen",
     .Kind = TTypeKind::tkInteger,
     .GetOrd = [](const TObject*) { return 0; },
     .SetOrd = [](TObject* o, int32_t v) { static_cast<TLoadBase*>(o)->seen.push_back(v); }},
};
constinit const TClassInfo TLoadBase::ClassInfo = {.ClassName = "TLoadBase",
                                                   .Parent = &TComponent::ClassInfo,
                                                   .UnitName = "ResourcesTest",
                                                   .Properties = kLoadProps};
constinit const TClassInfo TLoadDerived::ClassInfo = {
    .ClassName = "TLoadDerived", .Parent = &TLoadBase::ClassInfo, .UnitName = "ResourcesTest"};

// "TPF0", a root named `name` with Seen = `seen`, no children.
std::string Description(const std::string& name, char seen) {
  return std::string("TPF0\x05TRoot") + static_cast<char>(name.size()) + name + "\x04Seen\x02" +
         seen + std::string(2, '\0');
}

class LoaderTest : public ResourceListTest {
 protected:
  void Register(const char* name, const std::string& bytes) {
    stored.push_back(bytes);
    // Two pieces, so the entry owns its joined value.
    const std::string& b = stored.back();
    const std::string_view pieces[] = {std::string_view(b).substr(0, 3),
                                       std::string_view(b).substr(3)};
    list.Add(name, "FORMDATA", pieces);
  }
  std::vector<std::string> stored;
  TComponent owner{nullptr};
};

TEST_F(LoaderTest, NoEntryOrAnEmptyOneReadsNothing) {
  auto* c = new TLoadDerived(&owner);
  EXPECT_FALSE(InitResourceComponent(c, &TComponent::ClassInfo));
  static const std::string_view empty[] = {""};
  list.Add("TLoadDerived", "FORMDATA", empty);
  EXPECT_FALSE(InitResourceComponent(c, &TComponent::ClassInfo));
  EXPECT_TRUE(c->seen.empty());
  EXPECT_EQ(c->Name(), "");
}

TEST_F(LoaderTest, AncestorsBelowTheStopClassAreReadFirst) {
  Register("TLoadDerived", Description("Derived1", 2));
  Register("tloadbase", Description("Base1", 1));
  auto* c = new TLoadDerived(&owner);
  EXPECT_TRUE(InitResourceComponent(c, &TComponent::ClassInfo));
  EXPECT_EQ(c->seen, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(c->Name(), "Derived1");

  // With the base as the stop class only the derived class's own description is read.
  TComponent otherOwner(nullptr);
  auto* d = new TLoadDerived(&otherOwner);
  EXPECT_TRUE(InitResourceComponent(d, &TLoadBase::ClassInfo));
  EXPECT_EQ(d->seen, (std::vector<int32_t>{2}));
  // The stop class itself reads nothing.
  auto* b = new TLoadBase(&owner);
  EXPECT_FALSE(InitResourceComponent(b, &TLoadBase::ClassInfo));
}

TEST_F(LoaderTest, AFailurePassesOnAndLeavesTheEntryAsItWas) {
  Register("TLoadDerived", "TPX0" + Description("X", 1).substr(4));
  const std::string before(list.Find("TLoadDerived")->Value);
  auto* c = new TLoadDerived(&owner);
  try {
    InitResourceComponent(c, &TLoadBase::ClassInfo);
    ADD_FAILURE() << "no failure";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Invalid Filer Signature");
  }
  EXPECT_EQ(list.Find("TLoadDerived")->Value, before);

  // And a second construction reads the same unchanged value again.
  Register("TLoadBase", Description("B", 3));
  auto* b = new TLoadBase(&owner);
  EXPECT_TRUE(InitResourceComponent(b, &TComponent::ClassInfo));
  EXPECT_EQ(b->seen, (std::vector<int32_t>{3}));
}

}  // namespace
