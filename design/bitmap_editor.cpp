// SPDX-License-Identifier: MIT
#include "design/bitmap_editor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/application.h"
#include "platform/form.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/edit/number_box.h"
#include "vector/controls/scroll/scroll_box.h"
#include "vector/controls/text/label.h"
#include "vector/controls/tracks/custom_track.h"
#include "vector/core/base/unicode.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/canvas.h"
#include "vector/core/values/image_filter.h"
#include "vector/core/values/position.h"
#include "vector/host/scene/platform_services.h"
#include "vector/host/scene/scene.h"
#include "vector/host/shapes/paint_box.h"
#include "vector/host/shapes/selection.h"

namespace ko::embedded {
// The stored form's bytes and their count. The constructor hands both to ReadStoredForm.
extern const unsigned char BitmapEditorForm[];
extern const std::size_t BitmapEditorFormSize;
}  // namespace ko::embedded

namespace ko::design {

// The class is registered with no properties of its own.
const TkoClassInfo TkoBitmapEditor::ClassInfo = DefineClass<TkoBitmapEditor, TkoDesignForm>("TkoBitmapEditor", {});

namespace {

// The length in seconds of the resize panel's slide. It is used both when the panel slides in and
// when it slides out.
constexpr float SlideSeconds = 0.3f;

}  // namespace

// The handlers are registered under the names the stored form can refer to before the form is
// read. Every control is then looked up once by name. Picture_ starts as a 1 x 1 bitmap, so
// GetPicture and the scale code always have a picture to work on.
TkoBitmapEditor::TkoBitmapEditor(TkoComponent* Owner) : TkoDesignForm(Owner), Picture_(new TkoBitmap(1, 1)) {
  AddHandlers();
  ReadStoredForm(embedded::BitmapEditorForm, embedded::BitmapEditorFormSize);
  muScene1 = Find<TkoScene>("muScene1");
  btnOk = Find<TkoVisualObject>("btnOk");
  editControl = Find<TkoVisualObject>("editControl");
  cropButton = Find<TkoButton>("cropButton");
  labelScale = Find<TkoLabel>("labelScale");
  trackScale = Find<TkoTrack>("trackScale");
  ScrollBox1 = Find<TkoScrollBox>("ScrollBox1");
  Preview = Find<TkoPaintBox>("Preview");
  resizeLayout = Find<TkoVisualObject>("resizeLayout");
  newWidth = Find<TkoNumberBox>("newWidth");
  newHeight = Find<TkoNumberBox>("newHeight");
  // The resize panel stays hidden until btnResizeClick shows it.
  resizeLayout->SetVisible(false);
  Created_ = true;
}

TkoBitmapEditor::~TkoBitmapEditor() = default;

void TkoBitmapEditor::AddHandlers() {
  AddHandler<&TkoBitmapEditor::Button1Click, TkoPersistent*>("Button1Click");
  AddHandler<&TkoBitmapEditor::btnOkClick, TkoPersistent*>("btnOkClick");
  AddHandler<&TkoBitmapEditor::Button2Click, TkoPersistent*>("Button2Click");
  AddHandler<&TkoBitmapEditor::trackScaleChange, TkoPersistent*>("trackScaleChange");
  AddHandler<&TkoBitmapEditor::trackScaleMouseDown, TkoPersistent*, TkoMouseButton, TkoShiftState, float, float>(
      "trackScaleMouseDown");
  AddHandler<&TkoBitmapEditor::cropButtonClick, TkoPersistent*>("cropButtonClick");
  AddHandler<&TkoBitmapEditor::btnFitClick, TkoPersistent*>("btnFitClick");
  AddHandler<&TkoBitmapEditor::btnOriginalClick, TkoPersistent*>("btnOriginalClick");
  AddHandler<&TkoBitmapEditor::Button3Click, TkoPersistent*>("Button3Click");
  AddHandler<&TkoBitmapEditor::btnResizeClick, TkoPersistent*>("btnResizeClick");
  AddHandler<&TkoBitmapEditor::Button4Click, TkoPersistent*>("Button4Click");
  AddHandler<&TkoBitmapEditor::Button5Click, TkoPersistent*>("Button5Click");
  AddHandler<&TkoBitmapEditor::newWidthChange, TkoPersistent*>("newWidthChange");
  AddHandler<&TkoBitmapEditor::newHeightChange, TkoPersistent*>("newHeightChange");
  AddHandler<&TkoBitmapEditor::PreviewPaint, TkoPersistent*, TkoCanvas*>("PreviewPaint");
}

// Runs the form's scene modally and returns the result that CloseWith set.
int TkoBitmapEditor::ShowModal() { return RunModal(*muScene1); }

float TkoBitmapEditor::GetScale() const { return trackScale->GetValue(); }

void TkoBitmapEditor::SetScale(float Value) { trackScale->SetValue(Value); }

// For example, a 400 x 300 picture at scale 0.5 gives a 200 x 150 preview. The scroll box is
// realigned so its scroll range follows the new size.
void TkoBitmapEditor::SizePreview() {
  const float S = GetScale();
  Preview->SetWidth(static_cast<float>(Picture_->GetWidth()) * S);
  Preview->SetHeight(static_cast<float>(Picture_->GetHeight()) * S);
  ScrollBox1->Realign();
  Preview->Repaint();
}

// Crop_ is a weak reference, so a frame that was already freed is skipped. The reference is
// cleared and the button text reset either way, so this is harmless when no frame exists.
void TkoBitmapEditor::DropCrop() {
  if (TkoSelection* Crop = Crop_.get()) {
    TkoPersistent::Free(Crop);
    Preview->Repaint();
  }
  Crop_ = nullptr;
  cropButton->SetText(u"Crop");
}

// FileName_ is cleared before the null check, so even a nullptr forgets the file name.
// Button1Click sets the name again after this call.
void TkoBitmapEditor::AssignFromBitmap(const TkoBitmap* Bitmap) {
  FileName_.clear();
  if (!Bitmap) return;
  // A frame drawn on the old picture means nothing on this one.
  DropCrop();
  // Source_ always follows the copied picture's full size, and the preview is resized to it.
  Picture_->Assign(*Bitmap);
  Source_ = {0, 0, static_cast<float>(Picture_->GetWidth()), static_cast<float>(Picture_->GetHeight())};
  SizePreview();
  // A picture only 1 pixel wide, like the placeholder from Button3Click, leaves the edit and OK
  // controls as they were.
  if (Bitmap->GetWidth() > 1) {
    editControl->SetEnabled(true);
    btnOk->SetEnabled(true);
  }
}

// The frame's coordinates are preview pixels at CropScale_, so each is divided by that scale and
// truncated. For example, at scale 2 a frame at (20, 40) of size 100 x 60 gives Left 10, Top 20,
// Width 50, Height 30.
void TkoBitmapEditor::AssignToBitmap(TkoBitmap* Target) const {
  if (!Target) return;
  const TkoSelection* Crop = Crop_.get();
  // With no frame, or a frame of zero size, the whole picture is copied.
  if (!Crop || Crop->GetWidth() <= 0 || Crop->GetHeight() <= 0) {
    Target->Assign(*Picture_);
    return;
  }
  const float S = CropScale_;
  const TkoPoint At = Crop->GetPosition()->GetPoint();
  // Only pixels of the picture: a frame reaching beyond it is cut to it.
  const int32_t Left = std::clamp(static_cast<int32_t>(std::trunc(At.X / S)), 0, Picture_->GetWidth());
  const int32_t Top = std::clamp(static_cast<int32_t>(std::trunc(At.Y / S)), 0, Picture_->GetHeight());
  // For example, a 40-pixel-wide picture with Left 10 and a frame 50 wide gives a Width of 30.
  const int32_t Width = std::min(static_cast<int32_t>(std::trunc(Crop->GetWidth() / S)), Picture_->GetWidth() - Left);
  const int32_t Height = std::min(static_cast<int32_t>(std::trunc(Crop->GetHeight() / S)), Picture_->GetHeight() - Top);
  // A frame lying wholly outside the picture leaves nothing to crop, so the whole picture is
  // copied.
  if (Width < 1 || Height < 1) {
    Target->Assign(*Picture_);
    return;
  }
  // The rows are copied one at a time, each Width 32-bit pixels long, starting Left pixels into
  // each source row.
  Target->SetSize(Width, Height);
  for (int32_t Row = 0; Row < Height; ++Row)
    std::memcpy(Target->GetScanline(Row), Picture_->GetScanline(Top + Row) + Left,
                static_cast<std::size_t>(Width) * sizeof(uint32_t));
}

// --- handlers ---

void TkoBitmapEditor::PreviewPaint(TkoPersistent*, TkoCanvas* Canvas) {
  if (!Canvas) return;
  const float S = GetScale();
  // Draws the whole picture at the current scale from the preview's top-left corner. The preview
  // was sized to exactly this in SizePreview.
  Canvas->DrawBitmap(*Picture_, Source_, {0, 0, RectWidth(Source_) * S, RectHeight(Source_) * S}, 1, false);
}

// After a double press set the scale to 1, the track's own paging changes it again. This branch
// puts it back to 1 once. That nested change then runs the normal path, because the flag is
// already cleared.
void TkoBitmapEditor::trackScaleChange(TkoPersistent*) {
  if (ScaleReset_) {
    ScaleReset_ = false;
    if (GetScale() != 1) return SetScale(1);
  }
  const float S = GetScale();
  SizePreview();
  // The frame is scaled by the ratio of the new scale to the old one. Going from 1 to 2 turns a
  // frame at (10, 10) of size 50 x 50 into one at (20, 20) of size 100 x 100.
  if (TkoSelection* Crop = Crop_.get()) {
    // The frame keeps covering the same pixels.
    const float K = S / CropScale_;
    const TkoPoint At = Crop->GetPosition()->GetPoint();
    Crop->SetBounds(At.X * K, At.Y * K, Crop->GetWidth() * K, Crop->GetHeight() * K);
  }
  CropScale_ = S;
  // For example, a scale of 0.5 shows "Scale: 50%".
  labelScale->SetText(u"Scale: " + Utf8ToWide(std::to_string(std::lround(100 * S))) + u"%");
}

// Only a left-button double press counts.
void TkoBitmapEditor::trackScaleMouseDown(TkoPersistent*, TkoMouseButton Button, TkoShiftState Shift, float, float) {
  if (Button != TkoMouseButton::mbLeft || !Shift.Contains(TkoShift::ssDouble)) return;
  SetScale(1);
  // The track pages by its viewport after this handler; from 1 that always moves it.
  ScaleReset_ = trackScale->GetViewportSize() != 0;
}

// The picture's rectangle is fitted into the scroll box, and the scale becomes the reciprocal of
// the ratio FitRect returns. A ratio that is not positive leaves the scale as it was.
void TkoBitmapEditor::btnFitClick(TkoPersistent*) {
  TkoRect R{0, 0, static_cast<float>(Picture_->GetWidth()), static_cast<float>(Picture_->GetHeight())};
  const float Ratio = FitRect(R, ScrollBox1->GetLocalRect());
  if (Ratio > 0) SetScale(1 / Ratio);
}

void TkoBitmapEditor::btnOriginalClick(TkoPersistent*) { SetScale(1); }

// Toggles the frame. When a frame exists it is removed and the button reads "Crop" again.
void TkoBitmapEditor::cropButtonClick(TkoPersistent*) {
  if (Crop_) {
    DropCrop();
    return;
  }
  // The picture is fitted first, so the new frame is placed at the fitted scale, and CropScale_
  // records that scale.
  btnFitClick(nullptr);
  const float S = GetScale();
  auto* Crop = new TkoSelection(this);
  Crop->SetParent(Preview);
  Crop->SetParentBounds(true);
  const float W = static_cast<float>(Picture_->GetWidth()), H = static_cast<float>(Picture_->GetHeight());
  // The frame starts inset by 10 % of the picture and covers 80 %. For example, W = 200 at S = 0.5
  // gives a left edge of 10 and a width of 80. The frame belongs to the editor, sits inside the
  // preview, and is kept within it.
  Crop->SetBounds(std::trunc(W * 0.1f * S), std::trunc(H * 0.1f * S), W * 0.8f * S, std::trunc(H * 0.8f * S));
  Crop_ = Crop;
  CropScale_ = S;
  cropButton->SetText(u"Full");
}

// Shows an open dialog filtered to the default codec's file types, or "*.*" when there is no
// codec. Only the first file chosen is used. A cancelled dialog or an empty choice changes
// nothing.
void TkoBitmapEditor::Button1Click(TkoPersistent*) {
  TkoPlatformServices* Services = GetPlatformServices();
  if (!Services) return;
  TkoFileDialogOptions Options;
  const std::unique_ptr<TkoFilter> Codec = CreateDefaultFilter();
  Options.Filter = "Images|" + (Codec ? Codec->GetFileTypes() : std::string("*.*"));
  std::vector<std::string> Files;
  if (!Services->OpenDialog(Options, Files) || Files.empty()) return;
  TkoOwned<TkoBitmap> Loaded(new TkoBitmap(1, 1));
  // A file the codec cannot read leaves the picture as it was.
  if (!Loaded->LoadFromFile(Files.front())) return;
  // FileName_ is set after AssignFromBitmap, which clears it. The controls are enabled even for a
  // 1-pixel-wide file.
  AssignFromBitmap(Loaded.get());
  FileName_ = Files.front();
  editControl->SetEnabled(true);
  btnOk->SetEnabled(true);
}

// Clears the picture to a single pixel of value 0 and returns the scale to 100 %. OK stays
// enabled, so the empty picture can be handed back. The frame is dropped before the picture
// shrinks.
void TkoBitmapEditor::Button3Click(TkoPersistent*) {
  editControl->SetEnabled(false);
  btnOk->SetEnabled(true);
  DropCrop();
  SetScale(1);
  Picture_->SetSize(1, 1);
  Picture_->Clear(0);
  Source_ = {0, 0, 1, 1};
  SizePreview();
}

// The boxes start at the picture's size. On a visible form, the panel slides down from just above
// its place; otherwise it is placed at once.
void TkoBitmapEditor::btnResizeClick(TkoPersistent*) {
  newWidth->SetValue(static_cast<float>(Picture_->GetWidth()));
  newHeight->SetValue(static_cast<float>(Picture_->GetHeight()));
  resizeLayout->SetVisible(true);
  resizeLayout->BringToFront();
  if (GetForm() && GetForm()->GetVisible()) {
    resizeLayout->GetPosition()->SetY(-resizeLayout->GetHeight());
    resizeLayout->AnimateFloat("Position.Y", 0, SlideSeconds);
  } else {
    resizeLayout->GetPosition()->SetY(0);
  }
}

// Keeps the aspect ratio. For example, a 400 x 300 picture with a new width of 200 gets a height
// of round(300 / 400 * 200) = 150. The guard avoids dividing by a zero width.
void TkoBitmapEditor::newWidthChange(TkoPersistent*) {
  if (Picture_->GetWidth() < 1) return;
  newHeight->SetValue(
      std::round(static_cast<float>(Picture_->GetHeight()) / Picture_->GetWidth() * newWidth->GetValue()));
}

void TkoBitmapEditor::newHeightChange(TkoPersistent*) {
  if (Picture_->GetHeight() < 1) return;
  newWidth->SetValue(
      std::round(static_cast<float>(Picture_->GetWidth()) / Picture_->GetHeight() * newHeight->GetValue()));
}

// AnimateFloatWait waits for the slide to finish, and the editor may be freed meanwhile. The weak
// pointer is checked before resizeLayout is touched again.
void TkoBitmapEditor::HideResizePanel() {
  if (GetForm() && GetForm()->GetVisible()) {
    const TkoWeakPtr<TkoBitmapEditor> Alive(this);
    resizeLayout->AnimateFloatWait("Position.Y", -resizeLayout->GetHeight(), SlideSeconds);
    if (!Alive) return;
  }
  resizeLayout->SetVisible(false);
}

// Each size is truncated with a floor of 1, so 0.6 becomes 1. The whole picture is stretched into
// the new size. If no canvas can begin a scene, the result stays cleared to 0. AssignFromBitmap
// then drops the frame, resets Source_ and forgets the file name.
void TkoBitmapEditor::Button4Click(TkoPersistent*) {
  const int32_t Width = std::max(1, static_cast<int32_t>(std::trunc(newWidth->GetValue())));
  const int32_t Height = std::max(1, static_cast<int32_t>(std::trunc(newHeight->GetValue())));
  TkoOwned<TkoBitmap> Resized(new TkoBitmap(Width, Height));
  Resized->Clear(0);
  if (TkoCanvas* Canvas = Resized->GetCanvas(); Canvas && Canvas->BeginScene()) {
    Canvas->DrawBitmap(*Picture_, Source_, {0, 0, static_cast<float>(Width), static_cast<float>(Height)}, 1, false);
    Canvas->EndScene();
  }
  AssignFromBitmap(Resized.get());
  HideResizePanel();
}

void TkoBitmapEditor::Button5Click(TkoPersistent*) { HideResizePanel(); }

// Closes the window with mrOk, which is what a caller waits for before it calls AssignToBitmap.
void TkoBitmapEditor::btnOkClick(TkoPersistent*) { CloseWith(mrOk); }

// Closes the window with mrCancel.
void TkoBitmapEditor::Button2Click(TkoPersistent*) { CloseWith(mrCancel); }

}  // namespace ko::design
