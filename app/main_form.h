// SPDX-License-Identifier: MIT
// TfrmMain: the main window, one full-window 3D scene whose panels are screen-projected
// GUI layers around the curved preview layer. Its component tree is the stored form
// (resources/forms/main.txt, compiled and embedded), read at creation into the window;
// the events of the stream name the handlers of the window's handler table, each of which
// runs guarded, so an exception in one is shown and leaves the window usable. Also the two
// small classes of the window: the glow rectangle and the selection frame of comments.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/preview_cache.h"
#include "platform/stored_form.h"
#include "scene3d/core/math/qe_math.h"
#include "vector/core/objects/component.h"
#include "vector/core/visual/input_events.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/selection.h"

namespace ko {
class TkoBitmap;
class TkoCanvas;
class TkoForm;
class TkoSceneControl;
class TkoGlowEffect;
class TkoImageListBox;
class TkoListBoxItem;
class TkoLabel;
class TkoControl;
class TkoResources;
class TkoThumbnailLoader;
class TqeBitmap;
class TqeCanvas;
class TqeScene;
class TqeVisualObject;
class TqeCustomObjectLayer;
class TqeCustomLayer;
class TqeCamera;
class TqeLight;
class TqeGUIImage;
}  // namespace ko

namespace ko::app {

struct TProject;
struct TSkippedComments;
class TfrmCrop;

// The rectangle behind the picture that carries the glow: painted only while painted
// through PaintTo (how effect pictures are made), so its glow effect sees the picture
// while the screen and renders see the glow alone.
class TkoGlowRect : public TkoRectangle {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoGlowRect(TkoComponent* Owner) : TkoRectangle(Owner) {}
  void Paint() override;
};

// The selection frame of comments; its update rectangle covers the grips and the frame's
// old place after a drag.
class TkoNewSelection : public TkoSelection {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoNewSelection(TkoComponent* Owner) : TkoSelection(Owner) {}
  TkoRect GetUpdateRect() override;
  // Only on screen: the effect pictures of what it frames (the reflection) never show it.
  void Paint() override;
};

class TfrmMain : public TkoStoredForm {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Reads the stored form and builds what it does not hold (FormCreate). Throws what
  // stopped the read of the stored form.
  TfrmMain();

  // The window (its GTK form) and the scene it shows.
  TkoForm& GetForm() const { return *Form_; }
  TqeScene& GetScene() const { return *qeScene1; }
  TkoSceneControl& GetControl() const { return *Control_; }
  // Shows the window centred on the screen.
  void Show();
  // Runs when the window was closed (the program ends its loop).
  std::function<void()> OnClosed;

  // The smallest client area the window takes: its layers' controls never overlap.
  int32_t MinClientWidth() const;
  int32_t MinClientHeight() const;

  // The web pages the about panel's two link lines open.
  static constexpr const char* ProjectPage = "https://zentaro.example/";
  static constexpr const char* DocumentationPage = "https://zentaro.example/docs/";

  // The last message of the status bar ("" when none).
  std::u16string GetStatusMessage() const;

  // Renders what the preview shows into Bitmap of exactly Width x Height; false, with
  // Bitmap untouched, when it cannot (content off screen or fully transparent, a size
  // the device cannot give). A caller rendering often passes a Scratch it keeps, whose
  // canvas then serves every render of that size.
  bool RenderToBitmap(int32_t Width, int32_t Height, TkoBitmap& Bitmap, bool Transparent, TqeBitmap* Scratch = nullptr);

  // Shows the list's selected picture in the preview now, fitted or cropped as its item
  // says; false when nothing is selected or the picture cannot be shown (the status bar
  // says why; a picture that cannot be read shows as a placeholder, a crop that holds no
  // pixel leaves the preview as it was). Selecting an item shows it the same way,
  // but decodes off the user-interface thread and shows the picture when it arrives,
  // unless another was selected (or the list cleared) meanwhile.
  bool ShowSelectedPicture();
  // Whether a selected picture is being decoded for the preview.
  bool GetPictureLoading() const { return FPictureRequest != 0; }
  // The pictures shown last and those beside the selection, decoded ahead at idle
  // priority once the selection shows, so that stepping on or back shows them at once.
  const TPreviewCache& GetPictureCache() const { return FPictureCache; }

  // The crop window, made with this window and hidden until "Crop".
  TfrmCrop& GetCropForm() const { return *frmCrop; }

  // The pictures offered by "Add..." and drops: the 3D codec's file types.
  static std::string PictureFileTypes();

  // --- handlers (Part of the handler table; public so tests may drive them) ---
  void Open1Click(TkoPersistent* Sender);
  void Clear1Click(TkoPersistent* Sender);
  void btnCropClick(TkoPersistent* Sender);
  void Button2Click(TkoPersistent* Sender);
  void btnLoadClick(TkoPersistent* Sender);
  void btnSaveClick(TkoPersistent* Sender);
  void btnAboutClick(TkoPersistent* Sender);
  void ImageListChange(TkoPersistent* Sender);
  void clickRectDragOver(TkoPersistent* Sender, const TkoDragObject& Data, const TkoPoint& Point, bool& Accept);
  void clickRectDragDrop(TkoPersistent* Sender, const TkoDragObject& Data, const TkoPoint& Point);
  void PreviewMouseDown(TkoPersistent* Sender, TkoMouseButton Button, TkoShiftState Shift, float X, float Y);
  void backTransparentChange(TkoPersistent* Sender);
  void Button1Click(TkoPersistent* Sender);
  void check3DChange(TkoPersistent* Sender);
  void trackRotateChange(TkoPersistent* Sender);
  void invertRotateClick(TkoPersistent* Sender);
  void trackCurvingChange(TkoPersistent* Sender);
  void trackScaleX1Change(TkoPersistent* Sender);
  void checkStrokeChange(TkoPersistent* Sender);
  void StrokeWidthTrackChange(TkoPersistent* Sender);
  void strokeColorChange(TkoPersistent* Sender);
  void checkCornersChange(TkoPersistent* Sender);
  void trackRadiusChange(TkoPersistent* Sender);
  void cornerListChange(TkoPersistent* Sender);
  void CheckBox1Change(TkoPersistent* Sender);
  void checkShadowChange(TkoPersistent* Sender);
  void glowTrackChange(TkoPersistent* Sender);
  void glowColorBtnChange(TkoPersistent* Sender);
  void checkReflectionChange(TkoPersistent* Sender);
  void trackReflectionLengthChange(TkoPersistent* Sender);
  void trackReflectionOpacityChange(TkoPersistent* Sender);
  void trackReflectionOffsetChange(TkoPersistent* Sender);
  void PreviewLayerBeforePaint(TkoPersistent* Sender, TqeCanvas* Canvas);
  void shadowRotateChange(TkoPersistent* Sender);
  void shadowOpacityChange(TkoPersistent* Sender);
  void shadowBlurChange(TkoPersistent* Sender);
  void shadowColorChange(TkoPersistent* Sender);
  void btnAddTextClick(TkoPersistent* Sender);
  void btnAddImageCommentClick(TkoPersistent* Sender);
  void btnDeleteClick(TkoPersistent* Sender);
  void HudButton2Click(TkoPersistent* Sender);
  void textCommentChange(TkoPersistent* Sender);
  void textFontSizeChange(TkoPersistent* Sender);
  void textFontColorChange(TkoPersistent* Sender);
  void textFontBoldClick(TkoPersistent* Sender);
  void textFontSelectClick(TkoPersistent* Sender);
  void imageEditChange(TkoPersistent* Sender);
  void propImageListChange(TkoPersistent* Sender);
  void aboutBtnOkClick(TkoPersistent* Sender);
  void Label13MouseUp(TkoPersistent* Sender, TkoMouseButton Button, TkoShiftState Shift, float X, float Y);
  void Label15MouseUp(TkoPersistent* Sender, TkoMouseButton Button, TkoShiftState Shift, float X, float Y);
  void qeScene1MouseDown(TkoPersistent* Sender, TkoMouseButton Button, TkoShiftState Shift, float X, float Y);
  void qeScene1MouseMove(TkoPersistent* Sender, TkoShiftState Shift, float X, float Y, float DX, float DY);
  void qeScene1MouseUp(TkoPersistent* Sender, TkoMouseButton Button, TkoShiftState Shift, float X, float Y);
  void qeScene1MouseWheel(TkoPersistent* Sender, TkoShiftState Shift, int32_t WheelDelta, const TkoPoint& MousePos,
                          bool& Handled);

 protected:
  ~TfrmMain() override;
  void BeforeDestruction() override;

 private:
  void AddHandlers();
  void FindComponents();
  void FormCreate();
  void FormDestroy();
  void BuildCurvedMesh();
  void PlaceArt();
  // Says Text in the status bar's message label (empty: clears it).
  void ShowStatus(const std::u16string& Text);
  // The drop zone shows exactly while the list holds no picture; "Crop" the other way.
  void UpdateDropZone();
  void AddFiles(const std::vector<std::string>& Files);
  // The selected picture's place in the preview, known before its pixels are decoded.
  struct TPicturePlan;
  // Measures and fits Item's picture; false when Item holds none (Plan's Name empty) or
  // it cannot be measured.
  bool PlanPicture(TkoListBoxItem* Item, TPicturePlan& Plan);
  // The same for the selected item; the status bar says why the picture cannot be measured.
  bool PlanSelectedPicture(TPicturePlan& Plan);
  // Plan's whole picture from the cache, sharing its pixels; nullptr when not held.
  TkoOwned<TkoBitmap> CachedPicture(const TPicturePlan& Plan);
  // Keeps Picture in the cache as Plan's whole picture, decoded from its file as Plan's
  // stamp says; nothing without a stamp.
  void KeepPicture(const TPicturePlan& Plan, TkoOwned<TkoBitmap> Picture);
  // The same with a copy of Picture that shares its pixels.
  void KeepSharedPicture(const TPicturePlan& Plan, const TkoBitmap& Picture);
  // Decodes the pictures beside the selection into the cache, at idle priority.
  void DecodeAhead();
  // Makes Picture, decoded as Plan says, the preview's content.
  void ShowPicture(TkoOwned<TkoBitmap> Picture, const TPicturePlan& Plan);
  // The preview shows that Plan's picture cannot be read: a placeholder at the picture's
  // size when known. The last picture decoded (FWorkBitmap) stays as it was.
  void ShowUnreadable(TPicturePlan Plan);
  // Picture, as large as Plan says, in the preview and its glow.
  void FillPreview(const TkoBitmap& Picture, const TPicturePlan& Plan);
  // Asks the preview's loader for the selected picture (a crop is cut out at once).
  void RequestSelectedPicture();
  // Forgets the picture being decoded: it never shows.
  void CancelPictureRequest();
  // The dialog layer flies in from behind showing Panel alone, and flies out again;
  // hiding returns once it is out.
  void ShowDialogPanel(TkoVisualObject* Panel);
  void HideDialogPanel();
  // The dialog layer's centre in the middle of the window's width.
  void PlaceDialogLayer();
  class TMainControl;
  // Opens Address with the desktop's default web browser.
  static void OpenWebPage(const std::string& Address);
  int FDialogShows = 0;  // counts shows, so a fly-out overtaken by a show leaves the layer shown

  // Fields of the window (the mouse's last camera position, the decoded picture, the
  // glow rectangle and its effect, the comments' selection frame).
  TqePoint FMousePos{};
  bool FCameraDrag = false;
  TkoOwned<TkoBitmap> FWorkBitmap;
  std::unique_ptr<TkoThumbnailLoader> FPictureLoader;
  std::uint64_t FPictureRequest = 0;  // the loader's request for the selection; 0 when none
  std::unique_ptr<TkoThumbnailLoader> FAheadLoader;
  // The ahead loader's requests, each for a picture beside the selection at its shown size.
  struct TAhead {
    std::string Name;
    int32_t Width = 0;
    int32_t Height = 0;
    std::uint64_t Id = 0;
  };
  std::vector<TAhead> FAhead;
  TPreviewCache FPictureCache{4, std::size_t{128} << 20};
  TkoGlowRect* FGlowRect = nullptr;
  TkoGlowEffect* FGlowEffect = nullptr;
  TkoNewSelection* FSelection = nullptr;
  TkoOwned<TfrmCrop> frmCrop;

  // Components of the stored form the handlers use.
  TqeScene* qeScene1 = nullptr;
  TkoResources* skinResource = nullptr;
  TqeGUIImage* ImageBack = nullptr;
  TqeVisualObject* PreviewDummy = nullptr;
  TqeCustomObjectLayer* PreviewLayer = nullptr;
  TqeCustomObjectLayer* DialogLayer = nullptr;
  TqeCustomObjectLayer* ToolLayer = nullptr;
  TqeCustomObjectLayer* ImageLayer = nullptr;
  TqeCustomObjectLayer* PropEdit = nullptr;
  TqeCustomObjectLayer* StatusLayer = nullptr;
  TqeCustomObjectLayer* SetupLayer = nullptr;
  TqeVisualObject* cameraz = nullptr;
  TqeVisualObject* camerax = nullptr;
  TqeCamera* Camera1 = nullptr;
  TqeVisualObject* lightz = nullptr;
  TqeLight* Light1 = nullptr;
  TkoVisualObject* PreviewRoot = nullptr;
  TkoVisualObject* PreviewLayout = nullptr;
  TkoRectangle* Preview = nullptr;
  TkoVisualObject* clickRect = nullptr;
  TkoImageListBox* ImageList = nullptr;
  TkoControl* btnCrop = nullptr;
  TkoControl* btnDelete = nullptr;
  TkoLabel* labelMessage = nullptr;

  // Comments: text and image objects over the picture, one at a time framed for editing.
  void ShowPropertyEditor();
  void HidePropertyEditor();
  void EnsureSelection();
  void AddComment(TkoVisualObject* Comment);
  void FrameComment(TkoVisualObject* Comment);
  void Unframe();
  void BindPropertyEditor();
  void CommentsChanged();
  TkoVisualObject* FramedComment() const { return FComment.get(); }
  void CommentMouseDown(TkoPersistent* Sender, TkoMouseButton Button, TkoShiftState Shift, float X, float Y);
  void SelectionTrack(TkoPersistent* Sender);
  void SelectionChange(TkoPersistent* Sender);
  TkoWeakPtr<TkoVisualObject> FComment;  // the comment the selection frame frames
  bool FBindingEditor = false;           // the editor takes a comment's values: no handler applies them

  // Project files (main_form_project): the look and the comments, written and applied.
  TProject CollectProject() const;
  // Applies a checked project; a comment that cannot be made is left out. Answers the
  // comments left out.
  TSkippedComments ApplyProject(const TProject& Project);
  void SaveProject(const std::string& FileName);
  void LoadProject(const std::string& FileName);
};

}  // namespace ko::app
