// SPDX-License-Identifier: MIT
// Comments over the picture: "Add Text" and "Add Image" put a framed comment on the
// preview and show its settings below; the settings, typed text and chosen pictures reach
// the framed comment; the frame moves and resizes it under the real mouse; a press on the
// picture lets go of it; "Delete" removes it; renders show comments but never the frame.
#include <filesystem>
#include <fstream>

#include "scene3d/core/canvas/qe_canvas.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/app/main_window_fixture.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/compound/compound_bars.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/controls/images/image_control.h"
#include "vector/controls/lists/image_list_box.h"
#include "vector/controls/memo/memo.h"
#include "vector/core/objects/lang.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::app_test {
namespace {

using window_test::PumpUntil;
using window_test::TScreenshot;
using window_test::Xdotool;

bool SamePixels(const TkoBitmap& A, const TkoBitmap& B) {
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight()) return false;
  for (int Y = 0; Y < A.GetHeight(); ++Y)
    if (!std::equal(A.GetScanline(Y), A.GetScanline(Y) + A.GetWidth(), B.GetScanline(Y))) return false;
  return true;
}

class CommentsTest : public MainWindowTest {
 protected:
  TkoRectangle* Preview() { return Part<TkoRectangle>("Preview"); }
  TqeCustomObjectLayer* PropEdit() { return Part<TqeCustomObjectLayer>("PropEdit"); }
  TkoVisualObject* DeleteButton() { return Part<TkoVisualObject>("btnDelete"); }
  TkoMemo* Memo() { return Part<TkoCompoundMemo>("textComment")->GetMemo(); }
  TkoImageListBox* Strip() { return Part<TkoImageListBox>("propImageList"); }

  // The comments on the preview (objects bound as "text" or "image"), in paint order.
  std::vector<TkoVisualObject*> Comments() {
    std::vector<TkoVisualObject*> Found;
    for (int I = 0; I < Preview()->GetChildrenCount(); ++I)
      if (auto* Child = Preview()->GetChild(I)->AsVisualObject();
          Child && (Child->GetBindingName() == "text" || Child->GetBindingName() == "image"))
        Found.push_back(Child);
    return Found;
  }
  // The selection frame; nullptr before the first comment.
  TkoSelection* Frame() {
    for (int I = 0; I < Preview()->GetChildrenCount(); ++I)
      if (auto* Selection = dynamic_cast<TkoSelection*>(Preview()->GetChild(I))) return Selection;
    return nullptr;
  }
  void ExpectFramed(TkoVisualObject* Comment) {
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->GetVisible());
    EXPECT_EQ(Frame()->GetPosition()->GetX(), Comment->GetPosition()->GetX());
    EXPECT_EQ(Frame()->GetPosition()->GetY(), Comment->GetPosition()->GetY());
    EXPECT_EQ(Frame()->GetWidth(), Comment->GetWidth());
    EXPECT_EQ(Frame()->GetHeight(), Comment->GetHeight());
    EXPECT_EQ(Preview()->GetChild(Preview()->GetChildrenCount() - 1), Frame()) << "the frame is painted on top";
  }
  void ExpectNothingFramed() {
    EXPECT_FALSE(Frame() && Frame()->GetVisible());
    EXPECT_FALSE(PropEdit()->GetVisible());
    EXPECT_FALSE(DeleteButton()->GetEnabled());
  }

  // The screen point of a point of the preview (its local pixels) on the curved layer.
  void PreviewPointOnScreen(float PX, float PY, int& X, int& Y) {
    const TkoRect R = Preview()->GetAbsoluteRect();
    auto* Layer = Part<TqeCustomObjectLayer>("PreviewLayer");
    const float LX = R.Left + PX * (R.Right - R.Left) / Preview()->GetWidth();
    const float LY = R.Top + PY * (R.Bottom - R.Top) / Preview()->GetHeight();
    const TqePoint Local{(LX / Layer->GetBitmapWidth() - 0.5f) * Layer->GetWidth(), 0,
                         (0.5f - LY / Layer->GetBitmapHeight()) * Layer->GetDepth()};
    const TqePoint Screen =
        Main->GetScene().GetCanvas()->WorldToScreen(TqeProjection::qeProjectionCamera, Layer->LocalToAbsolute(Local));
    X = ScreenX(Screen.X);
    Y = ScreenY(Screen.Y);
  }
  // A real left-button drag on the preview from one of its points by (DX, DY) screen pixels.
  void DragOnPreview(float PX, float PY, int DX, int DY) {
    int X, Y;
    PreviewPointOnScreen(PX, PY, X, Y);
    ASSERT_TRUE(Xdotool({"mousemove",
                         std::to_string(X),
                         std::to_string(Y),
                         "sleep",
                         "0.2",
                         "mousedown",
                         "1",
                         "sleep",
                         "0.2",
                         "mousemove",
                         std::to_string(X + DX / 2),
                         std::to_string(Y + DY / 2),
                         "sleep",
                         "0.2",
                         "mousemove",
                         std::to_string(X + DX),
                         std::to_string(Y + DY),
                         "sleep",
                         "0.2",
                         "mouseup",
                         "1"}));
    PumpUntil([] { return false; }, 300);
  }
  // A real click in the middle of a control of the property editor or the status bar.
  void ClickControl(const char* Name, const char* LayerName) {
    auto* Layer = Part<TqeCustomObjectLayer>(LayerName);
    const TkoRect R = Part<TkoVisualObject>(Name)->GetAbsoluteRect();
    const TkoPoint P = Layer->LocalToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(static_cast<int>(P.X)), std::to_string(static_cast<int>(P.Y)),
                         "sleep", "0.2", "click", "1"}));
    PumpUntil([] { return false; }, 300);
  }
};

TEST_F(CommentsTest, AddTextPutsAFramedTextCommentOnThePictureAndShowsItsSettings) {
  ExpectNothingFramed();
  Main->btnAddTextClick(nullptr);
  ASSERT_EQ(Comments().size(), 1u);
  auto* Text = dynamic_cast<TkoText*>(Comments()[0]);
  ASSERT_NE(Text, nullptr);
  EXPECT_EQ(Text->GetText(), u"Morvell");
  EXPECT_EQ(Text->GetPosition()->GetX(), 40);
  EXPECT_EQ(Text->GetPosition()->GetY(), 40);
  EXPECT_EQ(Text->GetWidth(), 200);
  EXPECT_EQ(Text->GetHeight(), 90);
  EXPECT_EQ(Text->GetFont()->GetSize(), 22);
  EXPECT_EQ(Text->GetFill()->GetColor(), "#FFE0E0E0");
  EXPECT_TRUE(Text->GetHitTest());
  ExpectFramed(Text);
  EXPECT_EQ(Frame()->GetGripSize(), 7);
  EXPECT_TRUE(PropEdit()->GetVisible());
  EXPECT_TRUE(DeleteButton()->GetEnabled());
  EXPECT_TRUE(Part<TkoVisualObject>("textLayout")->GetVisible());
  EXPECT_FALSE(Part<TkoVisualObject>("imageLayout")->GetVisible());
  EXPECT_EQ(Memo()->GetText(), u"Morvell");

  // A second comment lands at the same place and takes the frame; pressing the first
  // with the left button frames it again, the right button changes nothing.
  Main->btnAddTextClick(nullptr);
  ASSERT_EQ(Comments().size(), 2u);
  ExpectFramed(Comments()[1]);
  Comments()[0]->SetWidth(150);
  Comments()[0]->GetOnMouseDown()(Comments()[0], TkoMouseButton::mbRight, {}, 0, 0);
  ExpectFramed(Comments()[1]);
  Comments()[0]->GetOnMouseDown()(Comments()[0], TkoMouseButton::mbLeft, {}, 0, 0);
  ExpectFramed(Comments()[0]);
}

TEST_F(CommentsTest, DeleteRemovesTheFramedCommentAndHidesTheEditor) {
  EXPECT_FALSE(DeleteButton()->GetEnabled());
  Main->btnDeleteClick(nullptr);  // nothing framed: nothing happens
  Main->btnAddTextClick(nullptr);
  Main->btnAddImageCommentClick(nullptr);
  ASSERT_EQ(Comments().size(), 2u);
  TkoVisualObject* Kept = Comments()[0];
  ClickControl("btnDelete", "StatusLayer");
  ASSERT_EQ(Comments().size(), 1u);
  EXPECT_EQ(Comments()[0], Kept);
  ExpectNothingFramed();
  Main->btnDeleteClick(nullptr);
  EXPECT_EQ(Comments().size(), 1u);
}

TEST_F(CommentsTest, TheSettingsApplyToTheFramedTextAndFollowTheFrame) {
  Main->btnAddTextClick(nullptr);
  ASSERT_TRUE(WaitForFrame());
  auto* First = dynamic_cast<TkoText*>(Comments()[0]);
  ASSERT_NE(First, nullptr);
  // Real typing into the comment field.
  ClickControl("textComment", "PropEdit");
  ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "--delay", "40", "Hi there"}));
  EXPECT_TRUE(PumpUntil([&] { return First->GetText() == u"Hi there"; })) << WideToUtf8(First->GetText());

  Part<TkoCompoundTrackBar>("textFontSize")->SetValue(40);
  EXPECT_EQ(First->GetFont()->GetSize(), 40);
  Part<TkoCompoundColorButton>("textFontColor")->SetValue("#FFFF8000");
  EXPECT_EQ(First->GetFill()->GetColor(), "#FFFF8000");
  const std::pair<const char*, TkoFontStyle> Presses[] = {{"textFontBold", TkoFontStyle::muFontBold},
                                                          {"textFontItalic", TkoFontStyle::muFontBoldItalic},
                                                          {"textFontBold", TkoFontStyle::muFontItalic},
                                                          {"textFontItalic", TkoFontStyle::muFontRegular}};
  for (const auto& [Button, Style] : Presses) {
    SCOPED_TRACE(Button);
    ClickControl(Button, "PropEdit");
    EXPECT_TRUE(PumpUntil([&] { return First->GetFont()->GetStyle() == Style; }))
        << static_cast<int>(First->GetFont()->GetStyle());
  }
  First->GetFont()->SetStyle(TkoFontStyle::muFontBold);

  // A new comment shows its own settings; going back shows the first's again, and taking
  // them changes nothing of it.
  Main->btnAddTextClick(nullptr);
  EXPECT_EQ(Memo()->GetText(), u"Morvell");
  EXPECT_EQ(Part<TkoCompoundTrackBar>("textFontSize")->GetValue(), 22);
  EXPECT_EQ(Part<TkoCompoundColorButton>("textFontColor")->GetValue(), "#FFE0E0E0");
  EXPECT_FALSE(Part<TkoSpeedButton>("textFontBold")->GetIsPressed());
  First->GetOnMouseDown()(First, TkoMouseButton::mbLeft, {}, 0, 0);
  EXPECT_EQ(Memo()->GetText(), u"Hi there");
  EXPECT_EQ(Part<TkoCompoundTrackBar>("textFontSize")->GetValue(), 40);
  EXPECT_EQ(Part<TkoCompoundColorButton>("textFontColor")->GetValue(), "#FFFF8000");
  EXPECT_TRUE(Part<TkoSpeedButton>("textFontBold")->GetIsPressed());
  EXPECT_FALSE(Part<TkoSpeedButton>("textFontItalic")->GetIsPressed());
  EXPECT_EQ(First->GetFont()->GetStyle(), TkoFontStyle::muFontBold);
  EXPECT_EQ(First->GetText(), u"Hi there");
}

// The desktop's font dialog starts from the comment's font and gives it family and size.
class FontServices : public TAppServices {
 public:
  std::string AskedFamily, AnswerFamily;
  float AskedSize = 0, AnswerSize = 0;
  bool FontDialog(std::string& Family, float& Size) override {
    AskedFamily = Family;
    AskedSize = Size;
    if (AnswerFamily.empty()) return false;
    Family = AnswerFamily;
    Size = AnswerSize;
    return true;
  }
};

TEST_F(CommentsTest, SelectFontTakesTheFamilyAndSizeTheDesktopDialogAnswers) {
  FontServices Fonts;
  SetPlatformServices(&Fonts);
  Main->btnAddTextClick(nullptr);
  auto* Text = dynamic_cast<TkoText*>(Comments()[0]);
  ASSERT_NE(Text, nullptr);
  Text->GetFont()->SetFamily("Serif");
  Main->textFontSelectClick(nullptr);  // cancelled
  EXPECT_EQ(Fonts.AskedFamily, "Serif");
  EXPECT_EQ(Fonts.AskedSize, 22);
  EXPECT_EQ(Text->GetFont()->GetFamily(), "Serif");
  Fonts.AnswerFamily = "Sans";
  Fonts.AnswerSize = 30;
  Main->textFontSelectClick(nullptr);
  EXPECT_EQ(Text->GetFont()->GetFamily(), "Sans");
  EXPECT_EQ(Text->GetFont()->GetSize(), 30);
  EXPECT_EQ(Part<TkoCompoundTrackBar>("textFontSize")->GetValue(), 30);
  SetPlatformServices(&Services);
}

TEST_F(CommentsTest, AddImageShowsTheDefaultPictureAndAChosenReadablePictureReplacesIt) {
  Main->btnAddImageCommentClick(nullptr);
  ASSERT_EQ(Comments().size(), 1u);
  auto* Image = dynamic_cast<TkoImage*>(Comments()[0]);
  ASSERT_NE(Image, nullptr);
  EXPECT_EQ(Image->GetWidth(), 100);
  EXPECT_EQ(Image->GetHeight(), 100);
  EXPECT_TRUE(SamePixels(*Image->GetBitmap(), *Part<TkoImage>("DefaultBitmap")->GetBitmap()));
  ExpectFramed(Image);
  EXPECT_TRUE(Part<TkoVisualObject>("imageLayout")->GetVisible());
  EXPECT_FALSE(Part<TkoVisualObject>("textLayout")->GetVisible());
  EXPECT_TRUE(SamePixels(*Part<TkoCompoundImage>("imageEdit")->GetImage()->GetBitmap(), *Image->GetBitmap()));

  std::ofstream(Path("broken.png")) << "not a picture";
  Strip()->Clear();
  // The first picture of the strip is selected as it joins: it cannot be read.
  Strip()->AddFile(Path("broken.png"));
  Strip()->AddFile(WritePicture("logo.png", 30, 20));
  ASSERT_EQ(Strip()->GetCount(), 2);
  EXPECT_EQ(Main->GetStatusMessage(), u"Cannot read the picture broken.png");
  EXPECT_TRUE(SamePixels(*Image->GetBitmap(), *Part<TkoImage>("DefaultBitmap")->GetBitmap()));
  Strip()->SetItemIndex(1);
  EXPECT_EQ(Image->GetBitmap()->GetWidth(), 30);
  EXPECT_EQ(Image->GetBitmap()->GetHeight(), 20);
  EXPECT_EQ(Main->GetStatusMessage(), u"");

  // A picture chosen through the image field's own dialog: one that cannot be read
  // changes nothing, a readable one replaces the comment's.
  TkoImageControl* Field = Part<TkoCompoundImage>("imageEdit")->GetImage();
  Services.OpenFiles = {Path("broken.png")};
  Field->Click();
  EXPECT_EQ(Image->GetBitmap()->GetWidth(), 30);
  Services.OpenFiles = {WritePicture("wide.png", 50, 10)};
  Field->Click();
  EXPECT_EQ(Image->GetBitmap()->GetWidth(), 50);
  EXPECT_EQ(Image->GetBitmap()->GetHeight(), 10);

  // A text comment framed: the image page is hidden and a picture chosen touches nothing.
  Main->btnAddTextClick(nullptr);
  EXPECT_FALSE(Part<TkoVisualObject>("imageLayout")->GetVisible());
  Strip()->SetItemIndex(0);
  Strip()->SetItemIndex(1);
  EXPECT_EQ(dynamic_cast<TkoText*>(Comments()[1])->GetText(), u"Morvell");
  EXPECT_EQ(Image->GetBitmap()->GetWidth(), 50);
}

// The strip offers the pictures of the folder "imgs" beside the program: while there is
// none it stays empty, without an error, and is looked for again; once there, it is read
// once, other files skipped, none of its pictures chosen for the new comment.
TEST_F(CommentsTest, TheStripOffersThePicturesBesideTheProgramWithoutChoosingOne) {
  const std::filesystem::path Folder = std::filesystem::path(ProgramFolder()) / "imgs";
  std::filesystem::remove_all(Folder);  // what a run that crashed left
  Main->btnAddTextClick(nullptr);
  EXPECT_EQ(Strip()->GetCount(), 0);
  EXPECT_EQ(Main->GetStatusMessage(), u"");
  struct TRemove {
    std::filesystem::path Folder;
    ~TRemove() { std::filesystem::remove_all(Folder); }
  } Remove{Folder};
  std::filesystem::create_directories(Folder);
  std::filesystem::copy_file(WritePicture("logo.png", 30, 20), Folder / "logo.png");
  std::ofstream(Folder / "notes.txt") << "not a picture";
  Main->btnAddImageCommentClick(nullptr);
  EXPECT_EQ(Strip()->GetCount(), 1);
  EXPECT_EQ(Strip()->GetItemIndex(), -1);
  EXPECT_TRUE(
      SamePixels(*dynamic_cast<TkoImage*>(Comments()[1])->GetBitmap(), *Part<TkoImage>("DefaultBitmap")->GetBitmap()));
  std::filesystem::copy_file(Folder / "logo.png", Folder / "second.png");
  Main->btnAddImageCommentClick(nullptr);
  EXPECT_EQ(Strip()->GetCount(), 1);
  EXPECT_EQ(Main->GetStatusMessage(), u"");
}

TEST_F(CommentsTest, TheFrameMovesAndResizesTheCommentUnderTheMouseAndAPressOnThePictureLetsGo) {
  Main->btnAddTextClick(nullptr);
  ASSERT_TRUE(WaitForFrame());
  TkoVisualObject* Text = Comments()[0];
  // A drag inside the frame moves the comment along.
  DragOnPreview(140, 85, 60, 40);
  EXPECT_GT(Text->GetPosition()->GetX(), 60);
  EXPECT_GT(Text->GetPosition()->GetY(), 50);
  EXPECT_EQ(Text->GetWidth(), 200);
  EXPECT_EQ(Text->GetHeight(), 90);
  ExpectFramed(Text);
  // A drag of the bottom-right grip resizes it.
  const float Right = Text->GetPosition()->GetX() + Text->GetWidth();
  const float Bottom = Text->GetPosition()->GetY() + Text->GetHeight();
  const float Left = Text->GetPosition()->GetX();
  DragOnPreview(Right, Bottom, -60, -30);
  EXPECT_LT(Text->GetWidth(), 180);
  EXPECT_LT(Text->GetHeight(), 80);
  EXPECT_EQ(Text->GetPosition()->GetX(), Left);
  ExpectFramed(Text);
  // A right press on the picture changes nothing; a left one lets go of the comment.
  int X, Y;
  PreviewPointOnScreen(Preview()->GetWidth() - 20, Preview()->GetHeight() - 20, X, Y);
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(X), std::to_string(Y), "sleep", "0.2", "click", "3"}));
  PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(PropEdit()->GetVisible());
  ASSERT_TRUE(Xdotool({"click", "1"}));
  EXPECT_TRUE(PumpUntil([&] { return !PropEdit()->GetVisible(); }));
  ExpectNothingFramed();
  // A press on the comment frames it again.
  const float CX = Text->GetPosition()->GetX() + Text->GetWidth() / 2;
  const float CY = Text->GetPosition()->GetY() + Text->GetHeight() / 2;
  PreviewPointOnScreen(CX, CY, X, Y);
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(X), std::to_string(Y), "sleep", "0.2", "click", "1"}));
  EXPECT_TRUE(PumpUntil([&] { return PropEdit()->GetVisible(); }));
  ExpectFramed(Text);
}

TEST_F(CommentsTest, ARenderShowsTheCommentsButNeverTheFrame) {
  Main->btnAddTextClick(nullptr);
  auto* Text = dynamic_cast<TkoText*>(Comments()[0]);
  Text->GetFont()->SetSize(40);
  Text->GetFill()->SetColor("#FFFF0000");
  TkoBitmap Framed, Unframed, Bare;
  ASSERT_TRUE(Main->RenderToBitmap(400, 400, Framed, false));
  EXPECT_TRUE(Frame()->GetVisible());
  Main->PreviewMouseDown(Preview(), TkoMouseButton::mbLeft, {}, 0, 0);
  ASSERT_TRUE(Main->RenderToBitmap(400, 400, Unframed, false));
  EXPECT_TRUE(SamePixels(Framed, Unframed));
  Text->SetVisible(false);
  ASSERT_TRUE(Main->RenderToBitmap(400, 400, Bare, false));
  EXPECT_FALSE(SamePixels(Unframed, Bare)) << "the comment is in the render";
}

TEST_F(CommentsTest, Screenshot) {
  Services.OpenFiles = {WritePicture("photo.png", 600, 400)};
  Main->Open1Click(nullptr);
  ASSERT_TRUE(window_test::PumpUntil([&] { return !Main->GetPictureLoading(); }));
  const float W = Preview()->GetWidth(), H = Preview()->GetHeight();
  Main->btnAddImageCommentClick(nullptr);
  Comments()[0]->SetBounds(24, H - 124, 100, 100);
  Main->btnAddTextClick(nullptr);
  Comments()[1]->SetBounds(W - 224, H - 114, 200, 90);
  Part<TkoCompoundTrackBar>("textFontSize")->SetValue(40);
  Main->PreviewMouseDown(Preview(), TkoMouseButton::mbLeft, {}, 0, 0);
  Comments()[1]->GetOnMouseDown()(Comments()[1], TkoMouseButton::mbLeft, {}, 0, 0);
  ASSERT_TRUE(WaitForFrame());
  window_test::Pump(1500);
  ASSERT_TRUE(WaitForFrame());
  const TScreenshot Shot("app/comments", Main->GetForm().GetBounds());
  EXPECT_TRUE(PropEdit()->GetVisible());
}

}  // namespace
}  // namespace ko::app_test
