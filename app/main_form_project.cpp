// SPDX-License-Identifier: MIT
// The main window's project files: "Save..." writes the look of the window (every styling
// setting and the camera) and the comments on the picture; "Load..." applies a file read and
// checked whole by project_file, through the controls, so that their handlers apply each
// setting as a user's change would. A file that cannot be read changes nothing.
#include <filesystem>
#include <sstream>

#include "app/main_form.h"
#include "app/project_file.h"
#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_values.h"
#include "vector/controls/boxes/check_box.h"
#include "vector/controls/boxes/expander.h"
#include "vector/controls/buttons/color_button.h"
#include "vector/controls/compound/compound_bars.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/controls/lists/list_box.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/object_stream.h"
#include "vector/host/scene/platform_services.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::app {

namespace {

// The comments are the preview's direct children of exactly these classes: a file names
// no other, so none other is written.
bool IsComment(const TkoObject* Object) {
  const TkoClassInfo& Class = Object->GetClassInfo();
  return &Class == &TkoText::ClassInfo || &Class == &TkoImage::ClassInfo;
}

}  // namespace

std::vector<TkoVisualObject*> MakeCommentObjects(const TProject& Project, TkoComponent& Holder,
                                                 TSkippedComments& Skipped) {
  std::vector<TkoVisualObject*> Comments;
  Comments.reserve(Project.Comments.size());
  for (size_t I = 0; I < Project.Comments.size(); ++I) {
    const int Line = I < Project.CommentLines.size() ? Project.CommentLines[I] : 0;
    const size_t Item = I < Project.CommentItems.size() ? Project.CommentItems[I] : I;
    std::istringstream Stream(Project.Comments[I]);
    TkoObject* Object = nullptr;
    try {
      Object = ReadObjectFromTextStream(&Holder, Stream);
    } catch (const EKoError& E) {
      Skipped.Add(SkippedCommentText(Item, Line, E.what()));
      continue;
    }
    if (!Object || !IsComment(Object) || !Object->AsVisualObject()) {
      Skipped.Add(SkippedCommentText(Item, Line, "it is no comment"));
      continue;
    }
    Comments.push_back(Object->AsVisualObject());
  }
  return Comments;
}

namespace {

const char* const CornerBoxes[] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4"};

// "Cannot load the project a.mrvl: Line 12: ...".
std::u16string FailureText(const std::u16string& Verb, const std::string& FileName, const EKoError& Error) {
  return u"Cannot " + Verb + u" the project " + FileNameToWide(std::filesystem::path(FileName).filename().string()) +
         u": " + Utf8ToWide(Error.what());
}

void ShowMessage(const std::u16string& Text) {
  if (TkoPlatformServices* Services = GetPlatformServices())
    Services->MessageBox(Text, u"Zentaro", TkoMessageButtons::mbOK);
}

}  // namespace

TProject TfrmMain::CollectProject() const {
  TProject Project;
  TProjectLook& L = Project.Look;
  const auto Section = [this](const char* Name) { return Find<TkoExpander>(Name)->GetIsChecked(); };
  const auto Track = [this](const char* Name) { return Find<TkoCompoundTrackBar>(Name)->GetValue(); };
  const auto Color = [this](const char* Name) { return Find<TkoCompoundColorButton>(Name)->GetValue(); };
  L.Background = Section("expBackground");
  L.Transparent = Find<TkoCheckBox>("backTransparent")->GetIsChecked();
  L.BackColor = Find<TkoColorButton>("backColorButton")->GetColor();
  L.Enable3D = Section("check3D");
  L.Rotate = Track("trackRotate");
  L.Curve = Track("trackCurving");
  L.ScaleX = Track("trackScaleX");
  L.Corners = Section("checkCorners");
  L.CornerRadius = Track("trackRadius");
  // With no item chosen the preview keeps the type it has, which is what is written.
  const int32_t CornerIndex = Find<TkoListBox>("cornerList")->GetItemIndex();
  L.CornerType = CornerIndex >= 0 ? CornerIndex : static_cast<int32_t>(Preview->GetCornerType());
  bool* Flags[] = {&L.CornerTopLeft, &L.CornerTopRight, &L.CornerBottomLeft, &L.CornerBottomRight};
  for (int I = 0; I < 4; ++I) *Flags[I] = Find<TkoCheckBox>(CornerBoxes[I])->GetIsChecked();
  L.Glow = Section("checkGlow");
  L.GlowBlur = Track("glowTrack");
  L.GlowColor = Color("glowColorBtn");
  L.Shadow = Section("checkShadow");
  L.ShadowRotate = Track("shadowRotate");
  L.ShadowOpacity = Track("shadowOpacity");
  L.ShadowBlur = Track("shadowBlur");
  L.ShadowColor = Color("shadowColor");
  L.Stroke = Section("checkStroke");
  L.StrokeWidth = Track("StrokeWidthTrack");
  L.StrokeColor = Color("strokeColor");
  L.Reflect = Section("checkReflection");
  L.ReflectLength = Track("trackReflectionLength");
  L.ReflectOpacity = Track("trackReflectionOpacity");
  L.ReflectOffset = Track("trackReflectionOffset");
  L.CameraZ = cameraz->GetRotateAngle()->GetZ();
  L.CameraX = camerax->GetRotateAngle()->GetX();
  L.CameraPos = Camera1->GetPosition()->GetPoint();
  for (int I = 0; I < Preview->GetChildrenCount(); ++I)
    if (TkoObject* Child = Preview->GetChild(I); IsComment(Child)) {
      std::ostringstream Stream;
      Child->SaveToStream(Stream);
      Project.Comments.push_back(std::move(Stream).str());
    }
  return Project;
}

TSkippedComments TfrmMain::ApplyProject(const TProject& Project) {
  // The comments are made first, owned by a holder of their own, so that their streams
  // reach none of the window's handlers or components by name. One that cannot be made is
  // left out, and the rest of the project loads.
  TkoOwned<TkoComponent> Holder(new TkoComponent(nullptr));
  TSkippedComments Skipped = Project.Skipped;
  const std::vector<TkoVisualObject*> Comments = MakeCommentObjects(Project, *Holder, Skipped);

  const TProjectLook& L = Project.Look;
  const auto Track = [this](const char* Name, float Value) { Find<TkoCompoundTrackBar>(Name)->SetValue(Value); };
  const auto Color = [this](const char* Name, const std::string& Value) {
    Find<TkoCompoundColorButton>(Name)->SetValue(Value);
  };
  const auto Section = [this](const char* Name, bool On) { Find<TkoExpander>(Name)->SetIsChecked(On); };
  // In this order: each setter runs its handler, and a section switched off resets what
  // the keys after it set again.
  Section("expBackground", L.Background);
  Find<TkoColorButton>("backColorButton")->SetColor(L.BackColor);
  Find<TkoCheckBox>(L.Transparent ? "backTransparent" : "backColor")->SetIsChecked(true);
  Section("check3D", L.Enable3D);
  Track("trackRotate", L.Rotate);
  Track("trackCurving", L.Curve);
  Track("trackScaleX", L.ScaleX);
  Section("checkCorners", L.Corners);
  Track("trackRadius", L.CornerRadius);
  Find<TkoListBox>("cornerList")->SetItemIndex(L.CornerType);
  const bool Flags[] = {L.CornerTopLeft, L.CornerTopRight, L.CornerBottomLeft, L.CornerBottomRight};
  for (int I = 0; I < 4; ++I) Find<TkoCheckBox>(CornerBoxes[I])->SetIsChecked(Flags[I]);
  Section("checkGlow", L.Glow);
  Track("glowTrack", L.GlowBlur);
  Color("glowColorBtn", L.GlowColor);
  Section("checkShadow", L.Shadow);
  Track("shadowRotate", L.ShadowRotate);
  Track("shadowOpacity", L.ShadowOpacity);
  Track("shadowBlur", L.ShadowBlur);
  Color("shadowColor", L.ShadowColor);
  Section("checkStroke", L.Stroke);
  Track("StrokeWidthTrack", L.StrokeWidth);
  Color("strokeColor", L.StrokeColor);
  Section("checkReflection", L.Reflect);
  Track("trackReflectionLength", L.ReflectLength);
  Track("trackReflectionOpacity", L.ReflectOpacity);
  Track("trackReflectionOffset", L.ReflectOffset);
  cameraz->GetRotateAngle()->SetZ(L.CameraZ);
  camerax->GetRotateAngle()->SetX(L.CameraX);
  Camera1->GetPosition()->SetPoint(L.CameraPos);

  if (Comments.empty()) return Skipped;
  // The file's comments join those on the picture; none of them is framed afterwards.
  EnsureSelection();
  HidePropertyEditor();
  Unframe();
  for (TkoVisualObject* Comment : Comments) {
    Holder->RemoveComponent(Comment);  // the window owns it from here
    InsertComponent(Comment);
    Comment->SetParent(Preview);
    Comment->SetOnMouseDown(
        Guarded<&TfrmMain::CommentMouseDown, TkoPersistent*, TkoMouseButton, TkoShiftState, float, float>(
            "CommentMouseDown"));
  }
  FSelection->BringToFront();
  CommentsChanged();
  return Skipped;
}

void TfrmMain::SaveProject(const std::string& FileName) {
  try {
    WriteProjectFile(FileName, CollectProject());
    ShowStatus(u"");
  } catch (const EKoError& E) {
    const std::u16string Message = FailureText(u"save", FileName, E);
    ShowStatus(Message);
    ShowMessage(Message);
  }
}

void TfrmMain::LoadProject(const std::string& FileName) {
  try {
    const TSkippedComments Skipped = ApplyProject(ReadProjectFile(FileName));
    if (Skipped.Count == 0) {
      ShowStatus(u"");
      return;
    }
    // Said once for the file, each comment left out on a line of its own.
    const std::u16string Title = FileNameToWide(std::filesystem::path(FileName).filename().string());
    std::u16string Message = u"The project " + Title + u" was loaded without " +
                             (Skipped.Count == 1 ? u"a comment" : u"comments") + u" that could not be read:";
    for (const std::string& Comment : Skipped.Named) Message += u"\n" + Utf8ToWide(Comment);
    if (Skipped.Count > Skipped.Named.size())
      Message += u"\nand " + Utf8ToWide(std::to_string(Skipped.Count - Skipped.Named.size())) + u" more";
    ShowStatus(u"The project " + Title + u" was loaded without the comment " + Utf8ToWide(Skipped.Named.front()));
    ShowMessage(Message);
  } catch (const EKoError& E) {
    const std::u16string Message = FailureText(u"load", FileName, E);
    ShowStatus(Message);
    ShowMessage(Message);
  }
}

}  // namespace ko::app
