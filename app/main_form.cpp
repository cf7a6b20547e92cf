// SPDX-License-Identifier: MIT
#include "app/main_form.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "app/app_art.h"
#include "app/crop_form.h"
#include "app/export_form.h"
#include "app/preview_render.h"
#include "app/project_file.h"
#include "app/projected_shadow.h"
#include "platform/callback_guard.h"
#include "platform/form.h"
#include "platform/scene_control.h"
#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_image_codec.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/gui/qe_gui_image.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "vector/controls/boxes/check_box.h"
#include "vector/controls/boxes/expander.h"
#include "vector/controls/buttons/bitmap_button.h"
#include "vector/controls/buttons/color_button.h"
#include "vector/controls/buttons/path_button.h"
#include "vector/controls/compound/compound_bars.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/controls/lists/image_list_box.h"
#include "vector/controls/lists/list_box.h"
#include "vector/controls/lists/thumbnail_loader.h"
#include "vector/controls/text/label.h"
#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"
#include "vector/core/controls/resources.h"
#include "vector/core/values/canvas.h"
#include "vector/core/values/path_data.h"
#include "vector/host/effects/effects.h"
#include "vector/host/scene/platform_services.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/path_shape.h"

namespace ko::embedded {
// Bytes of the stored form that the constructor reads to build the window's components, with their
// count beside them.
extern const unsigned char MainForm[];
extern const std::size_t MainFormSize;
}  // namespace ko::embedded

namespace ko::app {

// --- TkoGlowRect, TkoNewSelection ---

const TkoClassInfo TkoGlowRect::ClassInfo = DefineClass<TkoGlowRect, TkoRectangle>("TkoGlowRect", {});

// Draws its rectangle only while GetInPaintTo is true; on any other paint this override draws
// nothing itself.
void TkoGlowRect::Paint() {
  if (GetInPaintTo()) TkoRectangle::Paint();
}

// Same class setup as the glow rectangle, with TkoSelection as the base.
const TkoClassInfo TkoNewSelection::ClassInfo = DefineClass<TkoNewSelection, TkoSelection>("TkoNewSelection", {});

// Widens the repainted area by 20 on every side, so anything drawn up to that far outside the
// selection is refreshed too: {10, 10, 50, 50} becomes {-10, -10, 70, 70}.
TkoRect TkoNewSelection::GetUpdateRect() {
  const TkoRect R = TkoSelection::GetUpdateRect();
  return {R.Left - 20, R.Top - 20, R.Right + 20, R.Bottom + 20};
}

// The opposite rule to TkoGlowRect: the selection draws on ordinary paints and is left out while
// GetInPaintTo is true.
void TkoNewSelection::Paint() {
  if (!GetInPaintTo()) TkoSelection::Paint();
}

// --- TfrmMain ---

const TkoClassInfo TfrmMain::ClassInfo = DefineClass<TfrmMain, TkoStoredForm>("TfrmMain", {});

// The window's scene control: Escape closes a shown dialog panel wherever the keyboard
// focus is, and every resize keeps the panel in the middle of the window.
class TfrmMain::TMainControl : public TkoSceneControl {
 public:
  // Works on the form's scene, so it can only be built after FindComponents has set qeScene1; the
  // form owns it through Control_, so the reference never outlives the form.
  explicit TMainControl(TfrmMain& Main) : TkoSceneControl(Main.qeScene1), Main_(Main) {}

 protected:
  // Escape is taken only while the dialog layer shows and the form is fully created; setting Key
  // to 0 marks it used, and the return keeps the base class from seeing it. Every other key goes
  // on to the base class.
  void KeyDown(uint16_t& Key, TkoShiftState Shift) override {
    if (Key == VK_ESCAPE && Main_.DialogLayer->GetVisible() && Main_.GetCreated()) {
      Key = 0;
      Main_.HideDialogPanel();
      return;
    }
    TkoSceneControl::KeyDown(Key, Shift);
  }
  // The base class handles the resize first, then the dialog layer is centred on the new width.
  // This is skipped before FormCreate finishes and once destruction has begun.
  void Resized(int32_t Width, int32_t Height) override {
    TkoSceneControl::Resized(Width, Height);
    if (Main_.GetCreated()) Main_.PlaceDialogLayer();
  }

 private:
  // The owning form; it is reached from key and resize events.
  TfrmMain& Main_;
};

namespace {

// Works byte by byte. The cast to unsigned char keeps bytes above 127 a valid argument for
// tolower.
std::string LowerCase(std::string Text) {
  std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char C) { return std::tolower(C); });
  return Text;
}

// Same as LowerCase, with toupper.
std::string UpperCase(std::string Text) {
  std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char C) { return std::toupper(C); });
  return Text;
}

// The last part of the path: "/a/b/c.png" gives "c.png", and a path ending in a slash gives "".
std::string FileTitle(const std::string& Name) { return std::filesystem::path(Name).filename().string(); }

// Reads the tick of either an expander or a check box; anything else, nullptr included, counts as
// unticked.
bool Checked(TkoPersistent* Box) {
  if (auto* Expander = dynamic_cast<TkoExpander*>(Box)) return Expander->GetIsChecked();
  if (auto* Check = dynamic_cast<TkoCheckBox*>(Box)) return Check->GetIsChecked();
  return false;
}

}  // namespace

// The handlers are registered by name before the stored form is read, so the event names it holds
// can be bound as it loads. Components are looked up only after it is read, and FormCreate runs
// last, once the scene control is in place.
TfrmMain::TfrmMain() : TkoStoredForm(nullptr) {
  AddHandlers();
  ReadStoredForm(embedded::MainForm, embedded::MainFormSize);
  FindComponents();
  MakeForm();
  // The window's close is passed on only when OnClosed is set; main sets it to end the
  // application's loop.
  Form_->OnClose = [this] {
    if (OnClosed) OnClosed();
  };
  // Built here rather than in the member list because TMainControl needs qeScene1, which
  // FindComponents has just set.
  Control_ = std::make_unique<TMainControl>(*this);
  Form_->SetControl(Control_.get());
  FormCreate();
  // Nothing smaller: every layer's controls keep their stored places side by side, the
  // property editor's row between the list and the styling panel the widest, and the
  // about panel fits between the tool bar and the status bar.
  Form_->SetMinimumSize(MinClientWidth(), MinClientHeight());
}

// The three side-by-side columns added up: list 200, property editor 300 and styling panel 250
// need at least 750.
int32_t TfrmMain::MinClientWidth() const {
  return static_cast<int32_t>(ImageLayer->GetWidth() + PropEdit->GetWidth() + SetupLayer->GetWidth());
}

// With a tool bar of 50, a status bar of 30, a property editor 300 tall, a list 200 wide and a
// dialog 400 tall, this gives 80 + max(500, 400) = 580.
int32_t TfrmMain::MinClientHeight() const {
  const float Bars = ToolLayer->GetHeight() + StatusLayer->GetHeight();
  // The property editor under one picture of the list, or the about panel.
  return static_cast<int32_t>(Bars +
                              std::max(PropEdit->GetHeight() + ImageLayer->GetWidth(), DialogLayer->GetHeight()));
}

// Nothing to do here; the handlers are stopped and the loaders freed in BeforeDestruction, before
// the stored form's parts go.
TfrmMain::~TfrmMain() = default;

void TfrmMain::BeforeDestruction() {
  // The parts go one by one from here, and a part going may report a change (a list
  // losing its chosen item): no handler may run on what is already gone.
  Created_ = false;
  // FormDestroy clears Created_ again, which changes nothing here; it frees the crop form, the
  // loaders and the pictures before the base class frees the components.
  FormDestroy();
  // The base class takes the stored components apart only after every handler has been switched
  // off.
  TkoStoredForm::BeforeDestruction();
}

// The window is always shown in the middle of the screen.
void TfrmMain::Show() { ShowCentred(); }

// Each handler is registered under the name the stored form uses for it, together with the
// argument list of its kind of event. A name that does not match leaves that event without a
// handler.
void TfrmMain::AddHandlers() {
  // For the events that pass only their sender. The template lambda is called through operator()
  // because the method is a template argument rather than a function argument.
  const auto Notify = [this]<auto Method>(const char* Name) { AddHandler<Method, TkoPersistent*>(Name); };
  Notify.operator()<&TfrmMain::Open1Click>("Open1Click");
  Notify.operator()<&TfrmMain::Clear1Click>("Clear1Click");
  Notify.operator()<&TfrmMain::btnCropClick>("btnCropClick");
  Notify.operator()<&TfrmMain::Button2Click>("Button2Click");
  Notify.operator()<&TfrmMain::btnLoadClick>("btnLoadClick");
  Notify.operator()<&TfrmMain::btnSaveClick>("btnSaveClick");
  Notify.operator()<&TfrmMain::btnAboutClick>("btnAboutClick");
  Notify.operator()<&TfrmMain::ImageListChange>("ImageListChange");
  Notify.operator()<&TfrmMain::backTransparentChange>("backTransparentChange");
  Notify.operator()<&TfrmMain::Button1Click>("Button1Click");
  Notify.operator()<&TfrmMain::check3DChange>("check3DChange");
  Notify.operator()<&TfrmMain::trackRotateChange>("trackRotateChange");
  Notify.operator()<&TfrmMain::invertRotateClick>("invertRotateClick");
  Notify.operator()<&TfrmMain::trackCurvingChange>("trackCurvingChange");
  Notify.operator()<&TfrmMain::trackScaleX1Change>("trackScaleX1Change");
  Notify.operator()<&TfrmMain::checkStrokeChange>("checkStrokeChange");
  Notify.operator()<&TfrmMain::StrokeWidthTrackChange>("StrokeWidthTrackChange");
  Notify.operator()<&TfrmMain::strokeColorChange>("strokeColorChange");
  Notify.operator()<&TfrmMain::checkCornersChange>("checkCornersChange");
  Notify.operator()<&TfrmMain::trackRadiusChange>("trackRadiusChange");
  Notify.operator()<&TfrmMain::cornerListChange>("cornerListChange");
  Notify.operator()<&TfrmMain::CheckBox1Change>("CheckBox1Change");
  Notify.operator()<&TfrmMain::checkShadowChange>("checkShadowChange");
  Notify.operator()<&TfrmMain::glowTrackChange>("glowTrackChange");
  Notify.operator()<&TfrmMain::glowColorBtnChange>("glowColorBtnChange");
  Notify.operator()<&TfrmMain::checkReflectionChange>("checkReflectionChange");
  Notify.operator()<&TfrmMain::trackReflectionLengthChange>("trackReflectionLengthChange");
  Notify.operator()<&TfrmMain::trackReflectionOpacityChange>("trackReflectionOpacityChange");
  Notify.operator()<&TfrmMain::trackReflectionOffsetChange>("trackReflectionOffsetChange");
  Notify.operator()<&TfrmMain::shadowRotateChange>("shadowRotateChange");
  Notify.operator()<&TfrmMain::shadowOpacityChange>("shadowOpacityChange");
  Notify.operator()<&TfrmMain::shadowBlurChange>("shadowBlurChange");
  Notify.operator()<&TfrmMain::shadowColorChange>("shadowColorChange");
  Notify.operator()<&TfrmMain::btnAddTextClick>("btnAddTextClick");
  Notify.operator()<&TfrmMain::btnAddImageCommentClick>("btnAddImageCommentClick");
  Notify.operator()<&TfrmMain::btnDeleteClick>("btnDeleteClick");
  Notify.operator()<&TfrmMain::HudButton2Click>("HudButton2Click");
  Notify.operator()<&TfrmMain::textCommentChange>("textCommentChange");
  Notify.operator()<&TfrmMain::textFontSizeChange>("textFontSizeChange");
  Notify.operator()<&TfrmMain::textFontColorChange>("textFontColorChange");
  Notify.operator()<&TfrmMain::textFontBoldClick>("textFontBoldClick");
  Notify.operator()<&TfrmMain::textFontSelectClick>("textFontSelectClick");
  Notify.operator()<&TfrmMain::imageEditChange>("imageEditChange");
  Notify.operator()<&TfrmMain::propImageListChange>("propImageListChange");
  Notify.operator()<&TfrmMain::aboutBtnOkClick>("aboutBtnOkClick");
  Notify.operator()<&TfrmMain::SelectionTrack>("SelectionTrack");
  Notify.operator()<&TfrmMain::SelectionChange>("SelectionChange");
  // A drag over the drop area also passes the dragged data, the point and an Accept flag for the
  // handler to set.
  AddHandler<&TfrmMain::clickRectDragOver, TkoPersistent*, const TkoDragObject&, const TkoPoint&, bool&>(
      "clickRectDragOver");
  AddHandler<&TfrmMain::clickRectDragDrop, TkoPersistent*, const TkoDragObject&, const TkoPoint&>("clickRectDragDrop");
  // Mouse button events pass the button, the shift state and the point as two floats.
  const auto Mouse = [this]<auto Method>(const char* Name) {
    AddHandler<Method, TkoPersistent*, TkoMouseButton, TkoShiftState, float, float>(Name);
  };
  Mouse.operator()<&TfrmMain::PreviewMouseDown>("PreviewMouseDown");
  Mouse.operator()<&TfrmMain::CommentMouseDown>("CommentMouseDown");
  Mouse.operator()<&TfrmMain::Label13MouseUp>("Label13MouseUp");
  Mouse.operator()<&TfrmMain::Label15MouseUp>("Label15MouseUp");
  Mouse.operator()<&TfrmMain::qeScene1MouseDown>("qeScene1MouseDown");
  Mouse.operator()<&TfrmMain::qeScene1MouseUp>("qeScene1MouseUp");
  // Mouse moves carry no button and pass four floats; the handler uses only the first two.
  AddHandler<&TfrmMain::qeScene1MouseMove, TkoPersistent*, TkoShiftState, float, float, float, float>(
      "qeScene1MouseMove");
  // The wheel event passes the delta, the point and a Handled flag.
  AddHandler<&TfrmMain::qeScene1MouseWheel, TkoPersistent*, TkoShiftState, int32_t, const TkoPoint&, bool&>(
      "qeScene1MouseWheel");
  // Called with the layer's canvas before the layer paints; the projected shadow is drawn there.
  AddHandler<&TfrmMain::PreviewLayerBeforePaint, TkoPersistent*, TqeCanvas*>("PreviewLayerBeforePaint");
}

// Every component the other methods use without a null check is looked up here once, by its stored
// name.
void TfrmMain::FindComponents() {
  qeScene1 = Find<TqeScene>("qeScene1");
  skinResource = Find<TkoResources>("skinResource");
  ImageBack = Find<TqeGUIImage>("ImageBack");
  PreviewDummy = Find<TqeVisualObject>("PreviewDummy");
  PreviewLayer = Find<TqeCustomObjectLayer>("PreviewLayer");
  DialogLayer = Find<TqeCustomObjectLayer>("DialogLayer");
  ToolLayer = Find<TqeCustomObjectLayer>("ToolLayer");
  ImageLayer = Find<TqeCustomObjectLayer>("ImageLayer");
  PropEdit = Find<TqeCustomObjectLayer>("PropEdit");
  StatusLayer = Find<TqeCustomObjectLayer>("StatusLayer");
  SetupLayer = Find<TqeCustomObjectLayer>("SetupLayer");
  cameraz = Find<TqeVisualObject>("cameraz");
  camerax = Find<TqeVisualObject>("camerax");
  Camera1 = Find<TqeCamera>("Camera1");
  lightz = Find<TqeVisualObject>("lightz");
  Light1 = Find<TqeLight>("Light1");
  PreviewRoot = Find<TkoVisualObject>("PreviewRoot");
  PreviewLayout = Find<TkoVisualObject>("PreviewLayout");
  Preview = Find<TkoRectangle>("Preview");
  clickRect = Find<TkoVisualObject>("clickRect");
  ImageList = Find<TkoImageListBox>("ImageList");
  btnCrop = Find<TkoControl>("btnCrop");
  btnDelete = Find<TkoControl>("btnDelete");
  labelMessage = Find<TkoLabel>("labelMessage");
}

void TfrmMain::FormCreate() {
  // The version shown on the about panel is set in code, not taken from the stored form.
  Find<TkoTextControl>("labelVersion")->SetText(u"Version 1.00");
  // Both rotation tracks show their values with a degree sign.
  Find<TkoCompoundTrackBar>("trackRotate")->SetSuffix(u"\u00B0");
  Find<TkoCompoundTrackBar>("shadowRotate")->SetSuffix(u"\u00B0");
  // The dialog layer starts hidden; ShowDialogPanel is the only code here that makes it visible.
  DialogLayer->SetVisible(false);

  // The skin is loaded before any layer takes it as its style.
  LoadAppStyle(*skinResource);
  for (TqeCustomObjectLayer* Layer : {DialogLayer, ToolLayer, ImageLayer, PropEdit, StatusLayer, SetupLayer})
    Layer->SetStyle(skinResource);
  // PlaceArt sets the corner list from the preview's corner type, which the list's change handler
  // later reads back in the same order.
  PlaceArt();

  // Applies the stored background choice. A null sender is fine, since the handler finds its
  // controls by name.
  backTransparentChange(nullptr);

  // The glow rectangle is owned by the form, sits in the preview layout and copies the preview's
  // size and corners. SendToBack puts it behind the picture, so its glow shows only around the
  // edges.
  FGlowRect = new TkoGlowRect(this);
  FGlowRect->SetParent(PreviewLayout);
  // One unit of padding on every side.
  FGlowRect->GetPadding()->SetRect({1, 1, 1, 1});
  FGlowRect->SetWidth(Preview->GetWidth());
  FGlowRect->SetHeight(Preview->GetHeight());
  FGlowRect->GetStroke()->SetColor("#FF808080");
  FGlowRect->GetFill()->SetColor("#FF808080");
  // Fitted inside its parent, as the preview is; FillPreview later changes the alignment of both
  // together.
  FGlowRect->SetAlign(TkoAlign::maFit);
  FGlowRect->SetCorners(Preview->GetCorners());
  FGlowRect->SetXRadius(Preview->GetXRadius());
  FGlowRect->SetYRadius(Preview->GetYRadius());
  FGlowRect->SendToBack();

  // The glow belongs to the glow rectangle and follows its visibility, which the shadow check box
  // controls.
  FGlowEffect = new TkoGlowEffect(this);
  FGlowEffect->SetParent(FGlowRect);
  FGlowEffect->SetSoftness(1);
  FGlowEffect->SetOpacity(1);
  // Overwrites the softness of 1 set just above with the track's value.
  glowTrackChange(nullptr);
  // The glow and the stroke start in the colours their buttons show, so they never disagree.
  glowColorBtnChange(nullptr);
  strokeColorChange(nullptr);

  // Dragging an empty part of the status bar or of the styling panel moves the window:
  // the program's own layers stay where they are laid out.
  for (TqeCustomObjectLayer* Layer : {StatusLayer, SetupLayer})
    Layer->SetOnLayerMouseDown(
        TqeLayerMouseEvent([this, Layer](TkoPersistent*, TkoMouseButton Button, TkoShiftState, int32_t X, int32_t Y) {
          // The window moves only once the form is created, only with the left button, only on a
          // layer that allows dragging, and only where no object lies under the point.
          if (Created_ && Button == TkoMouseButton::mbLeft && Layer->GetAllowDrag() &&
              !Layer->ObjectAtPoint({static_cast<float>(X), static_cast<float>(Y)}))
            qeScene1->BeginWindowDrag();
        }));

  // A picture the list cannot read shows as such, not as an empty tile.
  ImageList->GetLoader().SetOnThumbnail(TkoThumbnailEvent([](TkoImage* Image, const TkoThumbnailResult& Result) {
    // Only failed loads that have an image to draw on are handled; a successful one keeps the
    // picture the loader gave it.
    if (Result.Ok() || !Image) return;
    // An image with no size yet still gets a placeholder of at least 1 by 1.
    const int32_t Width = std::max(1, static_cast<int32_t>(Image->GetWidth()));
    const int32_t Height = std::max(1, static_cast<int32_t>(Image->GetHeight()));
    Image->SetBitmap(DrawUnreadablePicture(Width, Height).get());
  }));

  // The curved mesh has to exist before the curving track scales it.
  BuildCurvedMesh();
  // An empty list shows the drop area and disables cropping from the start.
  UpdateDropZone();
  // Selected pictures decode off the user-interface thread, two at once so that a new
  // selection need not wait for one it replaced; at normal priority, as the user waits.
  FPictureLoader = std::make_unique<TkoThumbnailLoader>(2, TkoWorkerPriority::muWorkerNormal);
  // The pictures beside the selection, one at a time when a processor is free.
  FAheadLoader = std::make_unique<TkoThumbnailLoader>(1, TkoWorkerPriority::muWorkerIdle);
  // The crop form is built last, since it works with the finished main form.
  frmCrop.reset(new TfrmCrop(*this));
  // Handlers that check Created_ act only from here on.
  Created_ = true;
}

// Runs from BeforeDestruction. The crop form goes first, then both loaders, and only after them
// the cache and the working picture that their callbacks write into.
void TfrmMain::FormDestroy() {
  // The handlers stop before the window is taken apart: freeing its controls reports
  // changes (a list losing its selected corner type) that would reach objects already gone.
  Created_ = false;
  frmCrop.reset();
  FPictureLoader.reset();
  FAheadLoader.reset();
  FPictureCache.Clear();
  FWorkBitmap.reset();
}

// A 40 by 40 grid whose X and Z run from -0.5 to 0.5. Its height is sin(pi * I / 39) - 0.5, so I =
// 0 gives -0.5 and the middle of each row rises close to 0.5: an arch across X that the curving
// track scales.
void TfrmMain::BuildCurvedMesh() {
  TqeMeshData& Mesh = *PreviewLayer->GetCameraMesh();
  constexpr int N = 40;
  // 1600 vertices, so every index up to 1599 fits the 16-bit index type.
  Mesh.Vertices.assign(N * N, {});
  for (int J = 0; J < N; ++J)
    for (int I = 0; I < N; ++I) {
      const float X = static_cast<float>(I) / (N - 1), Z = static_cast<float>(J) / (N - 1);
      // The (0, -1, 0) normal is a placeholder that CalcNormals replaces. Texture coordinates run
      // from 0 to 0.999, with V flipped so the top row of the picture maps to Z = -0.5.
      Mesh.Vertices[J * N + I] = {X - 0.5f,   static_cast<float>(std::sin(std::numbers::pi * I / (N - 1))) - 0.5f,
                                  Z - 0.5f,   0,
                                  -1,         0,
                                  0.999f * X, 1 - 0.999f * Z};
    }
  Mesh.Indices.assign(N * N * 6, 0);
  for (int J = 0; J < N - 1; ++J)
    for (int I = 0; I < N - 1; ++I) {
      // Each cell becomes two triangles; for J = 0 and I = 0 these are (0, 40, 1) and (40, 41, 1).
      const int V = J * N + I, B = V * 6;
      const int Triangles[6] = {V, V + N, V + 1, V + N, V + N + 1, V + 1};
      for (int K = 0; K < 6; ++K) Mesh.Indices[B + K] = static_cast<uint16_t>(Triangles[K]);
    }
  // Normals are worked out from the finished triangles.
  Mesh.CalcNormals();
  // Reports the new geometry to the mesh's listeners.
  Mesh.OnChange(&Mesh);
}

void TfrmMain::PlaceArt() {
  // Each tool button's stored name, paired with the icon it shows.
  const std::pair<const char*, TAppIcon> Tools[] = {{"btnAddImage", TAppIcon::Add}, {"btnClear", TAppIcon::Clear},
                                                    {"btnCrop", TAppIcon::Crop},    {"btnExport", TAppIcon::Render},
                                                    {"btnLoad", TAppIcon::Load},    {"btnSave", TAppIcon::Save},
                                                    {"btnAbout", TAppIcon::About}};
  for (const auto& [Name, Icon] : Tools) {
    auto* Button = Find<TkoBitmapButton>(Name);
    // Every tool icon is drawn at 36 and placed with 2 of padding.
    Button->SetBitmap(*DrawAppIcon(Icon, 36));
    Button->SetBitmapPadding(2);
  }
  TqeBitmap Checker;
  // The checkerboard is copied into a scene bitmap, which is what the background image takes.
  Checker.Assign(*DrawCheckerboard());
  ImageBack->SetBitmap(&Checker);
  Find<TkoImage>("DefaultBitmap")->SetBitmap(DrawDefaultCommentPicture().get());
  Find<TkoImage>("Image1")->SetBitmap(DrawAppIcon(TAppIcon::About, 64).get());
  TkoPathData Arrow;
  // The drop area's arrow is built from path text.
  Arrow.SetData(std::string(DropArrowPathData()));
  Find<TkoPath>("Path1")->SetPathData(Arrow);
  TkoPathData Invert;
  Invert.SetData(std::string(InvertRotatePathData()));
  Find<TkoPathButton>("invertRotate")->SetPath(Invert);
  const std::pair<const char*, TkoCornerType> Corners[] = {{"cornerRound", TkoCornerType::muCornerRound},
                                                           {"cornerBevel", TkoCornerType::muCornerBevel},
                                                           {"cornerInnerRound", TkoCornerType::muCornerInnerRound},
                                                           {"cornerInnerLine", TkoCornerType::muCornerInnerLine}};
  // Corner type icons are drawn at 25.
  for (const auto& [Name, Type] : Corners) Find<TkoImage>(Name)->SetBitmap(DrawCornerTypeIcon(Type, 25).get());
  // The list shows the picture's corner type from the start.
  Find<TkoListBox>("cornerList")->SetItemIndex(static_cast<int32_t>(Preview->GetCornerType()));
}

// The status text is kept in the status label and nowhere else.
std::u16string TfrmMain::GetStatusMessage() const { return labelMessage->GetText(); }

void TfrmMain::ShowStatus(const std::u16string& Text) { labelMessage->SetText(Text); }

// An empty list shows the click and drop area and disables the crop button; any item hides the
// area and enables the button.
void TfrmMain::UpdateDropZone() {
  const bool Empty = ImageList->GetCount() == 0;
  clickRect->SetVisible(Empty);
  btnCrop->SetEnabled(!Empty);
}

// The default codec's file patterns, separated by semicolons, as the drag check searches them; ""
// when no codec can be made.
std::string TfrmMain::PictureFileTypes() {
  const std::unique_ptr<TqeFilter> Codec = CreateDefault3DFilter();
  return Codec ? Codec->GetFileTypes() : std::string();
}

// The list may turn files down, so only the change in count tells whether any of them was taken.
void TfrmMain::AddFiles(const std::vector<std::string>& Files) {
  const int32_t Before = ImageList->GetCount();
  for (const std::string& File : Files) ImageList->AddFile(File);
  UpdateDropZone();
  // The message appears only when files were given and not one of them was added.
  if (ImageList->GetCount() == Before && !Files.empty()) ShowStatus(u"None of the files is a picture Zentaro can read");
  // The shown picture may have new neighbours; one still decoding asks for them when shown.
  if (!GetPictureLoading()) DecodeAhead();
}

// --- pictures in (the list, drops, the preview) ---

void TfrmMain::Open1Click(TkoPersistent*) {
  // Without platform services there is no dialog, and the click does nothing.
  TkoPlatformServices* Services = GetPlatformServices();
  if (!Services) return;
  // GTK matches patterns with case, so each type is offered in both cases.
  const std::string Types = PictureFileTypes();
  TkoFileDialogOptions Options;
  // Types "*.png;*.jpg" give the filter "All Images|*.png;*.jpg;*.PNG;*.JPG".
  Options.Filter = "All Images|" + LowerCase(Types) + ";" + UpperCase(Types);
  Options.MultiSelect = true;
  std::vector<std::string> Files;
  // A cancelled dialog adds nothing.
  if (!Services->OpenDialog(Options, Files)) return;
  AddFiles(Files);
  // The keys go to the list, so the pictures just added are stepped through at once.
  if (ImageList->GetCount() > 0) ImageList->SetFocus();
}

// Only the first dragged file decides, and it must be an existing file that is not a folder.
// "/p/photo.JPG" gives "*.jpg", which is then looked for as "*.jpg;" in the type list with a ";"
// added at the end, so the last type matches too and "*.jp" cannot match "*.jpg".
void TfrmMain::clickRectDragOver(TkoPersistent*, const TkoDragObject& Data, const TkoPoint&, bool& Accept) {
  Accept = false;
  if (Data.Files.empty()) return;
  const std::string First = WideToFileName(Data.Files.front());
  // With an error code, filesystem errors make the checks false instead of throwing.
  std::error_code Error;
  if (!std::filesystem::exists(First, Error) || std::filesystem::is_directory(First, Error)) return;
  const size_t Dot = First.rfind('.');
  // A dot only in a folder's name, as in "/p.d/file", is no extension, and the drag is refused.
  if (Dot == std::string::npos || First.find('/', Dot) != std::string::npos) return;
  const std::string Pattern = "*" + LowerCase(First.substr(Dot));
  const std::string Types = LowerCase(PictureFileTypes()) + ";";
  Accept = Types.find(Pattern + ";") != std::string::npos;
}

// The drop passes on every file; AddFiles keeps the ones the list takes.
void TfrmMain::clickRectDragDrop(TkoPersistent*, const TkoDragObject& Data, const TkoPoint&) {
  std::vector<std::string> Files;
  for (const std::u16string& File : Data.Files) Files.push_back(WideToFileName(File));
  AddFiles(Files);
}

// The pending decode is cancelled, the queued neighbours are dropped and the cache is emptied
// before the list is cleared. The preview goes back to its gradient fill.
void TfrmMain::Clear1Click(TkoPersistent*) {
  CancelPictureRequest();
  if (FAheadLoader) FAheadLoader->Clear();
  FAhead.clear();
  FPictureCache.Clear();
  Preview->GetFill()->SetStyle(TkoBrushStyle::muBrushGradient);
  Preview->UpdateEffects();
  PreviewRoot->Repaint();
  ImageList->Clear();
  UpdateDropZone();
  ShowStatus(u"");
}

struct TfrmMain::TPicturePlan {
  std::string Name;  // the picture's file
  std::string Crop;  // the item's crop rectangle as text; empty for the whole picture
  // The picture's file name without its folder, used in status messages.
  std::u16string Title;
  TkoRect R;          // the preview's rectangle
  bool Fit = false;   // shrunk to fit the preview area, else shown at its own size
  int32_t Width = 0;  // the size a whole picture is decoded at
  int32_t Height = 0;
  // The whole picture's file as it was measured, before any decode; none for a crop or
  // when it cannot be read (its picture is then not kept).
  std::optional<TFileStamp> Stamp;
};

// Each selection change starts a new decode, which replaces any that was pending.
void TfrmMain::ImageListChange(TkoPersistent*) { RequestSelectedPicture(); }

// Returns false when the item is not a picture item or has no file. A cropped item returns true at
// once, with no size and no stamp. A whole picture is stamped before its header is read, then
// sized from the header; a size below 1 fails.
bool TfrmMain::PlanPicture(TkoListBoxItem* Item, TPicturePlan& Plan) {
  const auto* Picture = dynamic_cast<TkoImageListBoxItem*>(Item);
  Plan.Name = Picture ? Picture->GetFileName() : std::string();
  if (Plan.Name.empty()) return false;
  Plan.Title = FileNameToWide(FileTitle(Plan.Name));
  Plan.Crop = Item->GetBindingName();
  if (!Plan.Crop.empty()) return true;  // fitted once the whole picture is read
  Plan.Stamp = StampFile(Plan.Name);
  const std::unique_ptr<TqeFilter> Codec = CreateDefault3DFilter();
  const TqePoint Size = Codec ? Codec->GetImageSize(Plan.Name) : TqePoint{};
  if (Size.X < 1 || Size.Y < 1) return false;
  Plan.R = {0, 0, Size.X, Size.Y};
  // FitRect changes R to fit the preview area. Only when it returns more than 1 is the fitted
  // rectangle kept; otherwise R goes back to the picture's own size.
  Plan.Fit = FitRect(Plan.R, PreviewLayout->GetLocalRect()) > 1;
  if (!Plan.Fit) Plan.R = {0, 0, Size.X, Size.Y};
  // The decode size is rounded and kept at 1 or more: 799.6 gives 800, and 0.3 gives 1.
  Plan.Width = std::max(1, static_cast<int32_t>(std::lround(RectWidth(Plan.R))));
  Plan.Height = std::max(1, static_cast<int32_t>(std::lround(RectHeight(Plan.R))));
  return true;
}

// The error shows only when the item named a file; an item with no file fails without a message.
bool TfrmMain::PlanSelectedPicture(TPicturePlan& Plan) {
  if (PlanPicture(ImageList->GetSelected(), Plan)) return true;
  if (!Plan.Name.empty()) ShowStatus(u"Cannot read the picture " + Plan.Title);
  return false;
}

// A plan without a stamp never hits the cache. The key is the name, the decode size and the stamp.
// A copy is returned, so the cached bitmap is never handed out or changed.
TkoOwned<TkoBitmap> TfrmMain::CachedPicture(const TPicturePlan& Plan) {
  const TkoBitmap* Held = Plan.Stamp ? FPictureCache.Find(Plan.Name, Plan.Width, Plan.Height, Plan.Stamp) : nullptr;
  if (!Held) return nullptr;
  TkoOwned<TkoBitmap> Picture(new TkoBitmap);
  Picture->Assign(*Held);
  return Picture;
}

// The cache takes ownership; a plan without a stamp (a crop, or a file that could not be measured)
// just drops the picture.
void TfrmMain::KeepPicture(const TPicturePlan& Plan, TkoOwned<TkoBitmap> Picture) {
  if (Plan.Stamp) FPictureCache.Put(Plan.Name, Plan.Width, Plan.Height, *Plan.Stamp, std::move(Picture));
}

// The cache keeps a copy, because the original goes on to be shown.
void TfrmMain::KeepSharedPicture(const TPicturePlan& Plan, const TkoBitmap& Picture) {
  TkoOwned<TkoBitmap> Kept(new TkoBitmap);
  Kept->Assign(Picture);
  KeepPicture(Plan, std::move(Kept));
}

// Queues at most the two neighbours of the selection, next before previous. Nothing is queued with
// no selection, for an index outside the list, for a crop or an unreadable picture, or for one
// already cached. Pending decodes that are no longer wanted are cancelled, and the ones still
// wanted are not asked for twice.
void TfrmMain::DecodeAhead() {
  if (!FAheadLoader) return;
  std::vector<TPicturePlan> Wanted;
  const int32_t Index = ImageList->GetItemIndex();
  // The next first: stepping on is more usual than stepping back.
  for (const int32_t Beside : {Index + 1, Index - 1}) {
    TPicturePlan Plan;
    if (Index >= 0 && Beside >= 0 && Beside < ImageList->GetCount() && PlanPicture(ImageList->GetItem(Beside), Plan) &&
        Plan.Stamp && !FPictureCache.Find(Plan.Name, Plan.Width, Plan.Height, Plan.Stamp))
      Wanted.push_back(std::move(Plan));
  }
  // Pending decodes are matched by file and decode size only, not by stamp.
  const auto Same = [](const TAhead& A, const TPicturePlan& P) {
    return A.Name == P.Name && A.Width == P.Width && A.Height == P.Height;
  };
  // What is no longer beside the selection is not decoded; what still is goes on.
  std::erase_if(FAhead, [&](const TAhead& A) {
    if (std::any_of(Wanted.begin(), Wanted.end(), [&](const TPicturePlan& P) { return Same(A, P); })) return false;
    FAheadLoader->Cancel(A.Id);
    return true;
  });
  for (const TPicturePlan& Plan : Wanted) {
    if (std::any_of(FAhead.begin(), FAhead.end(), [&](const TAhead& A) { return Same(A, Plan); })) continue;
    // The false passed here is the same argument the selected picture's decode passes.
    const std::uint64_t Id =
        FAheadLoader->Request(Plan.Name, Plan.Width, Plan.Height, false,
                              [this, Plan, Same](TkoOwned<TkoBitmap> Picture, const TkoThumbnailResult&) {
                                GuardCallback([&] {
                                  // Whether the decode worked or not, it is no longer pending;
                                  // only a decoded picture is cached.
                                  std::erase_if(FAhead, [&](const TAhead& A) { return Same(A, Plan); });
                                  if (Picture) KeepPicture(Plan, std::move(Picture));
                                });
                              });
    // An id of 0 means the loader refused the request, and nothing is kept to cancel later.
    if (Id != 0) FAhead.push_back({Plan.Name, Plan.Width, Plan.Height, Id});
  }
}

// A request id of 0 means none is pending, so calling this twice is harmless.
void TfrmMain::CancelPictureRequest() {
  if (FPictureLoader && FPictureRequest != 0) FPictureLoader->Cancel(FPictureRequest);
  FPictureRequest = 0;
}

// Order of tries: a plan that fails shows the placeholder, a cached picture shows at once, a crop
// or a missing loader is drawn on this thread, and anything else is decoded by FPictureLoader with
// the result arriving in the callback.
void TfrmMain::RequestSelectedPicture() {
  CancelPictureRequest();
  TPicturePlan Plan;
  if (!PlanSelectedPicture(Plan)) {
    ShowUnreadable(Plan);
    return;
  }
  if (TkoOwned<TkoBitmap> Held = CachedPicture(Plan)) {
    ShowPicture(std::move(Held), Plan);
    // The neighbours are queued only once the selection is on screen.
    DecodeAhead();
    return;
  }
  // A crop is cut out of the whole picture, which the loader does not decode.
  if (!Plan.Crop.empty() || !FPictureLoader) {
    ShowSelectedPicture();
    return;
  }
  // 0 when refused at once: the status bar already says so.
  FPictureRequest = FPictureLoader->Request(
      Plan.Name, Plan.Width, Plan.Height, false, [this, Plan](TkoOwned<TkoBitmap> Picture, const TkoThumbnailResult&) {
        GuardCallback([&] {
          FPictureRequest = 0;
          // Only what is still selected shows; the list may have changed without a
          // selection event (an item's crop set, the list cleared).
          TkoListBoxItem* Item = ImageList->GetSelected();
          // The file name and the crop text both have to match the current selection, or the
          // result is thrown away and not cached.
          if (ImageList->GetSelectedFileName() != Plan.Name || !Item || Item->GetBindingName() != Plan.Crop) return;
          if (!Picture) {
            ShowUnreadable(Plan);
            ShowStatus(u"Cannot read the picture " + Plan.Title);
            return;
          }
          // Cached as a copy first, then handed to the preview.
          KeepSharedPicture(Plan, *Picture);
          ShowPicture(std::move(Picture), Plan);
          DecodeAhead();
        });
      });
}

// The blocking path. A whole picture is decoded at its planned size on this thread; a crop loads
// the whole file at full size and draws its rectangle scaled into a new bitmap. Returns true only
// when something was shown.
bool TfrmMain::ShowSelectedPicture() {
  CancelPictureRequest();
  TPicturePlan Plan;
  if (!PlanSelectedPicture(Plan)) {
    ShowUnreadable(Plan);
    return false;
  }
  const auto Refuse = [this](const std::u16string& Why) {
    ShowStatus(Why);
    return false;
  };
  const auto Unreadable = [&] {
    ShowUnreadable(Plan);
    return Refuse(u"Cannot read the picture " + Plan.Title);
  };
  const std::u16string& Title = Plan.Title;
  TkoOwned<TkoBitmap> Picture = CachedPicture(Plan);
  if (!Picture && Plan.Crop.empty()) {
    Picture.reset(new TkoBitmap);
    if (!Picture->LoadThumbnailFromFile(Plan.Name, false, Plan.Width, Plan.Height)) return Unreadable();
    KeepSharedPicture(Plan, *Picture);
  } else if (!Picture) {
    Picture.reset(new TkoBitmap);
    // The crop is stored as text on the list item.
    TkoRect C = TextToRect(Plan.Crop);
    TkoBitmap Whole;
    if (!Whole.LoadFromFile(Plan.Name, 0)) return Unreadable();
    // Only the part of the crop that lies on the picture can be shown.
    C = {std::max(C.Left, 0.f), std::max(C.Top, 0.f), std::min(C.Right, static_cast<float>(Whole.GetWidth())),
         std::min(C.Bottom, static_cast<float>(Whole.GetHeight()))};
    // A crop narrower or shorter than one whole pixel once clamped, such as {10, 10, 10.5, 50}, is
    // refused.
    if (std::trunc(RectWidth(C)) < 1 || std::trunc(RectHeight(C)) < 1)
      return Refuse(u"The crop of " + Title + u" holds no pixel of the picture");
    // The crop is fitted to the preview area by the same rule PlanPicture uses.
    Plan.R = C;
    Plan.Fit = FitRect(Plan.R, PreviewLayout->GetLocalRect()) > 1;
    if (!Plan.Fit) Plan.R = C;
    // A sliver of a crop shrunk to fit keeps a row or column of pixels.
    Picture->SetSize(std::max(1, static_cast<int32_t>(std::trunc(RectWidth(Plan.R)))),
                     std::max(1, static_cast<int32_t>(std::trunc(RectHeight(Plan.R)))));
    TkoCanvas* Canvas = Picture->GetCanvas();
    // Without a canvas or a started scene there is nothing to draw on, and the preview keeps what
    // it showed before.
    if (!Canvas || !Canvas->BeginScene()) return Refuse(u"Cannot draw the picture " + Title);
    // The clamped crop of the whole picture is scaled into the entire new bitmap at full opacity.
    Canvas->DrawBitmap(
        Whole, C, {0, 0, static_cast<float>(Picture->GetWidth()), static_cast<float>(Picture->GetHeight())}, 1, true);
    Canvas->EndScene();
  }
  ShowPicture(std::move(Picture), Plan);
  return true;
}

// FWorkBitmap takes ownership and frees the previous picture; any old message is cleared.
void TfrmMain::ShowPicture(TkoOwned<TkoBitmap> Picture, const TPicturePlan& Plan) {
  FWorkBitmap = std::move(Picture);
  FillPreview(*FWorkBitmap, Plan);
  ShowStatus(u"");
}

// Takes a copy, so the fallback size never changes the caller's plan. A plan with no file shows
// nothing.
void TfrmMain::ShowUnreadable(TPicturePlan Plan) {
  if (Plan.Name.empty()) return;
  // The picture's own size when its header could be read; without one, a 4:3 tile.
  if (RectWidth(Plan.R) < 1 || RectHeight(Plan.R) < 1) {
    Plan.R = {0, 0, 320, 240};
    Plan.Fit = false;
  }
  // The placeholder is at least 1 by 1 and has the size the plan gives.
  const TkoOwned<TkoBitmap> Placeholder = DrawUnreadablePicture(std::max(1, static_cast<int32_t>(RectWidth(Plan.R))),
                                                                std::max(1, static_cast<int32_t>(RectHeight(Plan.R))));
  FillPreview(*Placeholder, Plan);
}

// The same picture fills two shapes: stretched on the glow rectangle, which only lends the glow
// its outline, and shown at its own scale on the preview.
void TfrmMain::FillPreview(const TkoBitmap& Picture, const TPicturePlan& Plan) {
  const TkoRect& R = Plan.R;
  // Sized unaligned first: a fit aligns to the proportions the object has, so a width set
  // while the previous picture's height stands would fit a shape neither picture has.
  Preview->SetAlign(TkoAlign::maNone);
  FGlowRect->SetAlign(TkoAlign::maNone);
  Preview->SetWidth(RectWidth(R));
  Preview->SetHeight(RectHeight(R));
  // One pixel inside the picture, never empty: its glow effect needs a picture to draw.
  FGlowRect->SetWidth(std::max(RectWidth(R) - 2, 1.f));
  FGlowRect->SetHeight(std::max(RectHeight(R) - 2, 1.f));
  // Fitted pictures scale into the area, and the others stay centred at their own size.
  const TkoAlign Align = Plan.Fit ? TkoAlign::maFit : TkoAlign::maCenter;
  Preview->SetAlign(Align);
  FGlowRect->SetAlign(Align);
  // Shown through the same path as every other picture, so the drop area's state is checked again
  // here.
  UpdateDropZone();
  TkoBrush* GlowFill = FGlowRect->GetFill();
  GlowFill->SetStyle(TkoBrushStyle::muBrushBitmap);
  // Picture is copied into the brush, so the caller may free it afterwards.
  GlowFill->GetBitmap()->GetBitmap()->Assign(Picture);
  GlowFill->GetBitmap()->SetWrapMode(TkoWrapMode::muWrapTileStretch);
  TkoBrush* Fill = Preview->GetFill();
  Fill->SetStyle(TkoBrushStyle::muBrushBitmap);
  Fill->GetBitmap()->GetBitmap()->Assign(Picture);
  Fill->GetBitmap()->SetWrapMode(TkoWrapMode::muWrapTileOriginal);
  Preview->Repaint();
  Preview->UpdateEffects();
  PreviewRoot->Repaint();
}

// --- render and shadow ---

bool TfrmMain::RenderToBitmap(int32_t Width, int32_t Height, TkoBitmap& Bitmap, bool Transparent, TqeBitmap* Scratch) {
  // The drop area and the selection are hidden for the render. TRestore's destructor puts both
  // back on every return and on an exception, with the drop area shown again only if the list is
  // empty.
  const bool SelectionVisible = FSelection && FSelection->GetVisible();
  clickRect->SetVisible(false);
  if (FSelection) FSelection->SetVisible(false);
  struct TRestore {
    TfrmMain* Form;
    bool SelectionVisible;
    ~TRestore() {
      Form->UpdateDropZone();
      if (Form->FSelection) Form->FSelection->SetVisible(SelectionVisible);
      Form->Preview->Repaint();
    }
  } Restore{this, SelectionVisible};
  Preview->UpdateEffects();
  Preview->Repaint();
  PreviewLayer->Repaint();
  // With the shadow ticked, PreviewDummy is rendered; otherwise the preview layer alone.
  TqeVisualObject& Object = Checked(FindComponent("checkShadow")) ? *PreviewDummy : *PreviewLayer;
  // A transparent render clears to 0, every channel zero; otherwise it clears to the background
  // colour button's colour.
  const TqeColor Clear = Transparent ? 0u : TextToColor(Find<TkoColorButton>("backColorButton")->GetColor());
  return RenderPreviewObject(Object, Bitmap, Width, Height, Clear, Scratch);
}

// Runs on every paint of the preview layer. It draws nothing without a canvas or with the shadow
// unticked. The shadow falls to the preview's bottom edge and is cast from the light's absolute
// position, in the colour, opacity and blur set on its controls.
void TfrmMain::PreviewLayerBeforePaint(TkoPersistent*, TqeCanvas* Canvas) {
  if (!Canvas || !Checked(FindComponent("checkShadow"))) return;
  const TShadowLook Look{TextToColor(Find<TkoCompoundColorButton>("shadowColor")->GetValue()),
                         Find<TkoCompoundTrackBar>("shadowOpacity")->GetValue(),
                         Find<TkoCompoundTrackBar>("shadowBlur")->GetValue()};
  PaintProjectedShadow(*Canvas, *PreviewLayer, Preview->GetAbsoluteRect().Bottom, Light1->GetAbsolutePosition(), Look);
}

void TfrmMain::shadowRotateChange(TkoPersistent*) {
  // The shadow track's value sets lightz's Z rotation.
  lightz->GetRotateAngle()->SetZ(Find<TkoCompoundTrackBar>("shadowRotate")->GetValue());
}

// Each of the three shadow controls just repaints, so PreviewLayerBeforePaint reads its new value.
void TfrmMain::shadowOpacityChange(TkoPersistent*) { PreviewLayer->Repaint(); }
void TfrmMain::shadowBlurChange(TkoPersistent*) { PreviewLayer->Repaint(); }
void TfrmMain::shadowColorChange(TkoPersistent*) { PreviewLayer->Repaint(); }

// --- styling ---

void TfrmMain::backTransparentChange(TkoPersistent*) {
  // Transparent: the scene is filled with white at zero alpha and the tiled checkerboard is shown.
  // Otherwise the colour button's colour fills the scene and the checkerboard is hidden.
  if (Checked(FindComponent("backTransparent"))) {
    qeScene1->SetFillColor("#00FFFFFF");
    ImageBack->SetWrapMode(TkoImageWrap::muImageTile);
    ImageBack->SetVisible(true);
  } else {
    qeScene1->SetFillColor(Find<TkoColorButton>("backColorButton")->GetColor());
    ImageBack->SetVisible(false);
  }
  // The preview layer's fill always follows the scene's fill.
  PreviewLayer->GetFill()->SetColor(qeScene1->GetFillColor());
}

// Ticks "backColor", then applies the background as the current controls set it.
void TfrmMain::Button1Click(TkoPersistent*) {
  Find<TkoCheckBox>("backColor")->SetIsChecked(true);
  backTransparentChange(nullptr);
}

// Only unticking acts: curving 0, rotation 0 and width 100 put the tracks back to their flat
// values. Ticking leaves them as they are.
void TfrmMain::check3DChange(TkoPersistent* Sender) {
  if (Checked(Sender)) return;
  Find<TkoCompoundTrackBar>("trackCurving")->SetValue(0);
  Find<TkoCompoundTrackBar>("trackRotate")->SetValue(0);
  Find<TkoCompoundTrackBar>("trackScaleX")->SetValue(100);
}

// The track's value goes directly into the preview layer's Z rotation.
void TfrmMain::trackRotateChange(TkoPersistent*) {
  PreviewLayer->GetRotateAngle()->SetZ(Find<TkoCompoundTrackBar>("trackRotate")->GetValue());
}

// A rotation of 30 becomes -30, and 0 stays 0.
void TfrmMain::invertRotateClick(TkoPersistent*) {
  auto* Track = Find<TkoCompoundTrackBar>("trackRotate");
  Track->SetValue(-Track->GetValue());
}

// The arch's height is scaled by -20 times the track: 0.5 gives -10. A value of 0, or one giving
// less than 0.01 in size such as 0.0003, gives 0.1, so the arch is never scaled to nothing.
void TfrmMain::trackCurvingChange(TkoPersistent*) {
  const float V = Find<TkoCompoundTrackBar>("trackCurving")->GetValue();
  float Y = V == 0 ? 0.1f : -20 * V;
  if (std::fabs(Y) < 0.01f) Y = 0.1f;
  PreviewLayer->GetScale()->SetY(Y);
}

void TfrmMain::trackScaleX1Change(TkoPersistent*) {
  // Percent to factor: 150 gives 1.5.
  PreviewLayer->GetScale()->SetX(Find<TkoCompoundTrackBar>("trackScaleX")->GetValue() / 100);
}

// The stroke is drawn solid when ticked and not at all otherwise; its colour is set separately by
// strokeColorChange.
void TfrmMain::checkStrokeChange(TkoPersistent* Sender) {
  Preview->GetStroke()->SetStyle(Checked(Sender) ? TkoBrushStyle::muBrushSolid : TkoBrushStyle::muBrushNone);
  Preview->UpdateEffects();
  PreviewRoot->Repaint();
}

// The glow rectangle takes the same stroke width, so its outline matches the picture's.
void TfrmMain::StrokeWidthTrackChange(TkoPersistent*) {
  const float Value = Find<TkoCompoundTrackBar>("StrokeWidthTrack")->GetValue();
  Preview->SetStrokeThickness(Value);
  FGlowRect->SetStrokeThickness(Value);
  Preview->UpdateEffects();
  FGlowRect->UpdateEffects();
}

void TfrmMain::strokeColorChange(TkoPersistent*) {
  Preview->GetStroke()->SetColor(Find<TkoCompoundColorButton>("strokeColor")->GetValue());
}

// All four corner boxes take the master's state, then the corner set is built once from all four.
void TfrmMain::checkCornersChange(TkoPersistent* Sender) {
  const bool On = Checked(Sender);
  for (const char* Name : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4"})
    Find<TkoCheckBox>(Name)->SetIsChecked(On);
  CheckBox1Change(nullptr);
}

// A rounded picture gets a glow rectangle 3 rounder: 10 becomes 13, and 0 stays 0.
void TfrmMain::trackRadiusChange(TkoPersistent*) {
  const float Value = Find<TkoCompoundTrackBar>("trackRadius")->GetValue();
  Preview->SetXRadius(Value);
  Preview->SetYRadius(Value);
  const float Extra = Preview->GetXRadius() > 0 ? 3.f : 0.f;
  FGlowRect->SetXRadius(Preview->GetXRadius() + Extra);
  FGlowRect->SetYRadius(Preview->GetYRadius() + Extra);
}

void TfrmMain::cornerListChange(TkoPersistent*) {
  const int32_t Index = Find<TkoListBox>("cornerList")->GetItemIndex();
  // -1, meaning no item chosen, and any index past the last corner type are ignored.
  if (Index < 0 || Index > static_cast<int32_t>(TkoCornerType::muCornerInnerLine)) return;
  Preview->SetCornerType(static_cast<TkoCornerType>(Index));
  FGlowRect->SetCornerType(static_cast<TkoCornerType>(Index));
}

// Each box adds one corner, and an unticked box leaves its corner square. The same set goes to the
// picture and the glow rectangle.
void TfrmMain::CheckBox1Change(TkoPersistent*) {
  TkoCorners Set;
  if (Find<TkoCheckBox>("CheckBox1")->GetIsChecked()) Set.Include(TkoCorner::muCornerTopLeft);
  if (Find<TkoCheckBox>("CheckBox2")->GetIsChecked()) Set.Include(TkoCorner::muCornerTopRight);
  if (Find<TkoCheckBox>("CheckBox3")->GetIsChecked()) Set.Include(TkoCorner::muCornerBottomLeft);
  if (Find<TkoCheckBox>("CheckBox4")->GetIsChecked()) Set.Include(TkoCorner::muCornerBottomRight);
  Preview->SetCorners(Set);
  FGlowRect->SetCorners(Set);
  Preview->UpdateEffects();
  FGlowRect->UpdateEffects();
}

// The shadow tick shows or hides the glow rectangle.
void TfrmMain::checkShadowChange(TkoPersistent* Sender) {
  FGlowRect->SetVisible(Checked(Sender));
  PreviewRoot->Repaint();
}

// The glow's softness is the track's value as it stands.
void TfrmMain::glowTrackChange(TkoPersistent*) {
  FGlowEffect->SetSoftness(Find<TkoCompoundTrackBar>("glowTrack")->GetValue());
  PreviewRoot->Repaint();
}

void TfrmMain::glowColorBtnChange(TkoPersistent*) {
  FGlowEffect->SetGlowColor(Find<TkoCompoundColorButton>("glowColorBtn")->GetValue());
  PreviewRoot->Repaint();
}

// Ticked, the preview sits 50 from the top, leaving room below for the reflection; unticked, it
// sits 200 down.
void TfrmMain::checkReflectionChange(TkoPersistent* Sender) {
  const bool On = Checked(Sender);
  PreviewLayout->GetPadding()->SetTop(On ? 50 : 200);
  Find<TkoEffect>("PreviewReflection")->SetEnabled(On);
  PreviewRoot->Repaint();
}

void TfrmMain::trackReflectionLengthChange(TkoPersistent*) {
  // Percent to factor: 80 gives 0.8.
  Find<TkoReflectionEffect>("PreviewReflection")
      ->SetLength(Find<TkoCompoundTrackBar>("trackReflectionLength")->GetValue() / 100);
  PreviewRoot->Repaint();
}

void TfrmMain::trackReflectionOpacityChange(TkoPersistent*) {
  Find<TkoReflectionEffect>("PreviewReflection")
      ->SetOpacity(Find<TkoCompoundTrackBar>("trackReflectionOpacity")->GetValue() / 100);
  PreviewRoot->Repaint();
}

void TfrmMain::trackReflectionOffsetChange(TkoPersistent*) {
  // Rounded to the nearest whole pixel, with halves going to the even neighbour under the default
  // rounding mode: 2.5 gives 2 and 3.5 gives 4.
  Find<TkoReflectionEffect>("PreviewReflection")
      ->SetOffsetPixels(
          static_cast<int32_t>(std::nearbyint(Find<TkoCompoundTrackBar>("trackReflectionOffset")->GetValue())));
  PreviewRoot->Repaint();
}

// --- camera ---

void TfrmMain::qeScene1MouseDown(TkoPersistent*, TkoMouseButton Button, TkoShiftState, float X, float Y) {
  // Every press is recorded. A camera drag starts only with the left button, more than 200 from
  // either side and more than 100 from the top: in a scene 1200 wide, X has to lie between 200 and
  // 1000.
  FMousePos = {X, Y, 0};
  if (Button == TkoMouseButton::mbLeft && X > 200 && X < qeScene1->GetWidth() - 200 && Y > 100) FCameraDrag = true;
}

void TfrmMain::qeScene1MouseMove(TkoPersistent*, TkoShiftState Shift, float X, float Y, float, float) {
  // The camera turns only during a drag with Shift held. Moving 15 to the right adds 15 to the Z
  // rotation, and moving down adds to the X rotation.
  if (!FCameraDrag || !Shift.Contains(TkoShift::ssShift)) return;
  cameraz->GetRotateAngle()->SetZ(X - FMousePos.X + cameraz->GetRotateAngle()->GetZ());
  camerax->GetRotateAngle()->SetX(Y - FMousePos.Y + camerax->GetRotateAngle()->GetX());
  FMousePos = {X, Y, 0};
}

// Any button's release ends the drag.
void TfrmMain::qeScene1MouseUp(TkoPersistent*, TkoMouseButton, TkoShiftState, float, float) { FCameraDrag = false; }

void TfrmMain::qeScene1MouseWheel(TkoPersistent*, TkoShiftState, int32_t WheelDelta, const TkoPoint& MousePos,
                                  bool& Handled) {
  // The wheel is taken only over the preview, between the picture list and the styling panel and
  // below the tool bar. A delta of 120 moves the camera by 0.4, kept between -40 and -6.
  Handled = MousePos.X > ImageLayer->GetWidth() && MousePos.Y > ToolLayer->GetHeight() &&
            MousePos.X < qeScene1->GetWidth() - SetupLayer->GetWidth();
  if (!Handled) return;
  TqePosition* Position = Camera1->GetPosition();
  Position->SetY(std::clamp(Position->GetY() + WheelDelta / 30.f * 0.1f, -40.f, -6.f));
}

// Resets both camera rotations, but not the wheel's distance.
void TfrmMain::HudButton2Click(TkoPersistent*) {
  cameraz->GetRotateAngle()->SetZ(0);
  camerax->GetRotateAngle()->SetX(0);
}

// --- about panel ---

void TfrmMain::btnAboutClick(TkoPersistent*) { ShowDialogPanel(Find<TkoVisualObject>("About")); }

// Hides with the same fly-out that Escape starts.
void TfrmMain::aboutBtnOkClick(TkoPersistent*) { HideDialogPanel(); }

void TfrmMain::Label13MouseUp(TkoPersistent*, TkoMouseButton, TkoShiftState, float, float) { OpenWebPage(ProjectPage); }

void TfrmMain::Label15MouseUp(TkoPersistent*, TkoMouseButton, TkoShiftState, float, float) {
  OpenWebPage(DocumentationPage);
}

// ProjectPage and DocumentationPage both open through this.
void TfrmMain::OpenWebPage(const std::string& Address) {
  // Nothing is reported back: without a desktop handler the click does nothing.
  if (TkoPlatformServices* Services = GetPlatformServices()) Services->OpenUri(Address);
}

// Every child of every root of the dialog layer is shown only if it is Panel, so one panel shows
// at a time. The counter lets a fly-out that is still running see that a new show has started.
void TfrmMain::ShowDialogPanel(TkoVisualObject* Panel) {
  ++FDialogShows;
  for (int I = 0; I < DialogLayer->GetRootCount(); ++I)
    if (auto* Root = dynamic_cast<TkoVisualObject*>(DialogLayer->GetRootAt(I)))
      for (int C = 0; C < Root->GetChildrenCount(); ++C)
        if (auto* Child = dynamic_cast<TkoVisualObject*>(Root->GetChild(C))) Child->SetVisible(Child == Panel);
  // Drawn over every other layer and picked before them, so no click passes through it.
  DialogLayer->BringToFront();
  PlaceDialogLayer();
  // Tipped back flat, far behind and above the window: the fly-in starts there every time.
  // A flight still running is stopped first, since stopping moves it to its end.
  for (const char* Property : {"Opacity", "Rotateangle.x", "Position.z", "Position.y"})
    DialogLayer->StopPropertyAnimation(Property);
  // The starting pose: transparent, tipped back 90, 500 away and 100 up.
  DialogLayer->SetOpacity(0);
  DialogLayer->GetRotateAngle()->SetX(-90);
  DialogLayer->GetPosition()->SetZ(500);
  DialogLayer->GetPosition()->SetY(-100);
  DialogLayer->SetVisible(true);
  DialogLayer->SetFocus();
  DialogLayer->AnimateFloat("Opacity", 0.95f, 0.4f);
  DialogLayer->AnimateFloat("Rotateangle.x", 0, 0.4f);
  DialogLayer->AnimateFloat("Position.z", 0, 0.4f);
  // All four properties animate over 0.4. The layer comes to rest with its middle half its height
  // below the tool bar: a height of 401 and a tool bar of 50 give 200 + 50 = 250.
  DialogLayer->AnimateFloat("Position.y", std::trunc(DialogLayer->GetHeight() / 2) + ToolLayer->GetHeight(), 0.4f);
}

// The centre of a 400-wide panel in a 1200-wide scene: (1200 - 400) / 2 + 200 = 600.
void TfrmMain::PlaceDialogLayer() {
  const float Width = DialogLayer->GetWidth();
  DialogLayer->GetPosition()->SetX((static_cast<float>(qeScene1->GetWidth()) - Width) / 2 + Width / 2);
}

// Three animations start, and the fourth is waited for to its end. The guard and the show count
// are taken first, so the code after the wait can tell whether the form still exists and whether a
// show came in meanwhile.
void TfrmMain::HideDialogPanel() {
  const TkoAliveGuard Alive(this);
  const int Shows = FDialogShows;
  DialogLayer->AnimateFloat("Opacity", 0, 0.4f);
  DialogLayer->AnimateFloat("Rotateangle.x", -90, 0.4f);
  DialogLayer->AnimateFloat("Position.z", 500, 0.4f);
  // Leaves upward: a tool bar of 50 and a height of 401 give 50 - 200 = -150.
  DialogLayer->AnimateFloatWait("Position.y", ToolLayer->GetHeight() - std::trunc(DialogLayer->GetHeight() / 2), 0.4f);
  // The window may be gone by now, or a show may have started a new fly-in that this
  // fly-out must not hide.
  if (Alive && Shows == FDialogShows) DialogLayer->SetVisible(false);
}

// --- export ---

void TfrmMain::Button2Click(TkoPersistent*) {
  // The export window lasts only for this call and is freed when it returns. It is told whether
  // the background is transparent.
  const TkoOwned<TfrmExport> Export(new TfrmExport(*this));
  Export->Execute(Checked(FindComponent("backTransparent")));
}

// --- crop ---

void TfrmMain::btnCropClick(TkoPersistent*) { frmCrop->ShowOrHide(); }

// --- project files ---

void TfrmMain::btnLoadClick(TkoPersistent*) {
  // Only the first chosen file is loaded; a cancelled dialog or missing services do nothing.
  TkoPlatformServices* Services = GetPlatformServices();
  TkoFileDialogOptions Options;
  Options.Filter = ProjectFileFilter;
  std::vector<std::string> Files;
  if (Services && Services->OpenDialog(Options, Files) && !Files.empty()) LoadProject(Files.front());
}
// The dialog adds the project extension, and nothing is saved without a chosen name.
void TfrmMain::btnSaveClick(TkoPersistent*) {
  TkoPlatformServices* Services = GetPlatformServices();
  TkoFileDialogOptions Options;
  Options.Filter = ProjectFileFilter;
  Options.DefaultExt = ProjectFileExtension;
  std::string File;
  if (Services && Services->SaveDialog(Options, File) && !File.empty()) SaveProject(File);
}

}  // namespace ko::app
