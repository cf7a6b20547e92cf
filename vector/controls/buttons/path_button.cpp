// SPDX-License-Identifier: MIT
#include "vector/controls/buttons/path_button.h"

#include <optional>

#include "vector/controls/control_props_p.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/path_data.h"
#include "vector/host/shapes/path_shape.h"

namespace ko {

// Registers the path button's glyph properties and keeps the style's glyph parts in step with
// values the button owns. The path data and both brushes are owned objects whose OnChange is bound
// to GlyphChanged. SetPath, SetPathFill and SetPathStroke copy into those objects rather than
// replacing them, so the bindings stay in place. ApplyStyle copies the path, brushes and stroke
// settings onto the "path" part, places the "pathowner" part with PlaceGlyph and pads the caption.
// TkoToolPathButton changes only focus and the default layout.
const TkoClassInfo TkoPathButton::ClassInfo = DefineClass<TkoPathButton, TkoCustomButton>(
    "TkoPathButton",
    {
        ObjectProp("Path", &TkoPathButton::GetPath),
        EnumProp("PathLayout", &TkoPathButton::GetPathLayout, &TkoPathButton::SetPathLayout,
                 std::optional(TkoButtonLayout::muGlyphLeft)),
        FloatProp("PathSize", &TkoPathButton::GetPathSize, &TkoPathButton::SetPathSize, std::optional(32.f)),
        FloatProp("PathSpacing", &TkoPathButton::GetPathSpacing, &TkoPathButton::SetPathSpacing, std::optional(0.f)),
        FloatProp("PathPadding", &TkoPathButton::GetPathPadding, &TkoPathButton::SetPathPadding, std::optional(2.f)),
        FloatProp("PathStrokeThickness", &TkoPathButton::GetPathStrokeThickness,
                  &TkoPathButton::SetPathStrokeThickness, std::optional(1.f)),
        ObjectProp("PathFill", &TkoPathButton::GetPathFill),
        ObjectProp("PathStroke", &TkoPathButton::GetPathStroke),
        EnumProp("PathStrokeCap", &TkoPathButton::GetPathStrokeCap, &TkoPathButton::SetPathStrokeCap,
                 std::optional(TkoStrokeCap{})),
        EnumProp("PathStrokeDash", &TkoPathButton::GetPathStrokeDash, &TkoPathButton::SetPathStrokeDash,
                 std::optional(TkoStrokeDash{})),
        EnumProp("PathStrokeJoin", &TkoPathButton::GetPathStrokeJoin, &TkoPathButton::SetPathStrokeJoin,
                 std::optional(TkoStrokeJoin{})),
        WidthDefault(50),
        HeightDefault(60),
    });

TkoPathButton::TkoPathButton(TkoComponent* Owner)
    : TkoCustomButton(Owner),
      Path_(new TkoPathData),
      PathFill_(new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFFFFFFFF)),
      PathStroke_(new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFF000000)) {
  // All three report to this button, so a change these objects signal through OnChange, including
  // one made through GetPath, GetPathFill or GetPathStroke, reaches the style.
  Path_->OnChange = TkoNotifyEvent::Bind<&TkoPathButton::GlyphChanged>(this);
  PathFill_->OnChange = TkoNotifyEvent::Bind<&TkoPathButton::GlyphChanged>(this);
  PathStroke_->OnChange = TkoNotifyEvent::Bind<&TkoPathButton::GlyphChanged>(this);
  // Width and height repeat the 50 by 60 defaults registered for this class.
  SetWidth(50);
  SetHeight(60);
}

TkoPathButton::~TkoPathButton() = default;

void TkoPathButton::GlyphChanged(TkoPersistent*) {
  Repaint();
  ApplyStyle();
}

void TkoPathButton::SetPath(const TkoPathData& Value) { Path_->Assign(Value); }
void TkoPathButton::SetPathFill(const TkoBrush& Value) { PathFill_->Assign(Value); }
void TkoPathButton::SetPathStroke(const TkoBrush& Value) { PathStroke_->Assign(Value); }

void TkoPathButton::SetPathLayout(TkoButtonLayout Value) {
  // Unlike the setters that go through SetLookValue, a layout change applies the style even while
  // loading.
  if (Value == PathLayout_) return;
  PathLayout_ = Value;
  ApplyStyle();
}

template <class T>
void TkoPathButton::SetLookValue(T& Field, T Value) {
  if (Value == Field) return;
  Field = Value;
  // While the button is loading, values are only stored, so reading many properties does not
  // rebuild the style once for each.
  if (!IsLoading()) ApplyStyle();
}

void TkoPathButton::SetPathSize(float Value) { SetLookValue(PathSize_, Value); }
void TkoPathButton::SetPathSpacing(float Value) { SetLookValue(PathSpacing_, Value); }
void TkoPathButton::SetPathPadding(float Value) { SetLookValue(PathPadding_, Value); }
void TkoPathButton::SetPathStrokeThickness(float Value) { SetLookValue(PathStrokeThickness_, Value); }
void TkoPathButton::SetPathStrokeCap(TkoStrokeCap Value) { SetLookValue(PathStrokeCap_, Value); }
void TkoPathButton::SetPathStrokeDash(TkoStrokeDash Value) { SetLookValue(PathStrokeDash_, Value); }
void TkoPathButton::SetPathStrokeJoin(TkoStrokeJoin Value) { SetLookValue(PathStrokeJoin_, Value); }

void TkoPathButton::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoCustomButton::ApplyStyle();
  // Stop if the base style pass freed the button.
  if (!Alive) return;
  // The glyph settings reach a style part named "path" only when it is a TkoPath; otherwise they
  // stay stored for a later pass.
  if (auto* Glyph = dynamic_cast<TkoPath*>(FindResource("path"))) {
    Glyph->SetPathData(*Path_);
    Glyph->SetFill(*PathFill_);
    Glyph->SetStroke(*PathStroke_);
    Glyph->SetStrokeThickness(PathStrokeThickness_);
    Glyph->SetStrokeCap(PathStrokeCap_);
    Glyph->SetStrokeJoin(PathStrokeJoin_);
    Glyph->SetStrokeDash(PathStrokeDash_);
  }
  // The part holding the glyph is aligned and sized, not the glyph itself. An empty path leaves
  // that part unaligned but still padded.
  if (TkoObject* Found = FindResource("pathowner"))
    if (TkoVisualObject* Owner = Found->AsVisualObject())
      PlaceGlyph(*Owner, Path_->IsEmpty(), PathLayout_, PathSize_, PathSpacing_, PathPadding_);
  // The caption gets the glyph's padding whether or not the style has a "pathowner" part.
  PadCaption(*this, PathPadding_);
}

// --- TkoToolPathButton ---

const TkoClassInfo TkoToolPathButton::ClassInfo = DefineClass<TkoToolPathButton, TkoPathButton>(
    "TkoToolPathButton",
    {
        CanFocusedDefault(false),
        Redeclared(EnumProp("PathLayout", &TkoPathButton::GetPathLayout, &TkoPathButton::SetPathLayout,
                            std::optional(TkoButtonLayout::muGlyphTop))),
    });

TkoToolPathButton::TkoToolPathButton(TkoComponent* Owner) : TkoPathButton(Owner) {
  SetCanFocused(false);
  // This goes through SetPathLayout and so applies the style, matching the muGlyphTop default this
  // class registers.
  SetPathLayout(TkoButtonLayout::muGlyphTop);
}

}  // namespace ko
