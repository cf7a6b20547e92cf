// SPDX-License-Identifier: MIT
#include "vector/host/shapes/text_shape.h"

#include "vector/core/objects/translation.h"
#include "vector/core/values/font.h"
#include "vector/host/shapes/content_shapes_p.h"

namespace ko {

namespace {

// Sets a flag for the length of a scope, also when the scope is left by an exception.
class TFlagScope {
 public:
  // Raises the flag on entry. The destructor always lowers it to false rather than to any earlier
  // value, so scopes on one flag do not nest.
  explicit TFlagScope(bool& Flag) : Flag_(Flag) { Flag_ = true; }
  ~TFlagScope() { Flag_ = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& Flag_;
};

}  // namespace

// Text has no declared default. WordWrap defaults to true and both alignments to centre, matching
// the field initialisers.
const TkoClassInfo TkoText::ClassInfo = DefineClass<TkoText, TkoShape>(
    "TkoText", {
                   BoolProp("AutoSize", &TkoText::GetAutoSize, &TkoText::SetAutoSize, false),
                   BoolProp("AutoTranslate", &TkoText::GetAutoTranslate, &TkoText::SetAutoTranslate, false),
                   ShapeProperty(TkoShapeRow::Fill),
                   ObjectProp("Font", &TkoText::GetFont),
                   EnumProp("HorzTextAlign", &TkoText::GetHorzTextAlign, &TkoText::SetHorzTextAlign,
                            std::optional(TkoTextAlign::muTextAlignCenter)),
                   EnumProp("VertTextAlign", &TkoText::GetVertTextAlign, &TkoText::SetVertTextAlign,
                            std::optional(TkoTextAlign::muTextAlignCenter)),
                   WideStringProp("Text", &TkoText::GetText, &TkoText::SetText),
                   BoolProp("Stretch", &TkoText::GetStretch, &TkoText::SetStretch, false),
                   BoolProp("WordWrap", &TkoText::GetWordWrap, &TkoText::SetWordWrap, true),
               });

TkoText::TkoText(TkoComponent* Owner) : TkoShape(Owner), Font_(new TkoFont) {
  // A copy takes the brush's defaults too, so black and no stroke are not written.
  SetFill(TkoBrush(TkoBrushStyle::muBrushSolid, 0xFF000000));
  SetStroke(TkoBrush(TkoBrushStyle::muBrushNone, 0xFF000000));
  // Font edits repaint and, with AutoSize on, refit through FontChanged.
  Font_->OnChange = TkoNotifyEvent::Bind<&TkoText::FontChanged>(this);
}

TkoText::~TkoText() = default;

void TkoText::SetText(const std::u16string& Value) {
  // The refit runs only when SetAndRepaint returns true and AutoSize is on.
  if (SetAndRepaint(Text_, Value, PictureChange) && AutoSize_) AdjustSize();
}

void TkoText::SetFont(const TkoFont& Value) {
  Font_->Assign(Value);
  if (AutoSize_) AdjustSize();
}

void TkoText::FontChanged(TkoPersistent*) {
  LookChanged(PictureChange);
  if (AutoSize_) AdjustSize();
}

void TkoText::SetVertTextAlign(TkoTextAlign Value) { SetAndRepaint(VertTextAlign_, Value, PictureChange); }

void TkoText::SetHorzTextAlign(TkoTextAlign Value) { SetAndRepaint(HorzTextAlign_, Value, PictureChange); }

void TkoText::SetWordWrap(bool Value) { SetAndRepaint(WordWrap_, Value, PictureChange); }

void TkoText::SetEllipsis(bool Value) { SetAndRepaint(Ellipsis_, Value, PictureChange); }

void TkoText::SetAutoSize(bool Value) {
  // A repeated value returns early. Switching AutoSize off still calls AdjustSize, which then
  // returns at once because AutoSize_ is false.
  if (Value == AutoSize_) return;
  AutoSize_ = Value;
  AdjustSize();
}

void TkoText::SetStretch(bool Value) {
  // Turning Stretch on clears AutoSize, so the size stays put while the text scales to it.
  if (SetAndRepaint(Stretch_, Value, PictureChange) && Stretch_) SetAutoSize(false);
}

void TkoText::SetAutoTranslate(bool Value) {
  if (SetAndRepaint(AutoTranslate_, Value, PictureChange) && AutoSize_) AdjustSize();
}

std::u16string TkoText::GetShownText() const {
  if (!AutoTranslate_) return Text_;
  ImuScene* Scene = GetScene();
  // With no scene, or in design mode, the source text is shown.
  if (!Scene || Scene->GetDesigning()) return Text_;
  return ShownText(Text_);
}

void TkoText::UpdateStyle() {
  TkoShape::UpdateStyle();
  // Nothing is translated while loading or destroying; the refit follows the repaint.
  if (!AutoTranslate_ || IsLoading() || IsDestroying()) return;
  // Seen in design mode too, so the language designer collects every text.
  TranslateText(Text_);
  LookChanged(PictureChange);
  if (AutoSize_) AdjustSize();
}

void TkoText::AdjustSize() {
  // Painting into another canvas leaves the size alone: PaintTo does not restore it.
  if (Fitting_ || InRealign_ || GetInPaintTo()) return;
  TkoCanvas* C = GetCanvas();
  const std::u16string Shown = GetShownText();
  if (!AutoSize_ || !C || Shown.empty()) return;
  {
    const TFlagScope Fitting(Fitting_);
    // The object's own Realign stays out while its size changes here.
    DisableRealign();
    // The destructor re-enables realign when the block ends, also on an exception, pairing with
    // DisableRealign.
    struct TEnable {
      TkoText& T;
      ~TEnable() { T.EnableRealign(); }
    } Enable{*this};
    C->GetFont()->Assign(*Font_);
    // A wrapped text is measured in the current width to get its height. An unwrapped text gets a
    // 1000 by 1000 box so that its width is measured too.
    TkoRect R = WordWrap_ ? TkoRect{0, 0, GetWidth(), 1000} : TkoRect{0, 0, 1000, 1000};
    C->MeasureText(R, R, Shown, WordWrap_, TkoTextAlign::muTextAlignNear, TkoTextAlign::muTextAlignNear);
    // For example, a measured right edge of 80 with font size 12 gives a width of 86.
    if (!WordWrap_) SetWidth(R.Right + Font_->GetSize() / 2);
    if (VertTextAlign_ != TkoTextAlign::muTextAlignCenter) SetHeight(R.Bottom);
  }
  // The parent realigns after the block, once Fitting_ is false and realign is enabled again.
  if (TkoObject* Parent = GetParent())
    if (TkoVisualObject* Visual = Parent->AsVisualObject()) Visual->Realign();
}

void TkoText::Realign() {
  {
    // While the base realigns, InRealign_ makes any nested AdjustSize call return; a single fit
    // follows afterwards.
    const TFlagScope Realigning(InRealign_);
    TkoShape::Realign();
  }
  if (AutoSize_) AdjustSize();
}

// The source text goes out here, not the translation.
TkoVariant TkoText::GetData() { return Text_; }

void TkoText::SetData(const TkoVariant& Value) { SetText(VariantToWide(Value)); }

void TkoText::Paint() {
  TkoCanvas* C = GetCanvas();
  if (!C) return;
  const float O = GetAbsoluteOpacity();
  const float W = GetWidth(), H = GetHeight();
  C->GetFont()->Assign(*Font_);
  const std::u16string Shown = GetShownText();
  if (!Stretch_) {
    const TkoRect L{0, 0, W, H};
    // The cut line is painted without wrapping, whatever WordWrap says.
    if (Ellipsis_) {
      // Measured as painted, in the font and width of this paint.
      const std::u16string Line = C->FitLine(Shown, W);
      SetHint(Shown);
      // The hint is shown only when FitLine changed the line.
      SetShowHint(Line != Shown);
      C->FillText(L, L, Line, false, O, HorzTextAlign_, VertTextAlign_);
      return;
    }
    C->FillText(L, L, Shown, WordWrap_, O, HorzTextAlign_, VertTextAlign_);
    return;
  }
  // Stretch measures the text on one line in a 1000 by 1000 box, moves the box to the origin, and
  // scales it to the object. A 50 by 20 text in a 100 by 40 object gives m11 and m22 of 2.
  TkoRect R{0, 0, 1000, 1000};
  C->MeasureText(R, R, Shown, false, HorzTextAlign_, VertTextAlign_);
  MoveRect(R, -R.Left, -R.Top);
  TkoMatrix M = IdentityMatrix;
  // An empty measure leaves the identity matrix, so nothing divides by zero.
  if (!IsEmptyRect(R)) {
    M.m11 = W / RectWidth(R);
    M.m22 = H / RectHeight(R);
  }
  // The text is scaled, unevenly, to fill the object.
  C->MultiplyMatrix(M);
  // Room for the glyphs beyond their measured box.
  GrowRect(R, Font_->GetSize() / 3, Font_->GetSize() / 3);
  C->FillText(R, R, Shown, false, O, HorzTextAlign_, VertTextAlign_);
}

}  // namespace ko
