// SPDX-License-Identifier: MIT
#include "design/registration.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "design/material_design.h"
#include "design/particle_design.h"
#include "scene3d/core/animation/qe_animation.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_material.h"
#include "scene3d/core/values/qe_mesh.h"
#include "scene3d/core/values/qe_values.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/animation/qe_ani.h"
#include "scene3d/objects/layers/qe_buffer_layer.h"
#include "scene3d/objects/layers/qe_layer.h"
#include "scene3d/objects/particles/qe_dynamics.h"
#include "scene3d/objects/text/qe_textbox.h"
#include "vector/controls/buttons/color_button.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/core/animation/animation.h"
#include "vector/core/animation/color_animation.h"
#include "vector/core/animation/key_animation.h"
#include "vector/core/base/unicode.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/lang.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/core/values/gradient.h"
#include "vector/core/values/path_data.h"
#include "vector/core/visual/effect.h"
#include "vector/host/effects/effects.h"

namespace ko::design {

// Text accepts both 8-bit and 16-bit string properties. Int32 accepts an Integer property only
// when its bounds are exactly INT32_MIN and INT32_MAX, so a subrange such as 0..255 does not
// match. Object needs both class pointers set and the property's class to inherit from the entry's
// class, so an entry for a base class also serves properties typed as its descendants.
bool TkoPropertyType::Matches(const TkoPropInfo& Property) const {
  switch (Kind) {
    case TKind::Text:
      return Property.Kind == TkoPropKind::String || Property.Kind == TkoPropKind::WideString;
    case TKind::Int32:
      return Property.Kind == TkoPropKind::Integer && Property.Min == INT32_MIN && Property.Max == INT32_MAX;
    case TKind::Object:
      return Property.Kind == TkoPropKind::Object && Class && Property.RefClass &&
             Property.RefClass->InheritsFrom(*Class);
  }
  // Reached only when Kind holds a value outside the three enumerators, since the switch has no
  // default.
  return false;
}

void TkoDesignRegistry::RegisterComponents(const std::string& Page,
                                           std::initializer_list<std::string_view> ClassNames) {
  // Each name is looked up now, so its class must already be registered when this runs or the
  // entry keeps a null Class. Names are appended in the given order, and a repeated name gives a
  // second entry.
  for (std::string_view Name : ClassNames) Classes_.push_back({Page, std::string(Name), FindClass(Name)});
}

void TkoDesignRegistry::RegisterNoIcon(std::initializer_list<std::string_view> ClassNames) {
  // An empty page marks these classes as made by streams only, with no palette icon.
  RegisterComponents({}, ClassNames);
}

void TkoDesignRegistry::RegisterPropertyEditor(TkoPropertyType Type, const TkoClassInfo* Class,
                                               const std::string& PropertyName, std::string EditorName,
                                               TkoPropertyEditorFactory Create) {
  // Entries are only appended, never replaced or merged. FindPropertyEditor scans them all and
  // lets a later entry win a tie, so a second entry with the same type, class and name overrides
  // the first without removing it.
  Editors_.push_back({Type, Class, PropertyName, std::move(EditorName), std::move(Create)});
}

const TkoPropertyEditorEntry* TkoDesignRegistry::FindPropertyEditor(const TkoClassInfo& Owner,
                                                                    const TkoPropInfo& Property) const {
  // How near Class is to Owner: 0 for Owner itself; -1 when Owner does not descend from it.
  const auto Distance = [&Owner](const TkoClassInfo& Class) {
    int Steps = 0;
    // Walks Parent links upward from Owner, counting steps. For example, if Class is Owner's
    // parent, the loop checks Owner at 0, then the parent at 1, and returns 1.
    for (const TkoClassInfo* C = &Owner; C; C = C->Parent, ++Steps)
      if (C == &Class) return Steps;
    return -1;
  };
  const TkoPropertyEditorEntry* Best = nullptr;
  bool BestNamed = false;
  int BestDistance = INT_MAX;
  for (const TkoPropertyEditorEntry& Entry : Editors_) {
    if (!Entry.Type.Matches(Property)) continue;
    if (!Entry.PropertyName.empty() && !SameText(Entry.PropertyName, Property.Name)) continue;
    // An entry for any class gets INT_MAX - 1. That is farther than any real ancestor can be, so
    // an entry bound to a class Owner descends from always beats it on distance.
    const int Steps = Entry.Class ? Distance(*Entry.Class) : INT_MAX - 1;
    // Owner is neither the entry's class nor a descendant of it, so the entry does not apply.
    if (Steps < 0) continue;
    // A named entry replaces an unnamed best whatever its distance, and an unnamed entry never
    // replaces a named best. Between entries of equal namedness, the nearer class wins, and the <=
    // hands ties to the later entry. Example: a TkoResources object's Resource property, typed
    // TkoWideStrings, matches both the unnamed any-class TkoWideStringsProperty entry and the
    // named TkoResources entry. The named one wins, though the unnamed one was registered first.
    const bool Named = !Entry.PropertyName.empty();
    // Later entries win ties: they were registered to override.
    if (!Best || (Named && !BestNamed) || (Named == BestNamed && Steps <= BestDistance)) {
      Best = &Entry;
      BestNamed = Named;
      BestDistance = Steps;
    }
  }
  // Null when no entry passed the type, name and class filters.
  return Best;
}

TkoDesignRegistry& DesignRegistry() {
  // A function-local static, built on the first call (initialization is thread-safe since C++11)
  // and kept until exit, so every caller shares one registry.
  static TkoDesignRegistry Registry;
  return Registry;
}

namespace {

template <class Editor>
void Add(TkoPropertyType Type, const TkoClassInfo* Class, std::initializer_list<const char*> Properties,
         const char* EditorName) {
  // The lambda captures nothing. Each call of the stored factory makes a new editor bound to the
  // given host and hands ownership to the caller.
  const auto Create = [](ImuPropertyEditorHost& Host) -> std::unique_ptr<TkoPropertyEditor> {
    return std::make_unique<Editor>(Host);
  };
  // No names means one entry with an empty PropertyName, which FindPropertyEditor treats as any
  // property name. Otherwise there is one named entry per name, all sharing the factory and the
  // editor name.
  if (Properties.size() == 0) {
    DesignRegistry().RegisterPropertyEditor(Type, Class, {}, EditorName, Create);
    return;
  }
  for (const char* Property : Properties)
    DesignRegistry().RegisterPropertyEditor(Type, Class, Property, EditorName, Create);
}

// The editor of object-valued properties of a type, on any class.
template <class Editor>
void AddForType(const TkoClassInfo& Type, const char* EditorName) {
  // A null class makes the entry apply on every owner at the any-class distance, so a named entry,
  // or one bound to an owner's class, beats it for the same property.
  Add<Editor>(TkoPropertyType::Of(Type), nullptr, {}, EditorName);
}

template <class Editor>
void AddText(const TkoClassInfo& Class, std::initializer_list<const char*> Properties, const char* EditorName) {
  // Binds a text editor to the named string properties of Class and of its descendants.
  Add<Editor>(TkoPropertyType::Text(), &Class, Properties, EditorName);
}

}  // namespace

void RegisterDesignTime() {
  TkoDesignRegistry& Registry = DesignRegistry();
  // The palette list is filled first below, so a non-empty list means this already ran. Returning
  // keeps palette and editor entries from being appended a second time.
  if (!Registry.GetClasses().empty()) return;
  // The classes of the lists that no library unit makes known to streams: the design
  // layer's own dialogs and one screen layer.
  RegisterClass(TqeMaterialDialog::ClassInfo);
  RegisterClass(TqeParticleDialog::ClassInfo);
  RegisterClass(TqeScreenCanvasLayer::ClassInfo);
  // Runs after the RegisterClass calls above because each name is looked up as it is added.
  // Otherwise TqeMaterialDialog and TqeParticleDialog would keep a null Class here, as would
  // TqeScreenCanvasLayer in the list that follows.
  Registry.RegisterComponents("Quenzel", {"TqeScene", "TqeBitmapList", "TkoResources", "TkoScene", "TkoLang",
                                          "TqeMaterialDialog", "TqeParticleDialog"});
  // 3D classes made by streams only: each gets an entry with an empty page and no palette icon.
  Registry.RegisterNoIcon({"TqeCamera",
                           "TqeLight",
                           "TqeDummy",
                           "TqeCube",
                           "TqeMesh",
                           "TqeSphere",
                           "TqeGrid",
                           "TqeText",
                           "TqeImage",
                           "TqeCylinder",
                           "TqeRoundCube",
                           "TqeCone",
                           "TqeBitmapObject",
                           "TqeStrokeCube",
                           "TqeVisualObject",
                           "TqeProxyObject",
                           "TqeColorAnimation",
                           "TqeFloatAnimation",
                           "TqeBufferLayer",
                           "TqeCanvasLayer",
                           "TqeObjectLayer",
                           "TqeText3D",
                           "TqePath3D",
                           "TqeRectangle3D",
                           "TqeEllipse3D",
                           "TqeTextBox3D",
                           "TqeParticleEmitter",
                           "TqeGUILayout",
                           "TqeGUIObjectLayer",
                           "TqeGUIImage",
                           "TqeGUIPlane",
                           "TqeGUIText",
                           "TqeGUISelection",
                           "TqeMULayer",
                           "TqeScreenCanvasLayer",
                           "TqeScreenMULayer",
                           "TqeScreenImage",
                           "TqeScreenDummy"});

  // Object-valued 3D types, served on any owner class. A property typed TqeMeshData or a
  // descendant gets TqeMeshProperty unless a named entry also matches it.
  AddForType<TqeMeshProperty>(TqeMeshData::ClassInfo, "TqeMeshProperty");
  AddForType<TqeMaterialProperty>(TqeMaterial::ClassInfo, "TqeMaterialProperty");
  AddForType<TqeBitmapProperty>(TqeBitmap::ClassInfo, "TqeBitmapProperty");
  AddForType<TqeFontProperty>(TqeFont::ClassInfo, "TqeFontProperty");
  // Named text entries: on a TqeMaterial or a descendant, a String or WideString property named
  // Bitmap gets the bitmap-name list editor.
  AddText<TqeBitmapNameProperty>(TqeMaterial::ClassInfo, {"Bitmap"}, "TqeBitmapNameProperty");
  AddText<TqeColorProperty>(TqeMaterial::ClassInfo, {"Diffuse", "Ambient"}, "TqeColorProperty");
  AddText<TqeColorProperty>(TqeScene::ClassInfo, {"FillColor", "AmbientColor"}, "TqeColorProperty");
  AddText<TqeColorProperty>(TqeCustomLayer::ClassInfo, {"ModulationColor"}, "TqeColorProperty");
  AddText<TkoTriggerProperty>(TqeAnimation::ClassInfo, {"Trigger"}, "TkoTriggerProperty");
  AddText<TqeColorProperty>(TqeColorAnimation::ClassInfo, {"StartValue", "StopValue"}, "TqeColorProperty");
  AddText<TqeColorProperty>(TqeParticleEmitter::ClassInfo, {"ColorBegin", "ColorEnd"}, "TqeColorProperty");
  AddText<TqeBitmapNameProperty>(TqeParticleEmitter::ClassInfo, {"Bitmap"}, "TqeBitmapNameProperty");
  // An Int32 entry: the Editor property of a TqeParticleEmitter matches only if it is an Integer
  // declared with the full INT32_MIN..INT32_MAX range. Its editor then shows the fixed text of
  // TqeParticleProperty rather than the number.
  Add<TqeParticleProperty>(TkoPropertyType::Int32(), &TqeParticleEmitter::ClassInfo, {"Editor"}, "TqeParticleProperty");
  AddText<TqeColorProperty>(TqeTextBox3D::ClassInfo, {"Background", "Selection"}, "TqeColorProperty");

  // The 2D classes made by streams only, appended after the 3D ones in the same way.
  Registry.RegisterNoIcon({"TkoColorAnimation",
                           "TkoFloatAnimation",
                           "TkoBitmapAnimation",
                           "TkoRectAnimation",
                           "TkoColorKeyAnimation",
                           "TkoFloatKeyAnimation",
                           "TkoGradientAnimation",
                           "TkoPathAnimation",
                           "TkoShadowEffect",
                           "TkoBlurEffect",
                           "TkoGlowEffect",
                           "TkoBevelEffect",
                           "TkoReflectionEffect",
                           "TkoBrushObject",
                           "TkoLayout",
                           "TkoScaledLayout",
                           "TkoGridLayout",
                           "TkoLine",
                           "TkoRectangle",
                           "TkoRoundRect",
                           "TkoEllipse",
                           "TkoPie",
                           "TkoArc",
                           "TkoText",
                           "TkoPath",
                           "TkoImage",
                           "TkoPaintBox",
                           "TkoCircle",
                           "TkoBlurRectangle",
                           "TkoBlurRoundRect",
                           "TkoSidesRectangle",
                           "TkoControl",
                           "TkoBackground",
                           "TkoPanel",
                           "TkoToolBar",
                           "TkoStatusBar",
                           "TkoLabel",
                           "TkoValueLabel",
                           "TkoButton",
                           "TkoRoundButton",
                           "TkoBitmapButton",
                           "TkoCheckBox",
                           "TkoPathCheckBox",
                           "TkoRadioButton",
                           "TkoSizeGrip",
                           "TkoFrame",
                           "TkoTrack",
                           "TkoTrackBar",
                           "TkoThumb",
                           "TkoScrollBar",
                           "TkoGroupBox",
                           "TkoProgressBar",
                           "TkoAniIndicator",
                           "TkoSpeedButton",
                           "TkoScrollBox",
                           "TkoVertScrollBox",
                           "TkoFramedScrollBox",
                           "TkoFramedVertScrollBox",
                           "TkoTextBox",
                           "TkoRoundTextBox",
                           "TkoListBox",
                           "TkoListBoxItem",
                           "TkoStringListBox",
                           "TkoStringComboBox",
                           "TkoTabItem",
                           "TkoTabControl",
                           "TkoColorQuad",
                           "TkoColorPicker",
                           "TkoGradientEdit",
                           "TkoColorBox",
                           "TkoHorzListBox",
                           "TkoNumberBox",
                           "TkoAngleButton",
                           "TkoMemo",
                           "TkoPopupBox",
                           "TkoBitmapStateButton",
                           "TkoPathButton",
                           "TkoCornerButton",
                           "TkoPopupButton",
                           "TkoIPhoneButton",
                           "TkoDockBar",
                           "TkoCloseButton",
                           "TkoExpanderButton",
                           "TkoExpander",
                           "TkoImageViewer",
                           "TkoCircleButton",
                           "TkoTreeView",
                           "TkoTreeViewItem",
                           "TkoToolButton",
                           "TkoToolPathButton",
                           "TkoWindow",
                           "TkoImageListBox",
                           "TkoHorzImageListBox",
                           "TkoSplitter",
                           "TkoDropTarget",
                           "TkoColorButton",
                           "TkoImageControl",
                           "TkoSelection",
                           "TkoSelectionPoint",
                           "TkoDesignFrame",
                           "TkoPopup",
                           "TkoMessagePopup",
                           "TkoPlotGrid",
                           "TkoInspector",
                           "TkoCompoundTrackBar",
                           "TkoCompoundAngleBar",
                           "TkoCompoundTextBox",
                           "TkoCompoundMemo",
                           "TkoCompoundNumberBox",
                           "TkoCompoundPopupBox",
                           "TkoCompoundColorButton",
                           "TkoCompoundImage",
                           "TkoHudWindow",
                           "TkoHudButton",
                           "TkoHudSpeedButton",
                           "TkoHudTrack",
                           "TkoHudTrackBar",
                           "TkoHudScrollBar",
                           "TkoHudTextBox",
                           "TkoHudNumberBox",
                           "TkoHudListBox",
                           "TkoHudComboBox",
                           "TkoHudStringComboBox",
                           "TkoHudImageListBox",
                           "TkoHudHorzImageListBox",
                           "TkoHudMemo",
                           "TkoHudAngleButton",
                           "TkoHudPopupBox",
                           "TkoHudHorzListBox",
                           "TkoHudLabel",
                           "TkoHudCheckBox",
                           "TkoHudRadioButton",
                           "TkoHudGroupBox",
                           "TkoHudTabControl",
                           "TkoHudTabItem",
                           "TkoHudPanel",
                           "TkoHudCloseButton",
                           "TkoHudStatusBar",
                           "TkoHudSizeGrip",
                           "TkoHudRoundButton",
                           "TkoHudCornerButton",
                           "TkoDBLabel",
                           "TkoDBImage",
                           "TkoDBTextBox",
                           "TkoDBNavigator",
                           "TkoNavButton"});

  AddText<TkoLangProperty>(TkoLang::ClassInfo, {"Lang"}, "TkoLangProperty");
  AddText<TkoTriggerProperty>(TkoEffect::ClassInfo, {"Trigger"}, "TkoTriggerProperty");
  // Trigger is also registered for TqeAnimation above. An owner descending from both classes would
  // get the entry of the nearer one, and both name the same editor.
  AddText<TkoTriggerProperty>(TkoAnimation::ClassInfo, {"Trigger"}, "TkoTriggerProperty");
  AddText<TqeColorProperty>(TkoBrush::ClassInfo, {"Color"}, "TqeColorProperty");
  AddText<TqeColorProperty>(TkoColorKey::ClassInfo, {"Value"}, "TqeColorProperty");
  AddText<TqeColorProperty>(TkoColorKey::ClassInfo, {"Value"}, "TqeColorProperty");
  AddText<TqeColorProperty>(TkoGlowEffect::ClassInfo, {"GlowColor"}, "TqeColorProperty");
  AddText<TqeColorProperty>(TkoShadowEffect::ClassInfo, {"ShadowColor"}, "TqeColorProperty");
  AddText<TqeColorProperty>(TkoColorAnimation::ClassInfo, {"StartValue", "StopValue"}, "TqeColorProperty");
  AddText<TqeColorProperty>(TkoColorButton::ClassInfo, {"Color"}, "TqeColorProperty");
  AddText<TqeColorProperty>(TkoCompoundColorButton::ClassInfo, {"Value"}, "TqeColorProperty");
  // The object-valued 2D types, on any owner. A TkoGradient property is matched as an object, but
  // its editor derives from TStringPropertyEditor and shows the text from its own ReadValue.
  AddForType<TkoGradientProperty>(TkoGradient::ClassInfo, "TkoGradientProperty");
  AddForType<TkoBrushProperty>(TkoBrush::ClassInfo, "TkoBrushProperty");
  AddForType<TkoBitmapProperty>(TkoBitmap::ClassInfo, "TkoBitmapProperty");
  AddForType<TkoPathDataProperty>(TkoPathData::ClassInfo, "TkoPathDataProperty");
  AddForType<TkoWideStringsProperty>(TkoWideStrings::ClassInfo, "TkoWideStringsProperty");
  AddForType<TkoFontProperty>(TkoFont::ClassInfo, "TkoFontProperty");
  // A named, class-bound entry on TkoResources. The Resource property, typed TkoWideStrings, gets
  // TkoResourceProperty instead of the any-class TkoWideStringsProperty registered just before,
  // because a named entry outranks an unnamed one.
  Add<TkoResourceProperty>(TkoPropertyType::Of(TkoWideStrings::ClassInfo), &TkoResources::ClassInfo, {"Resource"},
                           "TkoResourceProperty");
}

}  // namespace ko::design
