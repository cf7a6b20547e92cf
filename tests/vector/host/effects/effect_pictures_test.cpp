// SPDX-License-Identifier: MIT
// Effect pictures on real shapes drawn with Cairo: a scene changed after its first paint
// shows what the same scene built with the final values shows; several effects on one
// object keep their own pictures; a visual brush shows its object. With ZENTARO_RENDER_DIR
// set, the scenes are also written there as PNG files to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fake_scene.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/core/values/path_data.h"
#include "vector/core/visual/visual_object.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/codec/image_codec.h"
#include "vector/host/effects/effects.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/path_shape.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/shapes_basic.h"
#include "vector/host/shapes/text_shape.h"

namespace ko {
namespace {

// A host drawing with Cairo into a transparent 160 x 120 bitmap; its root covers it.
class TCairoScene {
 public:
  TCairoScene() : Target(160, 120), Canvas(new TkoCanvasCairo(Target)), Host(new TkoFakeScene(nullptr)) {
    Host->Canvas = Canvas.get();
    Root = new TkoVisualObject(nullptr);
    Root->SetSizeNoUpdate(160, 120);
    Host->AddObject(Root);
  }
  ~TCairoScene() { Host.reset(); }
  TCairoScene(const TCairoScene&) = delete;
  TCairoScene& operator=(const TCairoScene&) = delete;

  template <class T>
  T* Add(const TkoRect& Place, TkoObject* Parent = nullptr) {
    auto* Object = new T(nullptr);
    Object->SetSizeNoUpdate(RectWidth(Place), RectHeight(Place));
    Object->GetPosition()->SetPoint({Place.Left, Place.Top});
    Object->SetParent(Parent ? Parent : Root);
    return Object;
  }

  template <class E>
  E* AddEffect(TkoObject* Parent) {
    auto* Effect = new E(nullptr);
    Effect->SetParent(Parent);
    return Effect;
  }

  // Clears the target and repaints the root's children over the whole area.
  void Paint() {
    TkoCanvasCairo::GetBitmapScanline(Target, 0);
    std::fill_n(Target.GetBits(), Target.GetWidth() * Target.GetHeight(), 0u);
    Host->UpdateRects = {{0, 0, 160, 120}};
    Canvas->SetMatrix(IdentityMatrix);
    Root->PaintChildren();
  }

  std::vector<std::uint32_t> Pixels() {
    TkoCanvasCairo::GetBitmapScanline(Target, 0);
    return {Target.GetBits(), Target.GetBits() + Target.GetWidth() * Target.GetHeight()};
  }

  std::uint32_t Pixel(int X, int Y) { return TkoCanvasCairo::GetBitmapScanline(Target, Y)[X]; }

  // Writes the target to ZENTARO_RENDER_DIR/Name.png when that is set.
  void Render(const std::string& Name) {
    const char* Folder = std::getenv("ZENTARO_RENDER_DIR");
    if (!Folder) return;
    const TkoFilterClass Previous = LibraryContext().Hooks.DefaultFilterClass;
    RegisterImageCodec();
    TkoCanvasCairo::GetBitmapScanline(Target, 0);
    EXPECT_TRUE(Target.SaveToFile(std::string(Folder) + "/" + Name + ".png"));
    LibraryContext().Hooks.DefaultFilterClass = Previous;
  }

  TkoBitmap Target;
  TkoOwned<TkoCanvas> Canvas;
  TkoOwned<TkoFakeScene> Host;
  TkoVisualObject* Root = nullptr;
};

// How many pixels differ, for a readable failure.
int DifferingPixels(const std::vector<std::uint32_t>& A, const std::vector<std::uint32_t>& B) {
  int Count = 0;
  for (size_t I = 0; I < A.size() && I < B.size(); ++I) Count += A[I] != B[I];
  return Count;
}

std::string FileName(std::string Name) {
  for (char& C : Name)
    if (C == ' ') C = '_';
  return Name;
}

// --- a change after the first paint shows what a scene built with it shows ---

struct TChangeCase {
  const char* Name;
  std::function<TkoVisualObject*(TCairoScene&)> Make;
  std::function<void(TkoVisualObject&)> Change;
};

const TkoRect ShapePlace{30, 20, 110, 90};

template <class T>
std::function<TkoVisualObject*(TCairoScene&)> Making(std::function<void(T&)> Setup = {}) {
  return [Setup](TCairoScene& Scene) -> TkoVisualObject* {
    T* Object = Scene.Add<T>(ShapePlace);
    Object->GetFill()->SetSolidColor(0xFF3070C0u);
    Object->SetStrokeThickness(3);
    if (Setup) Setup(*Object);
    return Object;
  };
}

template <class T>
std::function<void(TkoVisualObject&)> Changing(std::function<void(T&)> Change) {
  return [Change](TkoVisualObject& O) { Change(static_cast<T&>(O)); };
}

void UseTwoWords(TkoText& T) {
  T.SetText(u"Wide words");
  T.GetFont()->SetSize(18);
  T.GetFill()->SetSolidColor(0xFF3070C0u);
}

// A 6 x 4 checker board of red and green.
void PaintChecker(TkoBitmap& B) {
  B.SetSize(6, 4);
  TkoCanvasCairo::GetBitmapScanline(B, 0);
  for (int I = 0; I < 24; ++I) B.GetBits()[I] = (I + I / 6) % 2 ? 0xFFC03030u : 0xFF30C030u;
  B.SetNeedUpdate(true);
}

TEST(EffectPictures, AChangeAfterTheFirstPaintShowsWhatAFreshSceneShows) {
  const TChangeCase Cases[] = {
      {"pie start angle", Making<TkoPie>(), Changing<TkoPie>([](TkoPie& P) { P.SetStartAngle(-200); })},
      {"pie end angle", Making<TkoPie>(), Changing<TkoPie>([](TkoPie& P) { P.SetEndAngle(120); })},
      {"arc angles", Making<TkoArc>(), Changing<TkoArc>([](TkoArc& A) {
         A.SetStartAngle(90);
         A.SetEndAngle(200);
       })},
      {"line type", Making<TkoLine>(),
       Changing<TkoLine>([](TkoLine& L) { L.SetLineType(TkoLineType::muLineVertical); })},
      {"rectangle corners", Making<TkoRectangle>([](TkoRectangle& R) {
         R.SetXRadius(15);
         R.SetYRadius(15);
       }),
       Changing<TkoRectangle>([](TkoRectangle& R) { R.SetCorners({TkoCorner::muCornerTopLeft}); })},
      {"sides", Making<TkoSidesRectangle>(),
       Changing<TkoSidesRectangle>([](TkoSidesRectangle& R) { R.SetSides({TkoSide::muSideTop}); })},
      {"round rect corners", Making<TkoRoundRect>(),
       Changing<TkoRoundRect>([](TkoRoundRect& R) { R.SetCorners({TkoCorner::muCornerBottomRight}); })},
      {"path data", Making<TkoPath>([](TkoPath& P) { P.GetPathData()->SetData("M 0,0 L 10,0 L 10,10 Z"); }),
       Changing<TkoPath>([](TkoPath& P) { P.GetPathData()->SetData("M 0,0 L 10,5 L 0,10 Z"); })},
      {"path wrap mode", Making<TkoPath>([](TkoPath& P) { P.GetPathData()->SetData("M 0,0 L 10,0 L 10,10 Z"); }),
       Changing<TkoPath>([](TkoPath& P) { P.SetWrapMode(TkoPathWrap::muPathTile); })},
      {"word wrap",
       [](TCairoScene& Scene) -> TkoVisualObject* {
         auto* T = Scene.Add<TkoText>(ShapePlace);
         UseTwoWords(*T);
         return T;
       },
       Changing<TkoText>([](TkoText& T) { T.SetWordWrap(false); })},
      {"image wrap mode",
       [](TCairoScene& Scene) -> TkoVisualObject* {
         auto* I = Scene.Add<TkoImage>(ShapePlace);
         PaintChecker(*I->GetBitmap());
         return I;
       },
       Changing<TkoImage>([](TkoImage& I) { I.SetWrapMode(TkoImageWrap::muImageTile); })},
      {"a child's corners",
       [](TCairoScene& Scene) -> TkoVisualObject* {
         auto* Panel = Scene.Add<TkoRectangle>(ShapePlace);
         Panel->GetFill()->SetSolidColor(0x403070C0u);
         auto* Child = Scene.Add<TkoRectangle>({10, 10, 60, 50}, Panel);
         Child->SetXRadius(10);
         Child->SetYRadius(10);
         return Panel;
       },
       [](TkoVisualObject& Panel) {
         static_cast<TkoRectangle&>(*Panel.GetChild(0)).SetCorners({TkoCorner::muCornerTopRight});
       }},
      {"a child's place",
       [](TCairoScene& Scene) -> TkoVisualObject* {
         auto* Panel = Scene.Add<TkoRectangle>(ShapePlace);
         Panel->GetFill()->SetSolidColor(0x403070C0u);
         Scene.Add<TkoEllipse>({10, 10, 40, 40}, Panel);
         return Panel;
       },
       [](TkoVisualObject& Panel) {
         Panel.GetChild(0)->AsVisualObject()->GetPosition()->SetPoint({40, 30});
       }},
      {"width", Making<TkoEllipse>(), [](TkoVisualObject& O) { O.SetWidth(50); }},
  };
  for (const TChangeCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Changed after a paint with a shadow.
    TCairoScene Changed;
    TkoVisualObject* Object = C.Make(Changed);
    Changed.AddEffect<TkoShadowEffect>(Object)->SetDistance(6);
    Changed.Paint();
    const std::vector<std::uint32_t> Before = Changed.Pixels();
    C.Change(*Object);
    Changed.Paint();
    Changed.Render("changed_" + FileName(C.Name));
    // Built with the final values.
    TCairoScene Fresh;
    TkoVisualObject* Same = C.Make(Fresh);
    C.Change(*Same);
    Fresh.AddEffect<TkoShadowEffect>(Same)->SetDistance(6);
    Fresh.Paint();
    Fresh.Render("fresh_" + FileName(C.Name));

    EXPECT_NE(DifferingPixels(Before, Fresh.Pixels()), 0) << "the change shows nothing";
    EXPECT_EQ(DifferingPixels(Changed.Pixels(), Fresh.Pixels()), 0);
  }
}

// --- several effects ---

TEST(EffectPictures, EachEffectKeepsItsOwnPicture) {
  TCairoScene Scene;
  auto* Block = Scene.Add<TkoRectangle>({40, 30, 100, 80});
  Block->GetFill()->SetSolidColor(0xFF3070C0u);
  Block->GetScale()->SetPoint({1.5f, 0.75f});  // uneven
  Scene.AddEffect<TkoShadowEffect>(Block)->SetDistance(10);
  Scene.AddEffect<TkoGlowEffect>(Block);
  Scene.Paint();
  const std::vector<std::uint32_t> First = Scene.Pixels();
  Scene.Render("shadow_and_glow");
  // The second paint draws the cached pictures.
  Scene.Paint();
  EXPECT_EQ(DifferingPixels(Scene.Pixels(), First), 0);
  // Below right of the block lies the shadow (dark), not a shifted copy of the gold glow.
  const std::uint32_t Shadow = Scene.Pixel(40 + 90 + 6, 30 + 37 + 6);
  EXPECT_GT(Shadow >> 24, 0u);
  // The glow's faint edge may tint it by a unit; a shifted gold copy would be as red as it is opaque.
  EXPECT_LT((Shadow >> 16) & 0xFFu, (Shadow >> 24) / 8) << "black, not gold";
}

// Every paint of an unchanged scene gives the picture the first paint gave, whichever
// effects the object carries and however they share the scratch memory of the blur.
TEST(EffectPictures, AnUnchangedSceneRepaintsTheSamePicture) {
  using TAdd = std::function<void(TCairoScene&, TkoVisualObject&)>;
  const TAdd Shadow = [](TCairoScene& S, TkoVisualObject& O) {
    auto* E = S.AddEffect<TkoShadowEffect>(&O);
    E->SetDistance(12);
    E->SetOpacity(1);
  };
  const TAdd Glow = [](TCairoScene& S, TkoVisualObject& O) {
    S.AddEffect<TkoGlowEffect>(&O)->SetGlowColor("#FFFF0000");
  };
  const TAdd InnerGlow = [](TCairoScene& S, TkoVisualObject& O) {
    S.AddEffect<TkoInnerGlowEffect>(&O)->SetGlowColor("#FF00FF00");
  };
  const TAdd Bevel = [](TCairoScene& S, TkoVisualObject& O) { S.AddEffect<TkoBevelEffect>(&O); };
  const TAdd Reflection = [](TCairoScene& S, TkoVisualObject& O) { S.AddEffect<TkoReflectionEffect>(&O); };
  const struct {
    const char* Name;
    std::vector<TAdd> Effects;
  } Cases[] = {
      {"shadow", {Shadow}},
      {"glow", {Glow}},
      {"inner glow", {InnerGlow}},
      {"bevel", {Bevel}},
      {"reflection", {Reflection}},
      {"shadow and glow", {Shadow, Glow}},
      {"glow and shadow", {Glow, Shadow}},
      {"shadow and inner glow", {Shadow, InnerGlow}},
      {"glow and inner glow", {Glow, InnerGlow}},
      {"shadow and bevel", {Shadow, Bevel}},
      {"glow and reflection", {Glow, Reflection}},
      {"bevel and reflection", {Bevel, Reflection}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCairoScene Scene;
    auto* Block = Scene.Add<TkoRectangle>({10, 5, 150, 105});
    Block->GetFill()->SetSolidColor(0xFF3070C0u);
    for (const TAdd& Add : C.Effects) Add(Scene, *Block);
    Scene.Paint();
    const std::vector<std::uint32_t> First = Scene.Pixels();
    ASSERT_EQ(First[60 * 160 + 80], 0xFF3070C0u) << "the first paint shows the rectangle";
    Scene.Paint();
    EXPECT_EQ(DifferingPixels(Scene.Pixels(), First), 0) << "the repaint differs";
    Scene.Paint();
    EXPECT_EQ(DifferingPixels(Scene.Pixels(), First), 0) << "the third paint differs";
  }
}

// A shadow drawn under a coloured glow keeps its own colour where the glow does not reach.
TEST(EffectPictures, AShadowUnderAColouredGlowKeepsItsOwnColour) {
  for (const bool GlowFirst : {false, true}) {
    SCOPED_TRACE(GlowFirst ? "glow first" : "shadow first");
    TCairoScene Scene;
    auto* Block = Scene.Add<TkoRectangle>({10, 5, 70, 45});
    Block->GetFill()->SetSolidColor(0xFF3070C0u);
    const auto AddGlow = [&] {
      auto* Glow = Scene.AddEffect<TkoGlowEffect>(Block);
      Glow->SetGlowColor("#FFFF0000");
      Glow->SetSoftness(0.1f);
    };
    if (GlowFirst) AddGlow();
    auto* Shadow = Scene.AddEffect<TkoShadowEffect>(Block);
    Shadow->SetDistance(40);
    Shadow->SetOpacity(1);
    Shadow->SetSoftness(0.1f);
    Shadow->SetShadowColor("#FF0000FF");
    if (!GlowFirst) AddGlow();
    for (int Paint = 0; Paint < 2; ++Paint) {
      Scene.Paint();
      Scene.Render(GlowFirst ? "blue_shadow_glow_first" : "blue_shadow_glow_second");
      // Well inside the shadow's displaced rectangle, far from the block and its glow.
      const std::uint32_t P = Scene.Pixel(90, 65);
      EXPECT_GE(P >> 24, 0xF0u) << std::hex << P;
      EXPECT_EQ(P & 0x00FFFF00u, 0u) << "blue, not tinted: " << std::hex << P;
    }
  }
}

// --- a copy of a bitmap a canvas draws into ---

// A 140 x 100 rectangle with a shadow and a red glow, hosted on a canvas drawing into a
// 420 x 220 bitmap: a canvas made over the bitmap directly (as a canvas class's
// CreateForBitmap does) or the bitmap's own (GetCanvas). The pixels are only read, so
// nothing but the canvas and the test's own calls writes to the bitmap.
class TCopiedScene {
 public:
  static constexpr int Width = 420, Height = 220;
  static constexpr std::uint32_t Fill = 0xFF3070C0u;

  // With SharedFrom, the bitmap takes that picture before the canvas is made.
  TCopiedScene(bool Direct, const TkoBitmap* SharedFrom) : Target(Width, Height), Host(new TkoFakeScene(nullptr)) {
    if (SharedFrom) Target.Assign(*SharedFrom);
    if (Direct) Made.reset(new TkoCanvasCairo(Target));
    Root = new TkoVisualObject(nullptr);
    Root->SetSizeNoUpdate(Width, Height);
    Host->AddObject(Root);
    auto* Block = new TkoRectangle(nullptr);
    Block->SetSizeNoUpdate(140, 100);
    Block->GetPosition()->SetPoint({60, 40});
    Block->GetFill()->SetSolidColor(Fill);
    Block->SetParent(Root);
    auto* Shadow = new TkoShadowEffect(nullptr);
    Shadow->SetDistance(12);
    Shadow->SetOpacity(1);
    Shadow->SetParent(Block);
    auto* Glow = new TkoGlowEffect(nullptr);
    Glow->SetGlowColor("#FFFF0000");
    Glow->SetParent(Block);
  }
  ~TCopiedScene() { Host.reset(); }
  TCopiedScene(const TCopiedScene&) = delete;
  TCopiedScene& operator=(const TCopiedScene&) = delete;

  void Paint() {
    Host->Canvas = Made ? Made.get() : Target.GetCanvas();
    ASSERT_NE(Host->Canvas, nullptr);
    Host->UpdateRects = {{0, 0, Width, Height}};
    Host->Canvas->SetMatrix(IdentityMatrix);
    Root->PaintChildren();
  }

  static std::vector<std::uint32_t> Pixels(const TkoBitmap& B) {
    const std::uint32_t* Bits = B.GetBits();
    return Bits ? std::vector<std::uint32_t>(Bits, Bits + std::ptrdiff_t{B.GetWidth()} * B.GetHeight())
                : std::vector<std::uint32_t>();
  }

  TkoBitmap Target;
  TkoOwned<TkoCanvas> Made;  // before Host, so it goes after it and before Target
  TkoOwned<TkoFakeScene> Host;
  TkoVisualObject* Root = nullptr;
};

// A copy keeps the picture it was taken of, and the bitmap shows what is painted after,
// however its canvas was made and whenever the copy was taken: after the first paint,
// before the canvas was made, or after that and before the first paint.
TEST(EffectPictures, ACopyOfAPaintedBitmapKeepsItsPictureAndTheBitmapShowsTheNextPaint) {
  enum class TWhen { AfterAPaint, BeforeTheCanvas, BeforeThePaint };
  const struct {
    const char* Name;
    TWhen When;
  } Cases[] = {{"copied after a paint", TWhen::AfterAPaint},
               {"copied before the canvas is made", TWhen::BeforeTheCanvas},
               {"copied before the first paint", TWhen::BeforeThePaint}};
  for (const bool Direct : {true, false}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(Direct ? "a canvas over the bitmap, " : "the bitmap's canvas, ") + C.Name);
      const TkoBitmap Blank(TCopiedScene::Width, TCopiedScene::Height);
      TkoBitmap Copy;
      Copy.Assign(Blank);
      TCopiedScene Scene(Direct, C.When == TWhen::BeforeTheCanvas ? &Copy : nullptr);
      if (C.When == TWhen::BeforeThePaint) {
        Scene.Paint();  // the bitmap's canvas is made by its first use
        Scene.Target.Clear(0);
        Scene.Target.Assign(Copy);
      }
      Scene.Paint();
      const std::vector<std::uint32_t> First = TCopiedScene::Pixels(Scene.Target);
      ASSERT_EQ(First[100 * TCopiedScene::Width + 130], TCopiedScene::Fill) << "the first paint shows the rectangle";
      if (C.When == TWhen::AfterAPaint) Copy.Assign(Scene.Target);
      const std::vector<std::uint32_t> Copied = TCopiedScene::Pixels(Copy);

      Scene.Target.Clear(0xFFFFFFFFu);
      Scene.Paint();
      const std::vector<std::uint32_t> Second = TCopiedScene::Pixels(Scene.Target);
      EXPECT_EQ(Second[100 * TCopiedScene::Width + 130], TCopiedScene::Fill) << "the second paint shows";
      EXPECT_EQ(Second[5 * TCopiedScene::Width + 400], 0xFFFFFFFFu) << "over the white it was cleared to";
      EXPECT_EQ(DifferingPixels(TCopiedScene::Pixels(Copy), Copied), 0) << "the copy changed";
      const std::vector<std::uint32_t> Taken =
          C.When == TWhen::AfterAPaint ? First : std::vector<std::uint32_t>(First.size(), 0u);
      EXPECT_EQ(DifferingPixels(Copied, Taken), 0) << "the copy holds the picture it was taken of";
      EXPECT_EQ(DifferingPixels(TCopiedScene::Pixels(Blank), std::vector<std::uint32_t>(First.size(), 0u)), 0)
          << "the blank picture the copy came from changed";
    }
  }
}

// --- visual brushes ---

// A red shape of class T at Place in Source, shown by a rectangle at Area in Scene,
// neither stroked.
template <class T>
std::pair<T*, TkoRectangle*> ShowByBrush(TCairoScene& Source, const TkoRect& Place, TCairoScene& Scene,
                                         const TkoRect& Area) {
  auto* Shown = Source.Add<T>(Place);
  Shown->GetFill()->SetSolidColor(0xFFFF0000u);
  Shown->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  auto* Filled = Scene.Add<TkoRectangle>(Area);
  Filled->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  Filled->GetFill()->SetStyle(TkoBrushStyle::muBrushVisual);
  Filled->GetFill()->GetVisual()->SetVisualObject(Shown);
  return {Shown, Filled};
}

TEST(VisualBrush, ShowsItsObjectInTheProgram) {
  // The brush's object, a red ellipse, is not itself in the tree painted.
  TCairoScene Scene, Source;
  const auto [Ellipse, Filled] = ShowByBrush<TkoEllipse>(Source, {0, 0, 20, 20}, Scene, {20, 20, 100, 60});
  Scene.Paint();
  Scene.Render("visual_brush");
  // The ellipse stretched over the rectangle: red in the middle, nothing in the corners.
  EXPECT_EQ(Scene.Pixel(60, 40), 0xFFFF0000u);
  EXPECT_EQ(Scene.Pixel(22, 22), 0u);
  // The object is back as it was.
  EXPECT_EQ(Ellipse->GetOpacity(), 1);
  EXPECT_EQ(Ellipse->GetPosition()->GetPoint(), (TkoPoint{0, 0}));
  Filled->GetFill()->GetVisual()->SetVisualObject(nullptr);
}

TEST(VisualBrush, PaintsAtTheOpacityItIsFilledWith) {
  TCairoScene Scene, Source;
  const auto [Block, Filled] = ShowByBrush<TkoRectangle>(Source, {0, 0, 10, 10}, Scene, {0, 0, 40, 40});
  Filled->SetOpacity(0.5f);
  Scene.Paint();
  EXPECT_NEAR(static_cast<int>(Scene.Pixel(20, 20) >> 24), 128, 1);
  EXPECT_EQ(Block->GetOpacity(), 1);
  Filled->GetFill()->GetVisual()->SetVisualObject(nullptr);
}

}  // namespace
}  // namespace ko
