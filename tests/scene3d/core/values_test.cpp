// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_material.h"
#include "scene3d/core/values/qe_values.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/class_round_trip.h"
#include "vector/core/base/errors.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/values/font.h"

namespace ko {
namespace {

// Returns the value of the first property in Props whose name matches Name exactly, or null if
// none does. The pointer points into Props, so it is only good until Props changes.
const TkoStreamValue* Find(const std::vector<TkoStreamProperty>& Props, const std::string& Name) {
  for (const auto& P : Props)
    if (P.Name == Name) return &P.Value;
  return nullptr;
}

TEST(TqePosition, WritesPointOnlyWhenItDiffersFromItsDefault) {
  // The point passed in is what the write compares against. At (1,1,1) nothing is written; once Y
  // becomes 2, one Point property appears, written as the text (1,2,1).
  TqePosition P({1, 1, 1});
  std::vector<TkoStreamProperty> Out;
  WriteObjectProperties(P, Out);
  EXPECT_TRUE(Out.empty());
  P.SetY(2);
  WriteObjectProperties(P, Out);
  ASSERT_NE(Find(Out, "Point"), nullptr);
  EXPECT_EQ(Find(Out, "Point")->Text(), u"(1,2,1)");
}

TEST(TqePosition, HandlersFireAsTheirSettersSay) {
  TqePosition P;
  int General = 0, PerX = 0;
  // General counts OnChange calls and PerX counts OnChangeX calls. Once OnChangeX is set, SetX
  // reports only there, and GetPrevious keeps the X that was held before the last SetX.
  P.OnChange = TkoNotifyEvent([&](TkoPersistent*) { ++General; });
  P.SetX(0);
  EXPECT_EQ(General, 0) << "an unchanged axis fires nothing";
  P.SetPoint({0, 0, 0});
  EXPECT_EQ(General, 1) << "SetPoint fires even without a change";
  P.OnChangeX = TkoNotifyEvent([&](TkoPersistent*) { ++PerX; });
  P.SetX(3);
  EXPECT_EQ(PerX, 1);
  EXPECT_EQ(General, 1) << "the per-axis handler replaces the general one";
  EXPECT_EQ(P.GetPrevious().X, 0);
  // SetVectorNoChange sets the point without notifying anyone, and its fourth component, 1, is not
  // part of the point read back.
  P.SetVectorNoChange({5, 5, 5, 1});
  EXPECT_EQ(General, 1);
  EXPECT_EQ(P.GetPoint(), (TqePoint{5, 5, 5}));
}

TEST(TqeBounds, RectTextAndSetRectFireOnce) {
  TqeBounds B;
  int Changes = 0;
  B.OnChange = TkoNotifyEvent([&](TkoPersistent*) { ++Changes; });
  B.SetRect({1, 2, 3, 4});
  EXPECT_EQ(Changes, 1);
  B.SetRect({1, 2, 3, 4});
  EXPECT_EQ(Changes, 1);
  // SetZNear changes a value the write skips, so Rect is the only property written.
  B.SetZNear(5);
  std::vector<TkoStreamProperty> Out;
  WriteObjectProperties(B, Out);
  ASSERT_EQ(Out.size(), 1u) << "znear and zfar are never stored";
  EXPECT_EQ(Out[0].Name, "Rect");
  EXPECT_EQ(Out[0].Value.Text(), u"(1,2,3,4)");
}

TEST(TqeMaterial, TilesAreClampedAndTextureIsNotCopied) {
  TqeMaterial M;
  // Tile factors are clamped: 0 becomes 0.01 and 50 becomes 10.
  M.SetBitmapTileX(0);
  EXPECT_FLOAT_EQ(M.GetBitmapTileX(), 0.01f);
  M.SetBitmapTileY(50);
  EXPECT_FLOAT_EQ(M.GetBitmapTileY(), 10);
  // Texture owns the bitmap and the material only refers to it. Resetting Texture below destroys
  // the bitmap, after which M reports no texture.
  TkoOwned<TqeBitmap> Texture(new TqeBitmap(2, 2));
  M.SetTexture(Texture.get());
  M.SetBitmap("unknown");
  EXPECT_EQ(M.ResolveBitmap(), Texture.get()) << "the texture wins over the name";
  TqeMaterial Copy;
  int Changes = 0;
  Copy.OnChange = TkoNotifyEvent([&](TkoPersistent*) { ++Changes; });
  // Assign brings the bitmap name over with a single notification but not the texture, so the copy
  // resolves the unknown name to nothing.
  Copy.Assign(M);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Copy.GetTexture(), nullptr);
  EXPECT_EQ(Copy.GetBitmap(), "unknown");
  EXPECT_EQ(Copy.ResolveBitmap(), nullptr);
  Texture.reset();
  EXPECT_EQ(M.GetTexture(), nullptr) << "a freed texture is forgotten";
}

TEST(TqeMaterial, ColourTextsAndDefaults) {
  TqeMaterial M;
  EXPECT_EQ(M.GetDiffuse(), "#FF707070");
  EXPECT_EQ(M.GetAmbient(), "#FF303030");
  std::vector<TkoStreamProperty> Out;
  WriteObjectProperties(M, Out);
  EXPECT_TRUE(Out.empty()) << "a new material stores nothing";
  // A text in #AARRGGBB form gives its number, and a colour name such as blue gives 0.
  M.SetDiffuse("#80112233");
  EXPECT_EQ(M.GetDiffuseColor(), 0x80112233u);
  M.SetDiffuse("blue");
  EXPECT_EQ(M.GetDiffuseColor(), 0u);
}

TEST(TqeFont, DefaultsAssignAndTheTwoDimensionalFont) {
  TqeFont F;
  std::vector<TkoStreamProperty> Out;
  WriteObjectProperties(F, Out);
  EXPECT_TRUE(Out.empty());
  TkoFont Font2D;
  Font2D.SetFamily("Arial");
  Font2D.SetSize(16);
  Font2D.SetStyle(TkoFontStyle::muFontBoldItalic);
  // Assigning a TkoFont copies family, size and style, mapping the 2D style onto the matching
  // TqeFontStyle, and Back.Assign maps it back. A source with no such conversion, here a
  // TqePosition, throws EConvertError.
  F.Assign(Font2D);
  EXPECT_EQ(F.GetFamily(), "Arial");
  EXPECT_EQ(F.GetSize(), 16);
  EXPECT_EQ(F.GetStyle(), TqeFontStyle::qeFontBoldItalic);
  TkoFont Back;
  Back.Assign(F);
  EXPECT_EQ(Back.GetStyle(), TkoFontStyle::muFontBoldItalic);
  TqePosition Wrong;
  EXPECT_THROW(F.Assign(Wrong), EConvertError);
}

TEST(Scene3DRegistration, CategoriesInOrderAndOnePairPerClass) {
  // Registering twice must leave one entry per class, listed in the order below. TqePosition,
  // TqeMeshData, TqeMaterial and TqeObject are found by name without being listed, and so is
  // "tqebitmap" written in lower case.
  RegisterScene3DTestClasses();
  RegisterScene3DTestClasses();
  const auto& Registry = qeObjectRegistry();
  std::vector<std::string> Names;
  for (const auto& [Category, Class] : Registry) Names.push_back(Category + ":" + std::string(Class->Name));
  const std::vector<std::string> Expected = {"Scene:TqeCamera", "Scene:TqeLight", "Scene:TqeDummy",
                                             "Scene:TqeProxyObject", "Objects:TqeBitmapObject"};
  EXPECT_EQ(Names, Expected);
  for (const char* Name : {"TqeCamera", "tqebitmap", "TqePosition", "TqeMeshData", "TqeMaterial", "TqeObject"})
    EXPECT_NE(FindClass(Name), nullptr) << Name;
}

TEST(Scene3DRegistration, EveryClassRoundTripsThroughBothStreamForms) {
  RegisterScene3DTestClasses();
  // Each listed class, and also the two base classes that are not listed, must write its published
  // properties and read them back through both stream forms.
  for (const auto& [Category, Class] : qeObjectRegistry()) ExpectPublishedPropertiesRoundTrip(*Class);
  for (const TkoClassInfo* Class : {&TqeObject::ClassInfo, &TqeVisualObject::ClassInfo})
    ExpectPublishedPropertiesRoundTrip(*Class);
}

}  // namespace
}  // namespace ko
