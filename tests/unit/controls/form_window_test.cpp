// The main window's behaviour as the form drives it: alignment of a client-aligned image,
// the scroll-bar settings after creation and every alignment, painting, closing and minimising.
#include <gtest/gtest.h>

#include <memory>

#include "controls/application.h"
#include "controls/image.h"
#include "graphics/bitmap.h"
#include "recording/form_stream_builder.h"
#include "recording/platform_fixture.h"

namespace {

class TWindowForm : public TForm {
 public:
  explicit TWindowForm(TComponent* owner) : TForm(owner) {}
  static const TClassInfo ClassInfo;
  const TClassInfo* ClassType() const override { return &ClassInfo; }
  TImage* Image1 = nullptr;
};

TWindowForm* AsWindowForm(TObject* o) { return static_cast<TWindowForm*>(o); }
const TWindowForm* AsWindowForm(const TObject* o) { return static_cast<const TWindowForm*>(o); }

constexpr TPublishedField kWindowFormFields[] = {
    {.Name = "Image1",
     .FieldClass = &TImage::ClassInfo,
     .Set = [](TObject* s, TComponent* v) { AsWindowForm(s)->Image1 = static_cast<TImage*>(v); },
     .Get = [](const TObject* s) -> TComponent* { return AsWindowForm(s)->Image1; }},
};
constexpr const TClassInfo* kWindowFormClasses[] = {&TImage::ClassInfo};

}  // namespace

constinit const TClassInfo TWindowForm::ClassInfo = {
    .ClassName = "TWindowForm",
    .Parent = &TForm::ClassInfo,
    .UnitName = "Window",
    .Fields = kWindowFormFields,
    .FieldClassTable = kWindowFormClasses,
    .NewInstance = [](TComponent* o) -> TComponent* { return new TWindowForm(o); }};

namespace {

class FormWindowTest : public PlatformTest {
 protected:
  // The main form as the program's description makes it: bounds 346, 268, 470, 300, stored
  // pages 469 and 299, and a client-aligned image of 470 x 300.
  void CreateMainForm(int storedPage = 469) {
    TFormStreamBuilder b;
    b.Component("TWindowForm", "Form1")
        .Int("Left", 346)
        .Int("Height", 300)
        .Int("Top", 268)
        .Int("Width", 470)
        .Int("HorzScrollBar.Page", storedPage)
        .Int("VertScrollBar.Page", 299)
        .String("Caption", "Form1")
        .End();
    b.Component("TImage", "Image1").Int("Height", 300).Int("Width", 470).Ident("Align", "alClient");
    b.End().End().End();
    RegisterForm("TWindowForm", b.Bytes());
    Application->CreateForm(TWindowForm::ClassInfo, form);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->Image1, nullptr);
    handle = form->Handle();
  }

  std::string LastScroll(const char* bar) const {
    const auto calls = ws->CallsStartingWith("SetScrollInfo(" + std::to_string(handle) + "," + bar);
    return calls.empty() ? "" : calls.back();
  }

  TWindowForm* form = nullptr;
  THandle handle = 0;
};

TEST_F(FormWindowTest, AfterCreationTheImageFillsTheClientAreaAndThePagesFollowIt) {
  CreateMainForm();
  EXPECT_EQ(form->Image1->BoundsRect(), Bounds(0, 0, 470, 300));
  EXPECT_EQ(form->HorzScrollBar()->Page(), 469);
  EXPECT_EQ(form->VertScrollBar()->Page(), 299);
  // The window hears of no scroll bar: range 0, position 0, not visible.
  EXPECT_EQ(LastScroll("horz"), "SetScrollInfo(1,horz,0,469,0,hidden)");
  EXPECT_EQ(LastScroll("vert"), "SetScrollInfo(1,vert,0,299,0,hidden)");
  // The window gets its bounds before the first scroll-bar update.
  const auto& calls = ws->Calls;
  const auto bounds = std::find(calls.begin(), calls.end(), "SetFormBounds(1,346,268,470,300)");
  const auto scroll = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
    return c.rfind("SetScrollInfo", 0) == 0;
  });
  EXPECT_LT(bounds - calls.begin(), scroll - calls.begin()) << ws->Transcript();
}

TEST_F(FormWindowTest, TheStoredPageIsOverwrittenAtOnce) {
  CreateMainForm(/*storedPage=*/5);
  EXPECT_EQ(form->HorzScrollBar()->Page(), 469);
}

TEST_F(FormWindowTest, WhileLoadingThePageSetterOnlyStores) {
  CreateMainForm();
  ws->Calls.clear();
  form->SetState(csLoading);
  form->HorzScrollBar()->SetPage(1000);
  EXPECT_EQ(form->HorzScrollBar()->Page(), 1000);
  EXPECT_TRUE(ws->Calls.empty()) << ws->Transcript();
  form->ClearState(csLoading);
  // Outside loading, setting it updates the bars, which recompute it from the client size.
  form->HorzScrollBar()->SetPage(1001);
  EXPECT_EQ(form->HorzScrollBar()->Page(), 469);
  EXPECT_FALSE(ws->CallsStartingWith("SetScrollInfo").empty());
}

TEST_F(FormWindowTest, ResizingRealignsAndNoScrollBarShowsAtAnySize) {
  CreateMainForm();
  struct {
    int Width, Height;
    int HorzPage, VertPage;
  } const cases[] = {
      {1400, 1100, 1399, 1099}, {0, 0, 1, 1},         {1, 1, 1, 1}, {2, 2, 1, 1}, {3, 0, 2, 1},
      {40000, 50, 32768, 49},   {470, 300, 469, 299},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
    ws->DeliverClientResized(handle, c.Width, c.Height);
    EXPECT_EQ(form->Width(), c.Width);
    EXPECT_EQ(form->Height(), c.Height);
    EXPECT_EQ(form->Image1->BoundsRect(), Bounds(0, 0, c.Width, c.Height));
    EXPECT_EQ(form->HorzScrollBar()->Page(), c.HorzPage);
    EXPECT_EQ(form->VertScrollBar()->Page(), c.VertPage);
    EXPECT_EQ(LastScroll("horz"),
              "SetScrollInfo(1,horz,0," + std::to_string(c.HorzPage) + ",0,hidden)");
  }
  for (const std::string& call : ws->CallsStartingWith("SetScrollInfo"))
    EXPECT_NE(call.find("hidden"), std::string::npos) << call;
  // The window's own size report is not sent back to it.
  EXPECT_EQ(ws->CallsStartingWith("SetFormBounds").size(), 1u) << ws->Transcript();
}

TEST_F(FormWindowTest, AScrollBarShowsOnlyByTheVisibilityRule) {
  CreateMainForm();
  // Visible with AutoScroll off shows the bar; AutoScroll with a range beyond the extent too.
  form->HorzScrollBar()->SetVisible(true);
  EXPECT_EQ(LastScroll("horz"), "SetScrollInfo(1,horz,0,469,0,visible)");
  form->HorzScrollBar()->SetVisible(false);
  form->SetAutoScroll(true);
  form->HorzScrollBar()->SetRange(470);
  EXPECT_EQ(LastScroll("horz"), "SetScrollInfo(1,horz,469,469,0,hidden)");
  form->HorzScrollBar()->SetRange(471);
  EXPECT_EQ(LastScroll("horz"), "SetScrollInfo(1,horz,470,469,0,visible)");
}

TEST_F(FormWindowTest, PaintingFillsTheBackgroundThenDrawsThePictureClippedToTheImage) {
  CreateMainForm();
  TBitmap picture;
  picture.Image()->SetPixels(3, 2, std::make_unique<uint32_t[]>(6));
  form->Image1->SetPicture(&picture);
  ws->DeliverClientResized(handle, 1400, 1100);

  TRecordingCanvas canvas(Bounds(0, 0, 1400, 1100));
  ws->DeliverPaint(handle, canvas);
  EXPECT_EQ(canvas.Calls, (std::vector<std::string>{
                              "SetOriginAndClip(0,0;0,0,1400,1100)",
                              "FillRect(0,0,1400,1100,#F0F0F0)",
                              "SetOriginAndClip(0,0;0,0,1400,1100)",
                              "DrawImage(0,0,3x2)",
                          }));
  // The image control draws the picture's own bitmap, which shares the assigned one's image.
  ASSERT_EQ(canvas.Images.size(), 1u);
  EXPECT_EQ(canvas.Images[0], picture.Image());

  // A hidden control, or an empty picture, draws nothing.
  form->Image1->SetVisible(false);
  TRecordingCanvas hidden(Bounds(0, 0, 1400, 1100));
  ws->DeliverPaint(handle, hidden);
  EXPECT_EQ(hidden.Calls.size(), 2u);
  form->Image1->SetVisible(true);
  TBitmap empty;
  form->Image1->SetPicture(&empty);
  TRecordingCanvas nothing(Bounds(0, 0, 1400, 1100));
  ws->DeliverPaint(handle, nothing);
  EXPECT_EQ(nothing.Calls.size(), 3u) << ::testing::PrintToString(nothing.Calls);
}

TEST_F(FormWindowTest, AChangedPictureInvalidatesTheWindowOnlyOnceItExists) {
  CreateMainForm();
  ws->Calls.clear();
  TBitmap picture;
  form->Image1->SetPicture(&picture);
  EXPECT_EQ(ws->CallsStartingWith("Invalidate").size(), 1u);
}

TEST_F(FormWindowTest, ClosingTheMainFormTerminatesWithoutHidingIt) {
  CreateMainForm();
  form->Show();
  ws->Calls.clear();
  ws->DeliverClose(handle);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(ws->Calls.empty()) << ws->Transcript();
  EXPECT_TRUE(form->Visible());
}

TEST_F(FormWindowTest, CloseQueryAndCloseActionDecide) {
  CreateMainForm();
  TForm* other = nullptr;
  Application->CreateForm(TForm::ClassInfo, other);
  other->Show();

  // A close query that says no keeps everything as it is.
  other->OnCloseQuery = {[](TObject*, TObject*, bool& canClose) { canClose = false; }, nullptr};
  other->Close();
  EXPECT_TRUE(other->Visible());

  // A form other than the main form is hidden by the default close action.
  other->OnCloseQuery = {};
  other->Close();
  EXPECT_FALSE(other->Visible());
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(ws->Calls.back(), "ShowWindow(2,hide,normal)");

  // caNone keeps even the main form open.
  form->OnClose = {[](TObject*, TObject*, TCloseAction& a) { a = TCloseAction::caNone; }, nullptr};
  form->Close();
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(FormWindowTest, MinimisingGoesThroughTheApplicationWindow) {
  CreateMainForm();
  form->Show();
  ws->Calls.clear();
  ws->DeliverMinimize(handle);
  EXPECT_EQ(ws->Calls, std::vector<std::string>{"AppMinimize(1,346,268,470)"});
  EXPECT_TRUE(form->Visible());
  Application->Restore();
  EXPECT_EQ(ws->Calls.back(), "AppRestore(1)");
}

TEST_F(FormWindowTest, WhatTheWindowReportsIsNotSentBackToIt) {
  CreateMainForm();
  ws->Calls.clear();
  form->WSMoved(400, 300);
  EXPECT_EQ(form->BoundsRect(), Bounds(400, 300, 470, 300));
  // A move needs no repaint of the form's own; the system repaints what it uncovers.
  EXPECT_TRUE(ws->Calls.empty()) << ws->Transcript();
  form->SetCaption("Renamed");
  EXPECT_EQ(ws->Calls, std::vector<std::string>{"SetCaption(1,Renamed)"});
}

TEST_F(FormWindowTest, ShowingANegativelyPlacedFormRaisesItsCornerToZero) {
  CreateMainForm();
  form->SetBounds(-20, 10, 470, 300);
  ws->Calls.clear();
  form->Show();
  EXPECT_EQ(ws->Calls, (std::vector<std::string>{"SetFormBounds(1,0,10,470,300)",
                                                 "ShowWindow(1,show,normal)"}));
}

}  // namespace
