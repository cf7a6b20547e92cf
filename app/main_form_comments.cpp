// SPDX-License-Identifier: MIT
// The main window's comments: text and image objects laid over the picture as children of
// the preview, so they curve, glow, reflect and render with it. One at a time is framed by
// the selection frame, which moves and resizes it, and the property editor at the bottom
// of the window shows its settings through the "text" and "image" bindings.
#include <cmath>
#include <filesystem>

#include "app/main_form.h"
#include "platform/callback_guard.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/compound/compound_bars.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/controls/images/image_control.h"
#include "vector/controls/lists/image_list_box.h"
#include "vector/controls/memo/memo.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/lang.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/host/scene/platform_services.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::app {

namespace {

// The text object a comment's text settings act on; nullptr for an image comment.
TkoText* TextOf(TkoVisualObject* Comment) {
  return Comment ? dynamic_cast<TkoText*>(Comment->FindBinding("text")) : nullptr;
}

// Holds Flag set while it lives, however the scope is left.
class TFlagSet {
 public:
  explicit TFlagSet(bool& Flag) : Flag_(Flag) { Flag_ = true; }
  ~TFlagSet() { Flag_ = false; }
  TFlagSet(const TFlagSet&) = delete;
  TFlagSet& operator=(const TFlagSet&) = delete;

 private:
  bool& Flag_;
};

}  // namespace

void TfrmMain::ShowPropertyEditor() {
  auto* Pictures = Find<TkoImageListBox>("propImageList");
  if (Pictures->GetCount() == 0) {
    // The strip offers what the folder holds without touching the framed comment: filling
    // it selects its first picture, which is not the user's choice.
    {
      const TFlagSet Binding(FBindingEditor);
      const std::string Program = ProgramFolder();
      if (!Program.empty()) Pictures->AddFolder((std::filesystem::path(Program) / "imgs").string());
    }
    Pictures->SetItemIndex(-1);
  }
  btnDelete->SetEnabled(true);
  PropEdit->SetVisible(true);
}

void TfrmMain::HidePropertyEditor() {
  btnDelete->SetEnabled(false);
  PropEdit->SetVisible(false);
}

void TfrmMain::EnsureSelection() {
  if (FSelection) return;
  FSelection = new TkoNewSelection(this);
  FSelection->SetParent(Preview);
  FSelection->SetWidth(200);
  FSelection->SetHeight(80);
  FSelection->SetGripSize(7);
  FSelection->SetVisible(false);
  FSelection->SetOnChange(Guarded<&TfrmMain::SelectionChange, TkoPersistent*>("SelectionChange"));
  FSelection->SetOnTrack(Guarded<&TfrmMain::SelectionTrack, TkoPersistent*>("SelectionTrack"));
}

void TfrmMain::AddComment(TkoVisualObject* Comment) {
  ShowPropertyEditor();
  EnsureSelection();
  Comment->SetParent(Preview);
  Comment->SetBounds(40, 40, Comment->GetWidth(), Comment->GetHeight());
  Comment->SetHitTest(true);
  Comment->SetOnMouseDown(
      Guarded<&TfrmMain::CommentMouseDown, TkoPersistent*, TkoMouseButton, TkoShiftState, float, float>(
          "CommentMouseDown"));
  FrameComment(Comment);
}

void TfrmMain::FrameComment(TkoVisualObject* Comment) {
  FComment = Comment;
  FSelection->SetVisible(true);
  FSelection->SetBounds(Comment->GetPosition()->GetX(), Comment->GetPosition()->GetY(), Comment->GetWidth(),
                        Comment->GetHeight());
  BindPropertyEditor();
  CommentsChanged();
}

void TfrmMain::Unframe() {
  if (FSelection) FSelection->SetVisible(false);
  FComment = nullptr;
  CommentsChanged();
}

void TfrmMain::CommentsChanged() {
  Preview->UpdateEffects();
  PreviewRoot->Repaint();
}

void TfrmMain::btnAddTextClick(TkoPersistent*) {
  auto* Text = new TkoText(this);
  Text->SetWidth(200);
  Text->SetHeight(90);
  Text->SetText(u"Morvell");
  Text->GetFill()->SetColor("#FFE0E0E0");
  Text->GetFont()->SetSize(22);
  Text->SetBindingName("text");
  AddComment(Text);
}

void TfrmMain::btnAddImageCommentClick(TkoPersistent*) {
  auto* Image = new TkoImage(this);
  Image->SetWidth(100);
  Image->SetHeight(100);
  Image->SetBitmap(Find<TkoImage>("DefaultBitmap")->GetBitmap());
  Image->SetBindingName("image");
  AddComment(Image);
}

void TfrmMain::btnDeleteClick(TkoPersistent*) {
  TkoVisualObject* Comment = FramedComment();
  if (!Comment) return;
  TkoPersistent::Free(Comment);
  Unframe();
  HidePropertyEditor();
}

void TfrmMain::CommentMouseDown(TkoPersistent* Sender, TkoMouseButton Button, TkoShiftState, float, float) {
  auto* Comment = dynamic_cast<TkoVisualObject*>(Sender);
  if (Button != TkoMouseButton::mbLeft || !FSelection || !Comment || FramedComment() == Comment) return;
  ShowPropertyEditor();
  FrameComment(Comment);
}

void TfrmMain::PreviewMouseDown(TkoPersistent* Sender, TkoMouseButton Button, TkoShiftState, float, float) {
  if (Button != TkoMouseButton::mbLeft || !FSelection || (Sender && FramedComment() == Sender)) return;
  HidePropertyEditor();
  Unframe();
}

void TfrmMain::SelectionTrack(TkoPersistent*) {
  if (TkoVisualObject* Comment = FramedComment())
    Comment->SetBounds(FSelection->GetPosition()->GetX(), FSelection->GetPosition()->GetY(), FSelection->GetWidth(),
                       FSelection->GetHeight());
}

void TfrmMain::SelectionChange(TkoPersistent*) { CommentsChanged(); }

void TfrmMain::BindPropertyEditor() {
  TkoVisualObject* Comment = FramedComment();
  if (!Comment) return;
  FSelection->BringToFront();
  TkoText* Text = TextOf(Comment);
  Find<TkoVisualObject>("imageLayout")->SetVisible(Comment->FindBinding("image") != nullptr);
  Find<TkoVisualObject>("textLayout")->SetVisible(Text != nullptr);
  // The editor takes the comment's values; its change events must not write them back
  // half-taken (the "B" button's click with the "I" button not yet set).
  const TFlagSet Binding(FBindingEditor);
  Find<TkoCompoundMemo>("textComment")->GetMemo()->SetData(Comment->GetBinding("text"));
  if (Text) {
    Find<TkoCompoundTrackBar>("textFontSize")->SetValue(Text->GetFont()->GetSize());
    const TkoFontStyle Style = Text->GetFont()->GetStyle();
    if (Style <= TkoFontStyle::muFontBoldItalic) {
      Find<TkoSpeedButton>("textFontBold")
          ->SetIsPressed(Style == TkoFontStyle::muFontBold || Style == TkoFontStyle::muFontBoldItalic);
      Find<TkoSpeedButton>("textFontItalic")
          ->SetIsPressed(Style == TkoFontStyle::muFontItalic || Style == TkoFontStyle::muFontBoldItalic);
    }
    Find<TkoCompoundColorButton>("textFontColor")->SetValue(Text->GetFill()->GetColor());
  }
  if (TkoObject* Image = Comment->FindBinding("image"))
    Find<TkoCompoundImage>("imageEdit")->GetImage()->SetData(Image->GetData());
}

void TfrmMain::textCommentChange(TkoPersistent*) {
  TkoVisualObject* Comment = FramedComment();
  if (FBindingEditor || !Comment) return;
  Comment->SetBinding("text", Find<TkoCompoundMemo>("textComment")->GetMemo()->GetData());
}

void TfrmMain::textFontSizeChange(TkoPersistent*) {
  TkoText* Text = TextOf(FramedComment());
  if (FBindingEditor || !Text) return;
  Text->GetFont()->SetSize(Find<TkoCompoundTrackBar>("textFontSize")->GetValue());
}

void TfrmMain::textFontColorChange(TkoPersistent*) {
  TkoText* Text = TextOf(FramedComment());
  if (FBindingEditor || !Text) return;
  Text->GetFill()->SetColor(Find<TkoCompoundColorButton>("textFontColor")->GetValue());
}

void TfrmMain::textFontBoldClick(TkoPersistent*) {
  TkoText* Text = TextOf(FramedComment());
  if (FBindingEditor || !Text) return;
  const bool Bold = Find<TkoSpeedButton>("textFontBold")->GetIsPressed();
  const bool Italic = Find<TkoSpeedButton>("textFontItalic")->GetIsPressed();
  Text->GetFont()->SetStyle(Bold && Italic ? TkoFontStyle::muFontBoldItalic
                            : Bold         ? TkoFontStyle::muFontBold
                            : Italic       ? TkoFontStyle::muFontItalic
                                           : TkoFontStyle::muFontRegular);
}

void TfrmMain::textFontSelectClick(TkoPersistent*) {
  TkoText* Text = TextOf(FramedComment());
  TkoPlatformServices* Services = GetPlatformServices();
  if (!Text || !Services) return;
  // The desktop's font dialog answers a family and a size in points; the colour and the
  // bold and italic buttons stay the editor's.
  std::string Family = Text->GetFont()->GetFamily();
  float Size = std::trunc(Text->GetFont()->GetSize());
  if (!Services->FontDialog(Family, Size)) return;
  if (!Family.empty()) Text->GetFont()->SetFamily(Family);
  if (std::fabs(Size) >= 1) Text->GetFont()->SetSize(std::fabs(Size));
  const TFlagSet Binding(FBindingEditor);
  Find<TkoCompoundTrackBar>("textFontSize")->SetValue(Text->GetFont()->GetSize());
}

void TfrmMain::propImageListChange(TkoPersistent*) {
  if (FBindingEditor) return;
  const std::string Name = Find<TkoImageListBox>("propImageList")->GetSelectedFileName();
  if (Name.empty()) return;
  TkoBitmap Picture;
  if (!Picture.LoadFromFile(Name, 0) || Picture.GetWidth() < 1 || Picture.GetHeight() < 1)
    return ShowStatus(u"Cannot read the picture " + FileNameToWide(std::filesystem::path(Name).filename().string()));
  // The image control reports its new picture, which reaches imageEditChange.
  Find<TkoCompoundImage>("imageEdit")->GetImage()->SetBitmap(Picture);
  ShowStatus(u"");
}

void TfrmMain::imageEditChange(TkoPersistent*) {
  TkoVisualObject* Comment = FramedComment();
  if (FBindingEditor || !Comment) return;
  Comment->SetBinding("image", Find<TkoCompoundImage>("imageEdit")->GetImage()->GetData());
}

}  // namespace ko::app
