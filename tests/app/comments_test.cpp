// SPDX-License-Identifier: MIT
// Comments over the picture: "Add Text" and "Add Image" put a framed comment on the
// preview and show its settings below; the settings, typed text and chosen pictures reach
// the framed comment; the frame moves and resizes it under the real mouse; a press on the
// picture lets go of it; "Delete" removes it; renders show comments but never the frame.
#include <glib.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "app/app_art.h"
#include "scene3d/core/canvas/qe_canvas.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/preview_scene.h"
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

using app::SamePixels;

class CommentsTest : public MainWindowTest {
 protected:
  TkoRectangle* Preview() { return Part<TkoRectangle>("Preview"); }
  TqeCustomObjectLayer* PropEdit() { return Part<TqeCustomObjectLayer>("PropEdit"); }
  TkoVisualObject* DeleteButton() { return Part<TkoVisualObject>("btnDelete"); }
  TkoMemo* Memo() { return Part<TkoCompoundMemo>("textComment")->GetMemo(); }
  TkoImageListBox* Strip() { return Part<TkoImageListBox>("propImageList"); }
  // Handles events until every picture of the strip shows its thumbnail.
  bool StripThumbnailsIn() {
    return window_test::PumpUntil([&] {
      for (int I = 0; I < Strip()->GetCount(); ++I) {
        auto* Item = static_cast<TkoImageListBoxItem*>(Strip()->GetItem(I));
        if (!Item->GetImage() || Item->GetImage()->GetBitmap()->GetWidth() <= 1) return false;
      }
      return true;
    });
  }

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
    EXPECT_TRUE(PumpUntil([&, Want = Style] { return First->GetFont()->GetStyle() == Want; }))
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
  Part<TkoCompoundColorButton>("textFontColor")->SetValue("#FFFF8000");
  Main->textFontSelectClick(nullptr);
  EXPECT_EQ(Text->GetFont()->GetFamily(), "Sans");
  EXPECT_EQ(Text->GetFont()->GetSize(), 30);
  EXPECT_EQ(Part<TkoCompoundTrackBar>("textFontSize")->GetValue(), 30);
  // The desktop's dialog has no colour: the comment keeps the one its button gave it.
  EXPECT_EQ(Text->GetFill()->GetColor(), "#FFFF8000");
  EXPECT_EQ(Part<TkoCompoundColorButton>("textFontColor")->GetValue(), "#FFFF8000");
  SetPlatformServices(&Services);
}

// A size beyond the size track's range, from the font dialog or set by code, stays the
// comment's: the track shows the nearest size it has, and framing the comment again, or
// changing its other settings, leaves the size alone.
TEST_F(CommentsTest, AFontSizeBeyondTheTrackIsKeptAndTheTrackShowsTheNearest) {
  FontServices Fonts;
  SetPlatformServices(&Fonts);
  auto* Track = Part<TkoCompoundTrackBar>("textFontSize");
  Main->btnAddTextClick(nullptr);
  auto* Large = dynamic_cast<TkoText*>(Comments()[0]);
  ASSERT_NE(Large, nullptr);
  Fonts.AnswerFamily = "Sans";
  Fonts.AnswerSize = 100;
  Main->textFontSelectClick(nullptr);
  EXPECT_EQ(Large->GetFont()->GetSize(), 100);
  EXPECT_EQ(Track->GetValue(), 72);
  Main->btnAddTextClick(nullptr);
  auto* Small = dynamic_cast<TkoText*>(Comments()[1]);
  ASSERT_NE(Small, nullptr);
  Small->GetFont()->SetSize(3);
  for (int Round = 0; Round < 2; ++Round) {
    for (const auto& [Comment, Size, Shown] : {std::tuple{Large, 100.f, 72.f}, {Small, 3.f, 6.f}}) {
      SCOPED_TRACE(Size);
      Comment->GetOnMouseDown()(Comment, TkoMouseButton::mbLeft, {}, 0, 0);
      EXPECT_EQ(Track->GetValue(), Shown);
      EXPECT_EQ(Comment->GetFont()->GetSize(), Size);
      Part<TkoCompoundColorButton>("textFontColor")->SetValue(Round ? "#FF00FF00" : "#FF0000FF");
      ClickControl("textFontBold", "PropEdit");
      EXPECT_EQ(Comment->GetFont()->GetSize(), Size);
    }
  }
  // Moving the track is the user's choice of a size.
  Track->SetValue(40);
  EXPECT_EQ(Small->GetFont()->GetSize(), 40);
  EXPECT_EQ(Large->GetFont()->GetSize(), 100);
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

// The build draws our own pictures into "imgs" beside the program: whole, readable
// pictures that the strip lists, one item each.
TEST_F(CommentsTest, TheBuildPutsOurPicturesBesideTheProgramAndTheStripListsThem) {
  const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "app" / "imgs";
  ASSERT_TRUE(std::filesystem::exists(Folder.parent_path() / "zentaro")) << "the folder lies beside the program";
  std::vector<std::string> Files;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder)) Files.push_back(Entry.path().filename());
  std::sort(Files.begin(), Files.end());
  std::vector<std::string> Expected;
  for (std::size_t I = 0; I < app::CommentPictureCount; ++I) Expected.emplace_back(app::CommentPictureFileName(I));
  std::sort(Expected.begin(), Expected.end());
  EXPECT_EQ(Files, Expected);
  for (const std::string& Name : Expected) {
    SCOPED_TRACE(Name);
    TkoBitmap Picture;
    ASSERT_TRUE(Picture.LoadFromFile((Folder / Name).string(), 0));
    EXPECT_EQ(Picture.GetWidth(), 128);
    EXPECT_EQ(Picture.GetHeight(), 128);
    // A drawn shape on a transparent ground.
    EXPECT_EQ(app::Alpha(Picture.GetScanline(0)[0]), 0);
    EXPECT_EQ(app::Alpha(Picture.GetScanline(64)[64]), 255);
  }
  Main->btnAddImageCommentClick(nullptr);
  Strip()->Clear();
  Strip()->AddFolder(Folder.string());
  EXPECT_EQ(Strip()->GetCount(), static_cast<int>(app::CommentPictureCount));
  for (int I = 0; I < Strip()->GetCount(); ++I)
    EXPECT_NE(std::find(Files.begin(), Files.end(),
                        std::filesystem::path(static_cast<TkoImageListBoxItem*>(Strip()->GetItem(I))->GetFileName())
                            .filename()
                            .string()),
              Files.end());
}

// The program itself, started from the build: "Add Image" shows its strip with our
// pictures, each seen by its colour.
TEST_F(CommentsTest, TheProgramsStripShowsThePicturesBesideIt) {
  // Where "Add Image" and the strip lie in a window of this layout, from this one.
  ClickControl("btnAddImageComment", "StatusLayer");
  ASSERT_TRUE(PropEdit()->GetVisible());
  const TkoIntRect Own = Main->GetForm().GetBounds();
  const auto ClientRect = [&](const char* Name, const char* LayerName) {
    const TkoRect R = Part<TkoVisualObject>(Name)->GetAbsoluteRect();
    auto* Layer = Part<TqeCustomObjectLayer>(LayerName);
    const TkoPoint A = Layer->LocalToScreen({R.Left, R.Top}), B = Layer->LocalToScreen({R.Right, R.Bottom});
    return TkoRect{A.X - Own.Left, A.Y - Own.Top, B.X - Own.Left, B.Y - Own.Top};
  };
  const TkoRect Add = ClientRect("btnAddImageComment", "StatusLayer");
  const TkoRect StripRect = ClientRect("propImageList", "PropEdit");

  std::string Program = std::string(ZENTARO_BINARY_DIR) + "/app/zentaro";
  char* Argv[] = {Program.data(), nullptr};
  GPid Pid = 0;
  ASSERT_TRUE(g_spawn_async(nullptr, Argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &Pid, nullptr));
  struct TStop {
    GPid Pid;
    ~TStop() {
      kill(Pid, SIGTERM);
      waitpid(Pid, nullptr, 0);
      g_spawn_close_pid(Pid);
    }
  } Stop{Pid};
  // Its window, once shown, and where it is.
  const auto Run = [](const std::string& Command) {
    gchar* Output = nullptr;
    const bool Ran = g_spawn_command_line_sync(Command.c_str(), &Output, nullptr, nullptr, nullptr);
    std::string Text = Ran && Output ? Output : "";
    g_free(Output);
    return Text;
  };
  const std::string Window =
      Run("timeout 20 xdotool search --sync --onlyvisible --all --pid " + std::to_string(Pid) + " --name Zentaro");
  ASSERT_FALSE(Window.empty());
  const std::string Geometry = Run("xdotool getwindowgeometry --shell " + Window.substr(0, Window.find('\n')));
  const auto Value = [&](const char* Key) {
    const std::size_t At = Geometry.find(std::string(Key) + "=");
    return At == std::string::npos ? -1 : std::atoi(Geometry.c_str() + At + std::strlen(Key) + 1);
  };
  const int X = Value("X"), Y = Value("Y");
  ASSERT_GE(X, 0) << Geometry;
  ASSERT_EQ(Value("WIDTH"), Main->GetClientWidth()) << Geometry;
  // A fixed wait: the other program being ready for the click shows in no event of ours.
  window_test::Pump(1500);
  ASSERT_TRUE(
      Xdotool({"mousemove", std::to_string(X + static_cast<int>((Add.Left + Add.Right) / 2)),
               std::to_string(Y + static_cast<int>((Add.Top + Add.Bottom) / 2)), "sleep", "0.2", "click", "1"}));
  // Each picture by its main colour: the bubble, the heart, the seal and the star.
  const TkoIntRect Area = MakeIntRect(X + static_cast<int>(StripRect.Left), Y + static_cast<int>(StripRect.Top),
                                      X + static_cast<int>(StripRect.Right), Y + static_cast<int>(StripRect.Bottom));
  const uint32_t Colours[] = {0xFF4A9EDAu, 0xFFD8434Fu, 0xFF3C8D5Au, 0xFFF2B632u};
  const auto Shown = [&](const TScreenshot& Shot, uint32_t Colour) {
    int Count = 0;
    for (int SY = Area.Top; SY < Area.Bottom; ++SY)
      for (int SX = Area.Left; SX < Area.Right; ++SX) {
        const uint32_t P = Shot.Pixel(SX, SY);
        Count += std::abs(app::Red(P) - app::Red(Colour)) < 12 && std::abs(app::Green(P) - app::Green(Colour)) < 12 &&
                 std::abs(app::Blue(P) - app::Blue(Colour)) < 12;
      }
    return Count;
  };
  const bool All = window_test::PumpUntil([&] {
    const TScreenshot Shot("app/program_strip", Area);
    return std::all_of(std::begin(Colours), std::end(Colours), [&](uint32_t C) { return Shown(Shot, C) > 100; });
  });
  EXPECT_TRUE(All) << "the strip shows every picture of imgs beside the program";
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
  // The image comment shows the first of our pictures, chosen in the strip that lists them.
  Main->btnAddImageCommentClick(nullptr);
  Comments()[0]->SetBounds(24, H - 124, 100, 100);
  Strip()->Clear();
  Strip()->AddFolder((std::filesystem::path(ZENTARO_BINARY_DIR) / "app" / "imgs").string());
  Strip()->SetItemIndex(0);
  // Framed again where it was moved to.
  Main->PreviewMouseDown(Preview(), TkoMouseButton::mbLeft, {}, 0, 0);
  Comments()[0]->GetOnMouseDown()(Comments()[0], TkoMouseButton::mbLeft, {}, 0, 0);
  ASSERT_TRUE(StripThumbnailsIn());
  ASSERT_TRUE(WaitForFrame());
  TScreenshot("app/comments_image", Main->GetForm().GetBounds());
  Main->btnAddTextClick(nullptr);
  Comments()[1]->SetBounds(W - 224, H - 114, 200, 90);
  Part<TkoCompoundTrackBar>("textFontSize")->SetValue(40);
  Main->PreviewMouseDown(Preview(), TkoMouseButton::mbLeft, {}, 0, 0);
  Comments()[1]->GetOnMouseDown()(Comments()[1], TkoMouseButton::mbLeft, {}, 0, 0);
  ASSERT_TRUE(StripThumbnailsIn());
  ASSERT_TRUE(WaitForFrame());
  const TScreenshot Shot("app/comments", Main->GetForm().GetBounds());
  EXPECT_TRUE(PropEdit()->GetVisible());
}

}  // namespace
}  // namespace ko::app_test
