// SPDX-License-Identifier: MIT
#include "vector/core/values/brush.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/vector/core/values/value_test_host.h"
#include "tests/support/fake_filter.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/base/errors.h"

namespace ko::test {
namespace {

constexpr TkoColor Red = 0xFFFF0000u, Green = 0xFF00FF00u, Blue = 0xFF0000FFu;

TkoOwned<TkoComponent> MakeForm() { return TkoOwned<TkoComponent>(new TkoComponent(nullptr)); }

// The style is switched before the name is set, and the name is only stored here; the brush looks
// the resource up when its colour is first asked for, as the round-trip test shows.
void MakeResourceBrush(TkoBrush& Brush, const std::string& Name) {
  Brush.SetStyle(TkoBrushStyle::muBrushResource);
  Brush.GetResource()->SetResourceName(Name);
}

// --- what is written ---

TEST(TkoBrush, DefaultSolidBrushWritesNothingUntilStyleOrColourChanges) {
  // MakeHost gives an object that owns a Fill brush. WrittenText renders the host's streamed
  // properties as text, so an untouched brush adds nothing to it.
  auto Host = MakeHost();
  TkoBrush& Fill = *Host->GetFill();
  EXPECT_EQ(WrittenText(*Host), "");
  Fill.SetSolidColor(0xFF000000u);
  // Only the colour line appears, as a '#AARRGGBB' string; the style is still the default, so it
  // is left out.
  EXPECT_EQ(WrittenText(*Host), "Fill.Color = '#FF000000'\n");
  // Without the solid style the colour is not written, however it differs.
  Fill.SetStyle(TkoBrushStyle::muBrushNone);
  EXPECT_EQ(WrittenText(*Host), "Fill.Style = muBrushNone\n");
  Fill.SetStyle(TkoBrushStyle::muBrushSolid);
  Fill.SetColor("#FFE0E0E0");
  // Style and colour are back at the host's defaults, so nothing is written; the host's default
  // fill colour is therefore '#FFE0E0E0'.
  EXPECT_EQ(WrittenText(*Host), "");
}

TEST(TkoBrush, EachStyleWritesOnlyThePartItUses) {
  struct Case {
    TkoBrushStyle Style;
    const char* Text;
  } Cases[] = {
      {TkoBrushStyle::muBrushNone, "Fill.Style = muBrushNone\n"},
      {TkoBrushStyle::muBrushGradient,
       "Fill.Style = muBrushGradient\n"
       "Fill.Gradient.Points = <\nitem\nColor = '#FF000000'\nend\nitem\nColor = '#FFFFFFFF'\nOffset = 1.0\nend>\n"},
      {TkoBrushStyle::muBrushBitmap, "Fill.Bitmap.WrapMode = muWrapTileOriginal\nFill.Style = muBrushBitmap\n"},
      {TkoBrushStyle::muBrushResource, "Fill.Style = muBrushResource\nFill.Resource.ResourceName = 'Shared'\n"},
      {TkoBrushStyle::muBrushVisual, "Fill.Style = muBrushVisual\n"},
  };
  for (const Case& C : Cases) {
    // The trace label is the style's name, looked up by its enum value in TkoBrushStyleNames.
    SCOPED_TRACE(TkoBrushStyleNames[static_cast<size_t>(C.Style)]);
    auto Host = MakeHost();
    TkoBrush& Fill = *Host->GetFill();
    // Every part is set; the colour differs from the default.
    Fill.SetSolidColor(Red);
    // Tile-original differs from the part's default tile mode, so the bitmap part has something to
    // write if its style is chosen.
    Fill.GetBitmap()->SetWrapMode(TkoWrapMode::muWrapTileOriginal);
    Fill.GetResource()->SetResourceName("Shared");
    Fill.SetStyle(C.Style);
    // Red is never written, because no case here is solid. The bitmap's wrap mode comes before the
    // Style line, while the resource name comes after it. The gradient's two default stops are
    // written even though the test never touched them.
    EXPECT_EQ(WrittenText(*Host), C.Text);
  }
}

// --- round trips ---

TEST(TkoBrush, SolidAndGradientBrushesRoundTripThroughTheObjectStream) {
  auto Source = MakeHost();
  // The colour has a partial alpha, so the round trip also checks that alpha survives writing and
  // reading.
  Source->GetFill()->SetColor("#80123456");
  auto Copy = MakeHost();
  // The fresh host reads the written properties of the source, so only what was written can reach
  // the copy.
  ReadProperties(*Copy, WrittenProperties(*Source));
  EXPECT_EQ(Copy->GetFill()->GetColor(), "#80123456");
  EXPECT_EQ(Copy->GetFill()->GetStyle(), TkoBrushStyle::muBrushSolid);

  Source->GetFill()->SetStyle(TkoBrushStyle::muBrushGradient);
  // Stop 1 is the second default stop, the white one at offset 1.0 in the expected text of the
  // test above.
  Source->GetFill()->GetGradient()->GetPoints()->GetPoint(1)->SetColor("#FF00FF00");
  auto GradientCopy = MakeHost();
  ReadProperties(*GradientCopy, WrittenProperties(*Source));
  EXPECT_EQ(GradientCopy->GetFill()->GetStyle(), TkoBrushStyle::muBrushGradient);
  EXPECT_EQ(GradientCopy->GetFill()->GetGradient()->GetPoints()->GetPoint(1)->GetColor(), "#FF00FF00");
}

TEST(TkoBrush, BitmapBrushRoundTripsItsPixelsAndWrapMode) {
  // The scope lasts to the end of the test, so it covers both the writing and the reading of the
  // bitmap's pixels.
  TkoFakeFilterScope Codec;
  auto Source = MakeHost();
  TkoBrush& Fill = *Source->GetFill();
  Fill.SetStyle(TkoBrushStyle::muBrushBitmap);
  Fill.GetBitmap()->SetWrapMode(TkoWrapMode::muWrapTileStretch);
  Fill.GetBitmap()->GetBitmap()->SetSize(2, 1);
  // After SetSize(2, 1) index 1 is the second and last pixel.
  Fill.GetBitmap()->GetBitmap()->GetBits()[1] = 0xFF102030u;
  auto Copy = MakeHost();
  ReadProperties(*Copy, WrittenProperties(*Source));
  const TkoBrushBitmap& Read = *Copy->GetFill()->GetBitmap();
  EXPECT_EQ(Copy->GetFill()->GetStyle(), TkoBrushStyle::muBrushBitmap);
  EXPECT_EQ(Read.GetWrapMode(), TkoWrapMode::muWrapTileStretch);
  // This is an ASSERT so that the index on the next line stays inside the pixels that were read.
  ASSERT_EQ(Read.GetBitmap()->GetWidth(), 2);
  EXPECT_EQ(Read.GetBitmap()->GetBits()[1], 0xFF102030u);
}

TEST(TkoBrush, ResourceAndVisualBrushesRoundTripTheirReferences) {
  auto Form = MakeForm();
  // The object's resource name "Shared" and its component name "Target" differ on purpose.
  // Resource links go by the resource name, and the visual reference is written under the
  // component name.
  auto* Named = new TTestBrushObject(Form.get(), "Shared", Blue);
  Named->SetName("Target");
  auto* Source = new TTestValueHost(Form.get());
  MakeResourceBrush(*Source->GetFill(), "Shared");
  auto* Copy = new TTestValueHost(Form.get());
  // Only the name travels through the stream. The copy finds the object itself later, by that
  // name, among the objects the form holds.
  ReadProperties(*Copy, WrittenProperties(*Source));
  EXPECT_EQ(Copy->GetFill()->GetResource()->GetResourceName(), "Shared");
  EXPECT_EQ(Copy->GetFill()->GetSolidColor(), Blue);  // resolved by name on first use
  // Resolving the name also fills in the link, so the resource part now points at the found
  // object.
  EXPECT_EQ(Copy->GetFill()->GetResource()->GetResource(), Named);

  Source->GetFill()->SetStyle(TkoBrushStyle::muBrushVisual);
  Source->GetFill()->GetVisual()->SetVisualObject(Named);
  // The visual reference is written as the component name, not as the resource name.
  EXPECT_NE(WrittenText(*Source).find("Fill.Visual.VisualObject = Target\n"), std::string::npos);
  auto* VisualCopy = new TTestValueHost(Form.get());
  ReadProperties(*VisualCopy, WrittenProperties(*Source));
  // Reading the name back under the same form finds the same object.
  EXPECT_EQ(VisualCopy->GetFill()->GetVisual()->GetVisualObject(), Named);
}

// --- notification ---

TEST(TkoBrush, SettersNotifyOnlyRealChanges) {
  // The constructor takes the style and colour the brush starts with, which are also its defaults.
  TkoBrush Brush(TkoBrushStyle::muBrushSolid, Red);
  TChangeCounter Changes;
  Brush.OnChange = Changes.Handler();
  Brush.SetStyle(TkoBrushStyle::muBrushSolid);
  Brush.SetSolidColor(Red);
  Brush.SetColor("#FFFF0000");
  // "red" parses to the same value as Red, so it is no change either.
  Brush.SetColor("red");
  EXPECT_EQ(Changes.Count, 0);
  Brush.SetStyle(TkoBrushStyle::muBrushNone);
  Brush.SetSolidColor(Green);
  // Each of the three setters changes a value, and each notifies once. SetColor notifies even
  // though the style is now None and the colour is not painted.
  Brush.SetColor("#FF0000FF");
  EXPECT_EQ(Changes.Count, 3);
  EXPECT_EQ(Changes.Sender, &Brush);
}

TEST(TkoBrush, PartsNotifyThroughTheBrush) {
  auto Host = MakeHost();
  TkoBrush& Fill = *Host->GetFill();
  // The host has wired its fill's OnChange to this counter.
  TChangeCounter& Changes = Host->FillChanges;
  // 1. Gradient, bitmap and visual changes each notify once, with the brush as sender.
  Fill.GetGradient()->GetStopPosition()->SetY(0.5f);
  EXPECT_EQ(Changes.Count, 1);
  EXPECT_EQ(Changes.Sender, &Fill);
  Fill.GetBitmap()->SetWrapMode(TkoWrapMode::muWrapTileStretch);
  EXPECT_EQ(Changes.Count, 2);
  Fill.GetVisual()->SetVisualObject(Host.get());
  EXPECT_EQ(Changes.Count, 3);
  // 2. Pixels, gradient stops and resource links do not notify.
  Fill.GetBitmap()->GetBitmap()->InvertAlpha();
  // The offset of a gradient stop changes without reaching the brush's handler, unlike the stop
  // position set above.
  Fill.GetGradient()->GetPoints()->GetPoint(0)->SetOffset(0.1f);
  Fill.GetResource()->SetResourceName("Elsewhere");
  EXPECT_EQ(Changes.Count, 3);
  Fill.GetVisual()->SetVisualObject(nullptr);  // before the host goes
}

TEST(TkoBrush, PartsFirstReadLateStartInTheirDefaultsWithoutAChange) {
  TkoBrush Brush(TkoBrushStyle::muBrushSolid, Red);
  TChangeCounter Changes;
  Brush.OnChange = Changes.Handler();
  // A const gradient made by hand gives the default number of stops to compare against.
  const TkoGradient Fresh;
  EXPECT_EQ(Brush.GetGradient()->GetPoints()->Count(), Fresh.GetPoints()->Count());
  // The bitmap part starts as one pixel, not as an empty bitmap.
  EXPECT_EQ(Brush.GetBitmap()->GetBitmap()->GetWidth(), 1);
  EXPECT_EQ(Brush.GetBitmap()->GetBitmap()->GetHeight(), 1);
  EXPECT_EQ(Brush.GetBitmap()->GetWrapMode(), TkoWrapMode::muWrapTile);
  EXPECT_EQ(Brush.GetResource()->GetResourceName(), "");
  EXPECT_EQ(Brush.GetVisual()->GetVisualObject(), nullptr);
  EXPECT_EQ(Brush.GetGradient(), Brush.GetGradient());  // made once
  EXPECT_EQ(Changes.Count, 0);

  // A copy of a brush whose parts were never read, and a colour on an unread gradient.
  TkoBrush Gradient(TkoBrushStyle::muBrushGradient, Green);
  TkoBrush Copy(TkoBrushStyle::muBrushSolid, Red);
  // The source never read its gradient, so the copy gets a default gradient rather than nothing.
  Copy.Assign(Gradient);
  EXPECT_EQ(Copy.GetGradient()->GetPoints()->Count(), Fresh.GetPoints()->Count());
  TkoBrush Coloured(TkoBrushStyle::muBrushGradient, Green);
  // The gradient was never read, yet SetColor on a gradient brush creates it and colours its first
  // stop.
  Coloured.SetColor("#FF0000FF");
  EXPECT_EQ(Coloured.GetGradient()->GetPoints()->GetPoint(0)->GetIntColor(), Blue);
}

TEST(TkoBrush, SetColorOnAGradientBrushColoursTheFirstStopToo) {
  TkoBrush Brush(TkoBrushStyle::muBrushGradient, Red);
  TChangeCounter Changes;
  Brush.OnChange = Changes.Handler();
  TkoGradientPoint& First = *Brush.GetGradient()->GetPoints()->GetPoint(0);
  // 1. Both change: one notification.
  Brush.SetColor("#FF00FF00");
  EXPECT_EQ(First.GetColor(), "#FF00FF00");
  EXPECT_EQ(Brush.GetColor(), "#FF00FF00");
  EXPECT_EQ(Changes.Count, 1);
  // 2. Only the stop differs: still a change to paint.
  First.SetColor("#FF000000");
  // The brush colour already equals the value passed, but the stop was changed behind its back;
  // restoring the stop still counts as a change.
  Brush.SetColor("#FF00FF00");
  EXPECT_EQ(First.GetColor(), "#FF00FF00");
  EXPECT_EQ(Changes.Count, 2);
  // 3. A solid brush leaves its gradient alone.
  Brush.SetStyle(TkoBrushStyle::muBrushSolid);
  Brush.SetColor("#FF0000FF");
  // The stop keeps the green it got in step 2.
  EXPECT_EQ(First.GetColor(), "#FF00FF00");
}

// --- copying ---

TEST(TkoBrush, AssignCopiesStyleDefaultsAndThePartTheStyleUses) {
  // Named is found by its resource name even though Target and the source brushes below belong to
  // no form.
  auto Form = MakeForm();
  auto* Named = new TTestBrushObject(Form.get(), "Shared", Blue);
  TkoBrush Target(TkoBrushStyle::muBrushSolid, 0xFFE0E0E0u);
  TChangeCounter Changes;
  Target.OnChange = Changes.Handler();

  // 1. Solid: colour, style and the source's defaults.
  TkoBrush Solid(TkoBrushStyle::muBrushNone, Green);
  // The source's default style is None while its current style is Solid; Assign carries both over.
  Solid.SetStyle(TkoBrushStyle::muBrushSolid);
  Target.Assign(Solid);
  EXPECT_EQ(Target.GetStyle(), TkoBrushStyle::muBrushSolid);
  EXPECT_EQ(Target.GetDefaultStyle(), TkoBrushStyle::muBrushNone);
  EXPECT_EQ(Target.GetDefaultColor(), Green);
  EXPECT_EQ(Target.GetSolidColor(), Green);
  // Assign notifies once, however many values it copies.
  EXPECT_EQ(Changes.Count, 1);

  // 2. Gradient: the gradient comes along.
  TkoBrush Gradient(TkoBrushStyle::muBrushGradient, Red);
  Gradient.GetGradient()->GetPoints()->AddPoint()->SetColor("#FF0000FF");
  Target.Assign(Gradient);
  EXPECT_EQ(Target.GetGradient()->GetPoints()->Count(), 3);
  // The solid colour is copied along with the gradient, even though the gradient style does not
  // paint it.
  EXPECT_EQ(Target.GetSolidColor(), Red);
  EXPECT_EQ(Changes.Count, 2);

  // 3. Bitmap: wrap mode and pixels; the owned bitmap stays the target's.
  TkoBrush Bitmap(TkoBrushStyle::muBrushBitmap, Red);
  Bitmap.GetBitmap()->SetWrapMode(TkoWrapMode::muWrapTileOriginal);
  Bitmap.GetBitmap()->GetBitmap()->SetSize(3, 2);
  TkoBitmap* OwnBitmap = Target.GetBitmap()->GetBitmap();
  Target.Assign(Bitmap);
  EXPECT_EQ(Target.GetBitmap()->GetWrapMode(), TkoWrapMode::muWrapTileOriginal);
  EXPECT_EQ(Target.GetBitmap()->GetBitmap(), OwnBitmap);
  EXPECT_EQ(OwnBitmap->GetWidth(), 3);
  EXPECT_EQ(Changes.Count, 3);

  // 4. Resource: the reference, and the resolved colour as the own one.
  TkoBrush Resource(TkoBrushStyle::muBrushSolid, Red);
  MakeResourceBrush(Resource, "Shared");
  Target.Assign(Resource);
  EXPECT_EQ(Target.GetResource()->GetResource(), Named);
  EXPECT_EQ(Target.GetResource()->GetResourceName(), "Shared");
  // The source's own colour is Red, but the target takes Blue, the colour its resource name
  // resolves to.
  EXPECT_EQ(Target.GetColor(), "#FF0000FF");
  EXPECT_EQ(Changes.Count, 4);

  // 5. Visual: the referenced object.
  TkoBrush Visual(TkoBrushStyle::muBrushVisual, Red);
  Visual.GetVisual()->SetVisualObject(Named);
  Target.Assign(Visual);
  EXPECT_EQ(Target.GetVisual()->GetVisualObject(), Named);
  EXPECT_EQ(Changes.Count, 5);

  // Assigning from a font, which is not a brush, raises EConvertError.
  EXPECT_THROW(Target.Assign(TkoFont()), EConvertError);
}

TEST(TkoBrush, CopyOfAResourceBrushCarriesTheResolvedColour) {
  // MakeBrushObject returns an owning pointer, so reset() frees the object in later tests.
  auto Named = MakeBrushObject("RedBrush", Red);
  TkoBrush Source(TkoBrushStyle::muBrushSolid, Green);
  MakeResourceBrush(Source, "redbrush");  // names match without regard to case
  TkoBrush Copy(TkoBrushStyle::muBrushSolid, Blue);
  Copy.Assign(Source);
  EXPECT_EQ(Copy.GetStyle(), TkoBrushStyle::muBrushResource);
  // The copy's colour is the resolved Red, not the source's own Green.
  EXPECT_EQ(Copy.GetColor(), "#FFFF0000");
  EXPECT_EQ(Source.GetColor(), "#FF00FF00");  // the source's own colour is its own
}

// --- resource chains ---

TEST(TkoBrush, SolidColourFollowsAChainOfResources) {
  auto A = MakeBrushObject("A", Red);
  auto B = MakeBrushObject("B", Green);
  auto C = MakeBrushObject("C", Blue);
  // A names B and B names C, so a brush naming A is resolved through two more links before it
  // reaches C.
  MakeResourceBrush(*A->GetBrush(), "B");
  MakeResourceBrush(*B->GetBrush(), "C");
  TkoBrush Brush(TkoBrushStyle::muBrushSolid, 0);
  MakeResourceBrush(Brush, "A");
  EXPECT_EQ(Brush.GetSolidColor(), Blue);
  // ResolveBrush returns the last brush of the chain, whose colour GetSolidColor then reports.
  EXPECT_EQ(Brush.ResolveBrush(), C->GetBrush());
  // A name that finds nothing ends the chain at the brush that names it.
  C.reset();
  // Trace: Brush names A, A names B, and B names C, which is gone. B's brush is therefore the end,
  // and its own Green is reported.
  EXPECT_EQ(Brush.GetSolidColor(), Green);
}

TEST(TkoBrush, ResourceRingsEndInsteadOfRecursingForEver) {
  // 1. A brush object whose brush names itself.
  auto Self = MakeBrushObject("Self", Red);
  MakeResourceBrush(*Self->GetBrush(), "Self");
  // A brush that names itself gives its own colour instead of looping.
  EXPECT_EQ(Self->GetBrush()->GetSolidColor(), Red);
  // 2. Two that name each other: each ends at the other one's colour.
  auto A = MakeBrushObject("A", Green);
  auto B = MakeBrushObject("B", Blue);
  MakeResourceBrush(*A->GetBrush(), "B");
  MakeResourceBrush(*B->GetBrush(), "A");
  // A names B and B names A. The walk from A goes to B and stops before A comes round again, so it
  // takes B's Blue; from B it takes A's Green.
  EXPECT_EQ(A->GetBrush()->GetSolidColor(), Blue);
  EXPECT_EQ(B->GetBrush()->GetSolidColor(), Green);
  // 3. A brush outside the ring, and a copy of it, end too.
  TkoBrush Outside(TkoBrushStyle::muBrushSolid, 0);
  MakeResourceBrush(Outside, "A");
  // Outside names A, A names B, and B would lead back to A, so the walk stops at B and gives Blue.
  EXPECT_EQ(Outside.GetSolidColor(), Blue);
  TkoBrush Copy(TkoBrushStyle::muBrushSolid, 0);
  Copy.Assign(Outside);
  // The copy takes the resolved Blue as its own colour, so Assign also ends on a ring.
  EXPECT_EQ(Copy.GetColor(), "#FF0000FF");
}

// --- TkoBrushResource ---

TEST(TkoBrushResource, FreedResourceIsForgottenWithoutNotification) {
  TkoBrush Brush(TkoBrushStyle::muBrushSolid, 0);
  MakeResourceBrush(Brush, "Shared");
  TChangeCounter Changes;
  Brush.OnChange = Changes.Handler();
  auto Older = MakeBrushObject("Shared", Green);
  // Two objects share a name; the lookup prefers the one made later.
  auto Newer = MakeBrushObject("Shared", Red);
  EXPECT_EQ(Brush.GetSolidColor(), Red);  // the newest of that name
  // 1. Freeing the linked object drops the link and keeps the name.
  Newer.reset();
  EXPECT_EQ(Brush.GetResource()->GetResource(), nullptr);
  EXPECT_EQ(Brush.GetResource()->GetResourceName(), "Shared");
  EXPECT_EQ(Changes.Count, 0);
  // 2. The name finds the other object of that name.
  EXPECT_EQ(Brush.GetSolidColor(), Green);
  Older.reset();
  EXPECT_EQ(Brush.GetResource()->GetBrush(), nullptr);
  // With no object of that name left, the brush falls back on its own colour, which was 0 from its
  // constructor.
  EXPECT_EQ(Brush.GetSolidColor(), 0u);
}

TEST(TkoBrushResource, LinksOnlyObjectsThatPublishABrushAndTakesOverTheirName) {
  auto Host = MakeHost();
  // The host gets a resource name but has no brush to offer.
  Host->SetResourceName("NoBrush");
  auto Named = MakeBrushObject("Named", Red);
  TkoBrushResource Resource;
  Resource.SetResource(Host.get());
  // An object without a brush is refused: no link is made and no name is taken over.
  EXPECT_EQ(Resource.GetResource(), nullptr);
  EXPECT_EQ(Resource.GetResourceName(), "");
  Resource.SetResource(Named.get());
  // Linking an object copies its resource name into the part.
  EXPECT_EQ(Resource.GetResourceName(), "Named");
  EXPECT_EQ(Resource.GetBrush(), Named->GetBrush());
  // Setting the name alone leaves the link.
  Resource.SetResourceName("Other");
  EXPECT_EQ(Resource.GetResource(), Named.get());
}

TEST(TkoBrushResource, BrushFreedFirstLeavesNothingBehindInTheObject) {
  auto Named = MakeBrushObject("Named", Red);
  {
    TkoBrush Brush(TkoBrushStyle::muBrushSolid, 0);
    MakeResourceBrush(Brush, "Named");
    // The resource part and the visual part both refer to Named, so both have to let go of it when
    // the brush is destroyed at the end of the block.
    Brush.GetVisual()->SetVisualObject(Named.get());
    EXPECT_EQ(Brush.GetSolidColor(), Red);
  }
  Named.reset();  // no notification reaches the freed brush parts
}

// --- TkoVisual ---

TEST(TkoVisual, FreedVisualObjectIsForgottenWithoutNotification) {
  auto Host = MakeHost();
  auto Target = MakeBrushObject("Target");
  TkoBrush& Fill = *Host->GetFill();
  Fill.SetStyle(TkoBrushStyle::muBrushVisual);
  Fill.GetVisual()->SetVisualObject(Target.get());
  // The counter is reset so that only a notification caused by the free would be counted.
  Host->FillChanges.Count = 0;
  Target.reset();
  // The part drops the pointer when its object is freed, so it never dangles.
  EXPECT_EQ(Fill.GetVisual()->GetVisualObject(), nullptr);
  EXPECT_EQ(Host->FillChanges.Count, 0);
}

TEST(TkoVisual, ChangingTheObjectMovesTheFreeNotification) {
  auto First = MakeBrushObject("First");
  auto Second = MakeBrushObject("Second");
  TkoVisual Visual;
  TChangeCounter Changes;
  Visual.OnChange = Changes.Handler();
  Visual.SetVisualObject(First.get());
  // Setting the object it already holds is not a change.
  Visual.SetVisualObject(First.get());
  EXPECT_EQ(Changes.Count, 1);
  Visual.SetVisualObject(Second.get());
  EXPECT_EQ(Changes.Count, 2);
  First.reset();  // no longer referenced: the reference stays
  EXPECT_EQ(Visual.GetVisualObject(), Second.get());
  TkoVisual Copy;
  // The copy refers to Second too, and it registers for Second's free notification on its own.
  Copy.Assign(Visual);
  Second.reset();
  EXPECT_EQ(Visual.GetVisualObject(), nullptr);
  // Freeing Second clears both references, the original's and the copy's.
  EXPECT_EQ(Copy.GetVisualObject(), nullptr);
  // Neither the frees nor the copy added a notification to the original's count.
  EXPECT_EQ(Changes.Count, 2);
}

// --- TkoBrushBitmap ---

TEST(TkoBrushBitmap, StartsAsOnePixelTiledAndNotifiesRealChanges) {
  TkoBrushBitmap Part;
  EXPECT_EQ(Part.GetBitmap()->GetWidth(), 1);
  EXPECT_EQ(Part.GetBitmap()->GetHeight(), 1);
  EXPECT_EQ(Part.GetWrapMode(), TkoWrapMode::muWrapTile);
  TChangeCounter Changes;
  Part.OnChange = Changes.Handler();
  // Setting the mode it already has does not notify.
  Part.SetWrapMode(TkoWrapMode::muWrapTile);
  EXPECT_EQ(Changes.Count, 0);
  Part.SetWrapMode(TkoWrapMode::muWrapTileStretch);
  EXPECT_EQ(Changes.Count, 1);
  // Assign notifies even when nothing differs.
  TkoBrushBitmap Other;
  Other.SetWrapMode(TkoWrapMode::muWrapTileStretch);
  // Part already has muWrapTileStretch, so nothing differs, yet the count goes from 1 to 2.
  Part.Assign(Other);
  EXPECT_EQ(Changes.Count, 2);
}

}  // namespace
}  // namespace ko::test
