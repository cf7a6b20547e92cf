// SPDX-License-Identifier: MIT
#include "vector/core/values/bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/fake_filter.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/temp_folder.h"
#include "vector/core/base/errors.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/streams/filer.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"
#include "vector/core/values/image_filter.h"

namespace ko {
namespace {

// Every hook and event of a bitmap, in the order they fired. Canvases made by
// TLoggedCanvasScope log their freeing here too.
std::vector<std::string>* EventLog = nullptr;

void LogEvent(const std::string& Name) {
  if (EventLog) EventLog->push_back(Name);
}

struct THookLog {
  THookLog() { EventLog = &Events; }
  ~THookLog() { EventLog = nullptr; }
  std::vector<std::string> Events;
};

void AttachHooks(TkoBitmap& Bitmap) {
  Bitmap.SetBeforeResize(TkoNotifyEvent([](TkoPersistent*) { LogEvent("BeforeResize"); }));
  Bitmap.SetFreeHook(TkoBitmapEvent([](TkoBitmap*) { LogEvent("FreeHook"); }));
  Bitmap.SetAfterResize(TkoNotifyEvent([](TkoPersistent*) { LogEvent("AfterResize"); }));
  Bitmap.SetOnChange(TkoNotifyEvent([](TkoPersistent*) { LogEvent("OnChange"); }));
}

// A recording canvas that logs its freeing.
class TLoggedCanvas : public TkoRecordingCanvas {
 public:
  using TkoRecordingCanvas::TkoRecordingCanvas;
  ~TLoggedCanvas() override { LogEvent("FreeCanvas"); }
};
const TkoCanvasClass LoggedCanvasClass = MakeCanvasClass<TLoggedCanvas>("TLoggedCanvas");

struct TLoggedCanvasScope {
  TLoggedCanvasScope() : Previous(LibraryContext().Hooks.DefaultCanvasClass) {
    LibraryContext().Hooks.DefaultCanvasClass = &LoggedCanvasClass;
    TkoRecordingCanvas::InstancesMade = 0;
  }
  ~TLoggedCanvasScope() { LibraryContext().Hooks.DefaultCanvasClass = Previous; }
  const TkoCanvasClass* Previous;
};

// A bitmap whose pixels are 1, 2, 3, ... row by row.
void Number(TkoBitmap& Bitmap) {
  for (std::int32_t I = 0; I < Bitmap.GetWidth() * Bitmap.GetHeight(); ++I)
    Bitmap.GetBits()[I] = static_cast<std::uint32_t>(I + 1);
}

std::vector<std::uint32_t> Pixels(const TkoBitmap& Bitmap) {
  if (Bitmap.IsEmpty()) return {};
  return {Bitmap.GetBits(), Bitmap.GetBits() + Bitmap.GetWidth() * Bitmap.GetHeight()};
}

void ExpectEmpty(const TkoBitmap& Bitmap) {
  EXPECT_EQ(Bitmap.GetWidth(), 0);
  EXPECT_EQ(Bitmap.GetHeight(), 0);
  EXPECT_EQ(Bitmap.GetBits(), nullptr);
  EXPECT_EQ(Bitmap.GetHandle(), nullptr);
}

using Row = std::vector<std::uint32_t>;

// --- Size and pixel memory ---

TEST(TkoBitmap, CreateRaisesSizesBelowOneToOnePixelOfZero) {
  const struct {
    std::int32_t Width, Height, ExpectedWidth, ExpectedHeight;
  } Cases[] = {{0, 0, 1, 1}, {-3, 2, 1, 2}, {4, INT_MIN, 4, 1}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Width << " x " << C.Height);
    TkoBitmap Bitmap(C.Width, C.Height);
    EXPECT_EQ(Bitmap.GetWidth(), C.ExpectedWidth);
    EXPECT_EQ(Bitmap.GetHeight(), C.ExpectedHeight);
    EXPECT_EQ(Pixels(Bitmap), Row(static_cast<std::size_t>(C.ExpectedWidth * C.ExpectedHeight), 0u));
    EXPECT_TRUE(Bitmap.GetNeedUpdate());
  }
}

TEST(TkoBitmap, PixelMemoryIsSixteenByteAlignedAndRowsFollowEachOther) {
  TkoBitmap Bitmap(3, 5);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Bitmap.GetBits()) % 16, 0u);
  // Row 2 starts 2 x 3 pixels (24 bytes) after row 0: a stride of Width x 4.
  EXPECT_EQ(Bitmap.GetScanline(2), Bitmap.GetBits() + 6);
}

TEST(TkoBitmap, CreateAboveThePixelCapRaisesOutOfResources) {
  EXPECT_THROW(TkoBitmap(1 << 15, 1 << 14), EOutOfResources);  // 2^29 pixels
  EXPECT_THROW(TkoBitmap(INT_MAX, INT_MAX), EOutOfResources);
}

TEST(TkoBitmap, SetSizeAboveThePixelCapChangesNothing) {
  const struct {
    std::int32_t Width, Height;
  } Cases[] = {
      {65536, 65536},            // 2^32: 0 when multiplied in 32 bits
      {INT_MAX, 2},              // the pixel count overflows 32 bits
      {1 << 14, (1 << 14) + 1},  // one row more than 2^28 pixels
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Width << " x " << C.Height);
    TkoBitmap Bitmap(2, 2);
    Number(Bitmap);
    THookLog Log;
    AttachHooks(Bitmap);
    EXPECT_THROW(Bitmap.SetSize(C.Width, C.Height), EOutOfResources);
    EXPECT_EQ(Bitmap.GetWidth(), 2);
    EXPECT_EQ(Bitmap.GetHeight(), 2);
    EXPECT_EQ(Pixels(Bitmap), (Row{1, 2, 3, 4}));
    EXPECT_TRUE(Log.Events.empty());
  }
}

TEST(TkoBitmap, SetSizeWithTheCurrentSizeKeepsPixelsCanvasAndHandle) {
  TLoggedCanvasScope Canvases;
  TkoBitmap Bitmap(2, 1);
  Number(Bitmap);
  int Handle = 0;
  Bitmap.SetHandle(&Handle);
  TkoCanvas* Canvas = Bitmap.GetCanvas();
  THookLog Log;
  AttachHooks(Bitmap);

  Bitmap.SetSize(2, 1);

  EXPECT_EQ(Pixels(Bitmap), (Row{1, 2}));
  EXPECT_EQ(Bitmap.GetHandle(), &Handle);
  EXPECT_EQ(Bitmap.GetCanvas(), Canvas);
  EXPECT_EQ(TkoRecordingCanvas::InstancesMade, 1);
  EXPECT_TRUE(Log.Events.empty());
}

TEST(TkoBitmap, SetSizeFiresTheHooksAroundTheReplacementOfThePixels) {
  TLoggedCanvasScope Canvases;
  TkoBitmap Bitmap(2, 2);
  Number(Bitmap);
  int Handle = 0;
  Bitmap.SetHandle(&Handle);
  Bitmap.GetCanvas();
  Bitmap.SetNeedUpdate(false);
  THookLog Log;
  AttachHooks(Bitmap);
  // FreeHook still sees the old pixels and the handle over them.
  Bitmap.SetFreeHook(TkoBitmapEvent([&](TkoBitmap* Sender) {
    LogEvent("FreeHook");
    EXPECT_EQ(Sender, &Bitmap);
    EXPECT_EQ(Sender->GetHandle(), &Handle);
    EXPECT_EQ(Pixels(*Sender), (Row{1, 2, 3, 4}));
  }));

  Bitmap.SetSize(3, 1);
  Bitmap.SetFreeHook(nullptr);  // its checks are for the old pixels only

  // No OnChange: a resize is not a change of the picture.
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"BeforeResize", "FreeHook", "FreeCanvas", "AfterResize"}));
  EXPECT_EQ(Bitmap.GetWidth(), 3);
  EXPECT_EQ(Bitmap.GetHeight(), 1);
  EXPECT_EQ(Pixels(Bitmap), (Row{0, 0, 0}));
  EXPECT_EQ(Bitmap.GetHandle(), nullptr);
  EXPECT_TRUE(Bitmap.GetNeedUpdate());
  // A new canvas over the new pixels.
  EXPECT_NE(Bitmap.GetCanvas(), nullptr);
  EXPECT_EQ(TkoRecordingCanvas::InstancesMade, 2);
}

// A bitmap that changes its shape between paints (an effect's picture) keeps a block that
// holds the new size and is at most twice it: fresh memory is slow to touch the first time.
TEST(TkoBitmap, SetSizeKeepsABlockThatHoldsTheNewSizeAndClearsIt) {
  const struct {
    std::int32_t Width, Height;
    bool Kept;
  } Cases[] = {{4, 3, true}, {2, 3, true}, {5, 1, false}, {4, 4, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Width << " x " << C.Height);
    TLoggedCanvasScope Canvases;
    TkoBitmap Bitmap(3, 4);
    Number(Bitmap);
    const std::uint32_t* Block = Bitmap.GetBits();
    int Handle = 0;
    Bitmap.SetHandle(&Handle);
    Bitmap.GetCanvas();
    THookLog Log;
    AttachHooks(Bitmap);
    Bitmap.SetSize(C.Width, C.Height);
    EXPECT_EQ(Bitmap.GetBits() == Block, C.Kept);
    EXPECT_EQ(Pixels(Bitmap), Row(static_cast<std::size_t>(C.Width * C.Height), 0));
    // Kept or not, whatever stood over the old shape goes.
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"BeforeResize", "FreeHook", "FreeCanvas", "AfterResize"}));
    EXPECT_EQ(Bitmap.GetHandle(), nullptr);
    // A new canvas over the new shape.
    EXPECT_NE(Bitmap.GetCanvas(), nullptr);
    EXPECT_EQ(TkoRecordingCanvas::InstancesMade, 2);
  }
}

// A hook that makes the bitmap smaller leaves a block the kept size would overrun.
TEST(TkoBitmap, AKeptBlockReplacedByAHookIsNotOverrun) {
  TkoBitmap Bitmap(4, 4);
  bool Resizing = false;
  Bitmap.SetBeforeResize(TkoNotifyEvent([&](TkoPersistent*) {
    if (Resizing) return;
    Resizing = true;
    Bitmap.SetSize(1, 1);
  }));
  Bitmap.SetSize(3, 4);
  EXPECT_EQ(Bitmap.GetWidth(), 3);
  EXPECT_EQ(Bitmap.GetHeight(), 4);
  EXPECT_EQ(Pixels(Bitmap), Row(12, 0));
}

TEST(TkoBitmap, SetSizeOfZeroOrLessFreesThePixels) {
  const struct { std::int32_t Width, Height; } Cases[] = {{0, 5}, {5, 0}, {-1, -1}, {INT_MIN, 3}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Width << " x " << C.Height);
    TkoBitmap Bitmap(4, 4);
    THookLog Log;
    AttachHooks(Bitmap);
    Bitmap.SetSize(C.Width, C.Height);
    ExpectEmpty(Bitmap);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"BeforeResize", "FreeHook", "AfterResize"}));
    // Already empty: nothing more happens.
    Bitmap.SetSize(0, 0);
    EXPECT_EQ(Log.Events.size(), 3u);
    // And the empty bitmap grows again.
    Bitmap.SetSize(1, 2);
    EXPECT_EQ(Pixels(Bitmap), (Row{0, 0}));
  }
}

TEST(TkoBitmap, RecreateKeepsTheSizeAndClearsThePixels) {
  TkoBitmap Bitmap(2, 1);
  Number(Bitmap);
  THookLog Log;
  AttachHooks(Bitmap);
  Bitmap.Recreate();
  EXPECT_EQ(Pixels(Bitmap), (Row{0, 0}));
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"BeforeResize", "FreeHook", "AfterResize"}));

  // An empty bitmap becomes 1 x 1.
  Bitmap.SetSize(0, 0);
  Bitmap.Recreate();
  EXPECT_EQ(Pixels(Bitmap), (Row{0}));
}

TEST(TkoBitmap, AResizeHookThatFreesTheBitmapEndsTheResize) {
  enum class THook { BeforeResize, FreeHook, AfterResize };
  // The last FreeHook of each row is the destructor's own.
  const struct {
    THook Hook;
    std::vector<std::string> Expected;
  } Cases[] = {
      {THook::BeforeResize, {"BeforeResize", "FreeHook"}},
      {THook::FreeHook, {"BeforeResize", "FreeHook", "FreeHook"}},
      {THook::AfterResize, {"BeforeResize", "FreeHook", "AfterResize", "FreeHook"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Hook));
    THookLog Log;
    auto* Bitmap = new TkoBitmap(2, 2);
    bool Freed = false;
    // Frees the bitmap the first time it runs.
    auto FreeOnce = [&Freed, Bitmap](const char* Name) {
      LogEvent(Name);
      if (Freed) return;
      Freed = true;
      TkoPersistent::Free(Bitmap);
    };
    Bitmap->SetBeforeResize(TkoNotifyEvent(
        [&](TkoPersistent*) { C.Hook == THook::BeforeResize ? FreeOnce("BeforeResize") : LogEvent("BeforeResize"); }));
    Bitmap->SetFreeHook(TkoBitmapEvent(
        [&](TkoBitmap*) { C.Hook == THook::FreeHook && !Freed ? FreeOnce("FreeHook") : LogEvent("FreeHook"); }));
    Bitmap->SetAfterResize(TkoNotifyEvent(
        [&](TkoPersistent*) { C.Hook == THook::AfterResize ? FreeOnce("AfterResize") : LogEvent("AfterResize"); }));

    Bitmap->SetSize(5, 5);  // the sanitizer build shows any use after the free

    EXPECT_TRUE(Freed);
    EXPECT_EQ(Log.Events, C.Expected);
  }
}

TEST(TkoBitmap, AResizeHookThatResizesAgainLeavesAConsistentBitmap) {
  // 1. BeforeResize asks for 3 x 3 while 5 x 5 is being served: 5 x 5 is applied last.
  {
    TkoBitmap Bitmap(2, 2);
    THookLog Log;
    AttachHooks(Bitmap);
    bool Once = false;
    Bitmap.SetBeforeResize(TkoNotifyEvent([&](TkoPersistent*) {
      LogEvent("BeforeResize");
      if (!Once) {
        Once = true;
        Bitmap.SetSize(3, 3);
      }
    }));
    Bitmap.SetSize(5, 5);
    EXPECT_EQ(Bitmap.GetWidth(), 5);
    EXPECT_EQ(Bitmap.GetHeight(), 5);
    EXPECT_EQ(Pixels(Bitmap), Row(25, 0u));
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"BeforeResize", "BeforeResize", "FreeHook", "AfterResize",
                                                    "FreeHook", "AfterResize"}));
  }
  // 2. AfterResize asks for 3 x 3 once 5 x 5 is in place: 3 x 3 wins.
  {
    TkoBitmap Bitmap(2, 2);
    Bitmap.SetAfterResize(TkoNotifyEvent([&](TkoPersistent*) { Bitmap.SetSize(3, 3); }));
    Bitmap.SetSize(5, 5);
    EXPECT_EQ(Pixels(Bitmap), Row(9, 0u));
  }
}

TEST(TkoBitmap, DestructorFreesTheCanvasThenFiresFreeHookWithTheHandle) {
  TLoggedCanvasScope Canvases;
  THookLog Log;
  int Handle = 0;
  {
    TkoBitmap Bitmap(1, 1);
    Bitmap.GetCanvas();
    Bitmap.SetHandle(&Handle);
    Bitmap.SetFreeHook(TkoBitmapEvent([&](TkoBitmap* Sender) {
      LogEvent("FreeHook");
      EXPECT_EQ(Sender->GetHandle(), &Handle);
    }));
  }
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"FreeCanvas", "FreeHook"}));
}

// --- Canvas and rows ---

TEST(TkoBitmap, GetCanvasIsMadeOnceByTheBackEndAndNeverForNoPixels) {
  TkoBitmap Bitmap(2, 2);
  EXPECT_EQ(Bitmap.GetCanvas(), nullptr);  // no back end yet

  TLoggedCanvasScope Canvases;
  TkoCanvas* Canvas = Bitmap.GetCanvas();
  ASSERT_NE(Canvas, nullptr);
  EXPECT_EQ(Canvas->GetBitmap(), &Bitmap);
  EXPECT_EQ(Bitmap.GetCanvas(), Canvas);
  EXPECT_EQ(TkoRecordingCanvas::InstancesMade, 1);

  TkoBitmap Empty;
  EXPECT_EQ(Empty.GetCanvas(), nullptr);
  EXPECT_EQ(TkoRecordingCanvas::InstancesMade, 1);
}

TEST(TkoBitmap, GetScanlineIsNullOutsideTheRows) {
  TkoBitmap Bitmap(3, 4);
  const struct {
    std::int32_t Row;
    std::ptrdiff_t Offset;  // -1: nullptr
  } Cases[] = {{-1, -1}, {0, 0}, {1, 3}, {3, 9}, {4, -1}, {INT_MIN, -1}, {INT_MAX, -1}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Row);
    EXPECT_EQ(Bitmap.GetScanline(C.Row), C.Offset < 0 ? nullptr : Bitmap.GetBits() + C.Offset);
  }
  EXPECT_EQ(TkoBitmap().GetScanline(0), nullptr);
}

// --- Clear and Assign ---

TEST(TkoBitmap, ClearStoresThePremultipliedColourWithoutOnChange) {
  TkoBitmap Bitmap(2, 2);
  Bitmap.SetNeedUpdate(false);
  THookLog Log;
  AttachHooks(Bitmap);
  Bitmap.Clear(0x80FF0000u);  // red at alpha 128: red 255 x 128 / 255 = 128
  EXPECT_EQ(Pixels(Bitmap), Row(4, 0x80800000u));
  EXPECT_TRUE(Bitmap.GetNeedUpdate());
  EXPECT_TRUE(Log.Events.empty());
}

TEST(TkoBitmap, AssignTakesSizeAndPixelsAndFiresOnChange) {
  TkoBitmap Source(3, 1);
  Number(Source);
  TkoBitmap Target(1, 1);
  Target.SetNeedUpdate(false);
  THookLog Log;
  AttachHooks(Target);

  Target.Assign(Source);

  EXPECT_EQ(Target.GetWidth(), 3);
  EXPECT_EQ(Pixels(Target), (Row{1, 2, 3}));
  EXPECT_TRUE(Target.GetNeedUpdate());
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"BeforeResize", "FreeHook", "AfterResize", "OnChange"}));
}

TEST(TkoBitmap, AssignFromItselfOrAnEmptyBitmap) {
  TkoBitmap Bitmap(2, 1);
  Number(Bitmap);
  Bitmap.Assign(Bitmap);
  EXPECT_EQ(Pixels(Bitmap), (Row{1, 2}));

  Bitmap.Assign(TkoBitmap());
  ExpectEmpty(Bitmap);
}

TEST(TkoBitmap, AssignFromAnotherClassRaisesConvertError) {
  struct TOther : TkoPersistent {};
  TkoBitmap Bitmap(1, 1);
  EXPECT_THROW(Bitmap.Assign(TOther()), EConvertError);
}

TEST(TkoBitmap, AssignSurvivesAResizeHookThatFreesTheSource) {
  auto* Source = new TkoBitmap(2, 2);
  TkoBitmap Target(1, 1);
  Target.SetBeforeResize(TkoNotifyEvent([&](TkoPersistent*) { TkoPersistent::Free(Source); }));
  int Changes = 0;
  Target.SetOnChange(TkoNotifyEvent([&](TkoPersistent*) { ++Changes; }));
  Target.Assign(*Source);
  // The size was taken before the hook ran; the pixels of the freed source are not read.
  EXPECT_EQ(Pixels(Target), Row(4, 0u));
  EXPECT_EQ(Changes, 1);
}

// --- Shared pixels ---

const std::uint32_t* Block(const TkoBitmap& Bitmap) { return Bitmap.GetBits(); }

TEST(TkoBitmap, AssignSharesThePixelsWithoutCopying) {
  TkoBitmap Source(3, 2);
  Number(Source);
  TkoBitmap Target(1, 1);
  const std::uint64_t Copies = TkoBitmap::PixelCopies();
  Target.Assign(Source);
  EXPECT_EQ(Block(Target), Block(Source));
  // Assigned again, the same pixels stay shared and the resize hooks stay quiet.
  THookLog Log;
  AttachHooks(Target);
  Target.Assign(Source);
  EXPECT_EQ(Block(Target), Block(Source));
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"OnChange"}));
  // Brushes copy their bitmaps by Assign, and so do the canvas's saved states.
  TkoBrush Brush(TkoBrushStyle::muBrushBitmap, 0);
  Brush.GetBitmap()->GetBitmap()->Assign(Source);
  TkoBrush Copy(TkoBrushStyle::muBrushSolid, 0);
  Copy.Assign(Brush);
  EXPECT_EQ(Block(*Copy.GetBitmap()->GetBitmap()), Block(Source));
  TkoRecordingCanvas Canvas(4, 4);
  Canvas.GetFill()->Assign(Brush);
  const int State = Canvas.SaveCanvas();
  Canvas.GetFill()->Assign(TkoBrush(TkoBrushStyle::muBrushSolid, 0));
  Canvas.RestoreCanvas(State);
  EXPECT_EQ(Block(*Canvas.GetFill()->GetBitmap()->GetBitmap()), Block(Source));
  EXPECT_EQ(TkoBitmap::PixelCopies(), Copies);
  EXPECT_EQ(Pixels(Target), (Row{1, 2, 3, 4, 5, 6}));
}

// Every way of changing a bitmap's pixels, each tried on the original and on the copy:
// the other keeps its pixels.
TEST(TkoBitmap, AWriteToSharedPixelsLeavesTheOtherBitmapUnchanged) {
  TkoFakeFilterScope Codec;
  const std::string Picture = TkoFakeFilter::Encode('P', 1, 1, Row{0xFF00FF00u});
  const struct {
    const char* Name;
    std::function<void(TkoBitmap&)> Write;
  } Writers[] = {
      {"GetBits", [](TkoBitmap& B) { B.GetBits()[0] = 99; }},
      {"GetScanline", [](TkoBitmap& B) { B.GetScanline(1)[0] = 99; }},
      {"Clear", [](TkoBitmap& B) { B.Clear(0xFF112233u); }},
      {"SetSize within the block", [](TkoBitmap& B) { B.SetSize(2, 2); }},
      {"SetSize", [](TkoBitmap& B) { B.SetSize(9, 9); }},
      {"Recreate", [](TkoBitmap& B) { B.Recreate(); }},
      {"FlipVertical", [](TkoBitmap& B) { B.FlipVertical(); }},
      {"InvertAlpha", [](TkoBitmap& B) { B.InvertAlpha(); }},
      {"FillColor", [](TkoBitmap& B) { B.FillColor(0xFF0000FFu); }},
      {"KnockOutMask", [](TkoBitmap& B) { B.KnockOutMask(std::vector<std::uint8_t>(6, 255), 0, 0); }},
      {"canvas",
       [](TkoBitmap& B) {
         TkoCanvas* Canvas = B.GetCanvas();
         ASSERT_NE(Canvas, nullptr);
         // What a back end's drawing does: straight into the block the canvas was made over.
         ASSERT_EQ(Canvas->GetBitmap(), &B);
         const_cast<std::uint32_t*>(std::as_const(B).GetBits())[0] = 99;
       }},
      {"back end row", [](TkoBitmap& B) { TkoRecordingCanvas::GetBitmapScanline(B, 0)[0] = 99; }},
      {"Assign", [](TkoBitmap& B) { B.Assign(TkoBitmap(2, 2)); }},
      {"MovePixelsFrom",
       [](TkoBitmap& B) {
         TkoBitmap Other(1, 1);
         B.MovePixelsFrom(Other);
       }},
      {"LoadFromStream",
       [&](TkoBitmap& B) {
         std::istringstream Stream(Picture);
         ASSERT_TRUE(B.LoadFromStream(Stream));
       }},
      {"ReadPngBytes", [&](TkoBitmap& B) { ASSERT_TRUE(B.ReadPngBytes(Picture)); }},
  };
  for (const auto& W : Writers) {
    for (const bool WriteTheCopy : {false, true}) {
      SCOPED_TRACE(std::string(W.Name) + (WriteTheCopy ? " on the copy" : " on the original"));
      TLoggedCanvasScope Canvases;
      TkoBitmap Original(2, 3);
      Number(Original);
      TkoBitmap Copy;
      Copy.Assign(Original);
      ASSERT_EQ(Block(Copy), Block(Original));
      TkoBitmap& Written = WriteTheCopy ? Copy : Original;
      const TkoBitmap& Other = WriteTheCopy ? Original : Copy;
      W.Write(Written);
      EXPECT_EQ(Other.GetWidth(), 2);
      EXPECT_EQ(Other.GetHeight(), 3);
      EXPECT_EQ(Pixels(Other), (Row{1, 2, 3, 4, 5, 6}));
      EXPECT_NE(Block(Written), Block(Other));
    }
  }
}

TEST(TkoBitmap, AWriteToSharedPixelsFiresFreeHookOnlyForTheWriter) {
  TkoBitmap Original(2, 2);
  TkoBitmap Copy;
  Copy.Assign(Original);
  int OriginalHandle = 0, CopyHandle = 0;
  Original.SetHandle(&OriginalHandle);
  Copy.SetHandle(&CopyHandle);
  THookLog Log;
  AttachHooks(Copy);
  Original.SetFreeHook(TkoBitmapEvent([](TkoBitmap*) { LogEvent("Original FreeHook"); }));
  const std::uint64_t Copies = TkoBitmap::PixelCopies();

  Copy.GetBits()[0] = 1;
  // The back end's image over the shared block goes; the pixels did not change, so no
  // resize hook or OnChange.
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"FreeHook"}));
  EXPECT_EQ(Copy.GetHandle(), nullptr);
  EXPECT_EQ(Original.GetHandle(), &OriginalHandle);
  EXPECT_EQ(TkoBitmap::PixelCopies(), Copies + 1);
  // A block no longer shared is written in place.
  Log.Events.clear();
  const std::uint32_t* Own = Copy.GetBits();
  Original.GetBits()[0] = 2;
  Copy.GetBits()[1] = 3;
  EXPECT_EQ(Copy.GetBits(), Own);
  EXPECT_TRUE(Log.Events.empty());
  EXPECT_EQ(TkoBitmap::PixelCopies(), Copies + 1);
  EXPECT_EQ(Pixels(Copy), (Row{1, 3, 0, 0}));
  EXPECT_EQ(Pixels(Original), (Row{2, 0, 0, 0}));
}

TEST(TkoBitmap, ABitmapWithACanvasNeverShares) {
  TLoggedCanvasScope Canvases;
  // A canvas draws into its bitmap's block at any time, so the block is copied both ways.
  TkoBitmap Drawn(2, 1);
  Number(Drawn);
  TkoCanvas* Canvas = Drawn.GetCanvas();
  TkoBitmap Copy;
  Copy.Assign(Drawn);
  EXPECT_NE(Block(Copy), Block(Drawn));
  EXPECT_EQ(Pixels(Copy), (Row{1, 2}));

  TkoBitmap Source(2, 1);
  Drawn.Assign(Source);
  EXPECT_NE(Block(Drawn), Block(Source));
  EXPECT_EQ(Drawn.GetCanvas(), Canvas);  // the same size: the canvas and its block stay
  EXPECT_EQ(Pixels(Drawn), (Row{0, 0}));
}

// A canvas made over a bitmap directly, as a canvas class's CreateForBitmap does, draws
// into the block as the bitmap's own canvas does: the bitmap shares it with no other while
// the canvas lives, and one it shared becomes its own before the canvas is made.
TEST(TkoBitmap, ABitmapWithACanvasMadeOverItNeverShares) {
  TkoBitmap Drawn(2, 1);
  Number(Drawn);
  TkoBitmap Before;
  Before.Assign(Drawn);
  {
    const TkoRecordingCanvas Canvas(Drawn);
    EXPECT_NE(Block(Before), Block(Drawn));
    const std::uint32_t* Wrapped = Block(Drawn);
    TkoBitmap Copy;
    Copy.Assign(Drawn);
    EXPECT_NE(Block(Copy), Block(Drawn));
    Drawn.Assign(Before);
    EXPECT_EQ(Block(Drawn), Wrapped) << "the canvas's block stays the bitmap's";
    Drawn.GetBits()[0] = 7;
    EXPECT_EQ(Pixels(Copy), (Row{1, 2}));
    EXPECT_EQ(Pixels(Before), (Row{1, 2}));
  }
  // Without a canvas, it shares again.
  TkoBitmap After;
  After.Assign(Drawn);
  EXPECT_EQ(Block(After), Block(Drawn));
}

// A canvas that outlives its bitmap forgets it.
TEST(TkoBitmap, ACanvasOutlivingItsBitmapForgetsIt) {
  auto Bitmap = std::make_unique<TkoBitmap>(2, 2);
  const TkoRecordingCanvas Canvas(*Bitmap);
  EXPECT_EQ(Canvas.GetBitmap(), Bitmap.get());
  Bitmap.reset();
  EXPECT_EQ(Canvas.GetBitmap(), nullptr);
}

TEST(TkoBitmap, BitmapsSharingPixelsWriteFromManyThreads) {
  // Each thread owns one bitmap of a group sharing one block; the writes detach in any
  // order (the sanitizer run checks the block's reference counting).
  TkoBitmap Original(64, 64);
  Number(Original);
  std::vector<std::unique_ptr<TkoBitmap>> Copies;
  for (int I = 0; I < 8; ++I) {
    Copies.push_back(std::make_unique<TkoBitmap>());
    Copies.back()->Assign(Original);
  }
  std::vector<std::thread> Threads;
  for (int I = 0; I < 8; ++I)
    Threads.emplace_back(
        [&, I] { Copies[static_cast<std::size_t>(I)]->Clear(static_cast<TkoColor>(0xFF000000u + I)); });
  for (std::thread& T : Threads) T.join();
  for (int I = 0; I < 8; ++I)
    EXPECT_EQ(Copies[static_cast<std::size_t>(I)]->GetBits()[4095], 0xFF000000u + static_cast<std::uint32_t>(I));
  EXPECT_EQ(Original.GetBits()[4095], 4096u);
}

// --- Pixel operations ---

TEST(TkoBitmap, FlipVerticalSwapsRowsTopToBottom) {
  const struct {
    std::int32_t Height;
    Row Expected;  // two pixels per row, numbered 1, 2, ...
  } Cases[] = {
      {1, {1, 2}},
      {2, {3, 4, 1, 2}},
      {3, {5, 6, 3, 4, 1, 2}},
      {4, {7, 8, 5, 6, 3, 4, 1, 2}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Height);
    TkoBitmap Bitmap(2, C.Height);
    Number(Bitmap);
    THookLog Log;
    AttachHooks(Bitmap);
    Bitmap.FlipVertical();
    EXPECT_EQ(Pixels(Bitmap), C.Expected);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"OnChange"}));
  }
}

TEST(TkoBitmap, PixelOperationsOnAnEmptyBitmapTouchNothing) {
  TkoBitmap Bitmap;
  const std::uint8_t Mask[] = {255};
  Bitmap.FlipVertical();
  Bitmap.InvertAlpha();
  Bitmap.FillColor(0xFFFF0000u);
  Bitmap.KnockOutMask(Mask, 0, 0);
  Bitmap.Clear(0xFFFFFFFFu);
  EXPECT_TRUE(Bitmap.CreateAlphaMask().empty());
  ExpectEmpty(Bitmap);
}

TEST(TkoBitmap, InvertAlphaInvertsThePlainAlpha) {
  const struct {
    std::uint32_t In, Out;
  } Cases[] = {
      {0x00000000u, 0xFF000000u},  // transparent becomes opaque black
      {0xFF123456u, 0x00000000u},  // opaque becomes transparent
      // plain 0x80FF7F3F -> alpha 127: 255*127/255, 127*127/255 = 63.25, 63*127/255 = 31.4
      {0x80804020u, 0x7F7F3F1Fu},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << C.In);
    TkoBitmap Bitmap(1, 1);
    Bitmap.GetBits()[0] = C.In;
    Bitmap.SetNeedUpdate(false);
    Bitmap.InvertAlpha();
    EXPECT_EQ(Bitmap.GetBits()[0], C.Out);
    EXPECT_TRUE(Bitmap.GetNeedUpdate());
  }
}

TEST(TkoBitmap, FillColorScalesTheColourByEachPixelsAlpha) {
  const struct {
    std::uint32_t Color, Pixel, Out;
  } Cases[] = {
      {0xFFFF0000u, 0x80102030u, 0x80800000u},  // alpha 255 x 128/255 = 128, red premultiplied to 128
      {0xFFFF0000u, 0x00000000u, 0x00000000u},  // transparent pixels stay
      {0xFFFF0000u, 0xFF000000u, 0xFFFF0000u},
      {0x80FF0000u, 0x80000000u, 0x40400000u},  // 128 x 128/255 = 64.25 -> 64; red 255 x 64/255
      {0xFF00FF00u, 0x01010101u, 0x01000100u},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << C.Color << " on " << C.Pixel);
    TkoBitmap Bitmap(1, 1);
    Bitmap.GetBits()[0] = C.Pixel;
    Bitmap.SetNeedUpdate(false);
    Bitmap.FillColor(C.Color);
    EXPECT_EQ(Bitmap.GetBits()[0], C.Out);
    EXPECT_TRUE(Bitmap.GetNeedUpdate());
  }
}

TEST(TkoBitmap, CreateAlphaMaskHoldsOneAlphaBytePerPixel) {
  TkoBitmap Bitmap(3, 1);
  Bitmap.GetBits()[0] = 0x00000000u;
  Bitmap.GetBits()[1] = 0x80404040u;
  Bitmap.GetBits()[2] = 0xFFFFFFFFu;
  EXPECT_EQ(Bitmap.CreateAlphaMask(), (std::vector<std::uint8_t>{0x00, 0x80, 0xFF}));
}

TEST(TkoBitmap, KnockOutMaskRemovesTheMasksOpacityAtTheShiftedPosition) {
  const std::uint32_t W = 0xFFFFFFFFu;  // opaque white
  const struct {
    const char* Name;
    std::int32_t DX, DY;
    Row Expected;  // 8 x 2, first row then second row
  } Cases[] = {
      // Mask row 0 is 255 everywhere, row 1 is 128 everywhere but 0 at x = 0.
      // 128 leaves opacity 127/255: alpha 127, white premultiplied to 0x7F.
      {"no shift",
       0,
       0,
       {0, 0, 0, 0, 0, 0, 0, 0, W, 0x7F7F7F7Fu, 0x7F7F7F7Fu, 0x7F7F7F7Fu, 0x7F7F7F7Fu, 0x7F7F7F7Fu, 0x7F7F7F7Fu,
        0x7F7F7F7Fu}},
      {"DX 5 leaves the first five columns",
       5,
       0,
       {W, W, W, W, W, 0, 0, 0, W, W, W, W, W, W, 0x7F7F7F7Fu, 0x7F7F7F7Fu}},
      {"DX -6 reaches only the first two columns",
       -6,
       0,
       {0, 0, W, W, W, W, W, W, 0x7F7F7F7Fu, 0x7F7F7F7Fu, W, W, W, W, W, W}},
      {"DY 1 moves the mask down", 0, 1, {W, W, W, W, W, W, W, W, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"far shifts touch nothing", INT_MIN, INT_MAX, Row(16, W)},
      {"the other far corner", INT_MAX, INT_MIN, Row(16, W)},
  };
  std::vector<std::uint8_t> Mask(16, 255);
  for (std::size_t I = 8; I < 16; ++I) Mask[I] = 128;
  Mask[8] = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoBitmap Bitmap(8, 2);
    Bitmap.Clear(W);
    Bitmap.SetNeedUpdate(false);
    THookLog Log;
    AttachHooks(Bitmap);
    Bitmap.KnockOutMask(Mask, C.DX, C.DY);
    EXPECT_EQ(Pixels(Bitmap), C.Expected);
    EXPECT_TRUE(Bitmap.GetNeedUpdate());
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"OnChange"}));
  }
}

TEST(TkoBitmap, KnockOutMaskReadsNothingPastAShortMask) {
  TkoBitmap Bitmap(4, 1);
  Bitmap.Clear(0xFFFFFFFFu);
  const std::vector<std::uint8_t> Mask{255, 255};  // half a row
  Bitmap.KnockOutMask(Mask, 0, 0);
  EXPECT_EQ(Pixels(Bitmap), (Row{0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu}));
}

// --- The codec contract and the "PNG" bytes ---

TEST(TkoFilter, BaseClassOperationsReportNothing) {
  TkoFakeFilter Filter;  // does not override them
  EXPECT_EQ(Filter.GetFileTypes(), "");
  EXPECT_EQ(Filter.GetImageSize("any.png"), (TkoPoint{0, 0}));
}

TEST(TkoBitmapStream, WithoutACodecNothingIsWrittenOrRead) {
  ASSERT_EQ(LibraryContext().Hooks.DefaultFilterClass, nullptr);
  TkoBitmap Bitmap(2, 1);
  Number(Bitmap);
  EXPECT_EQ(Bitmap.WritePngBytes(), "");
  EXPECT_FALSE(Bitmap.ReadPngBytes(TkoFakeFilter::Encode('P', 1, 1, Row{7})));
  EXPECT_EQ(Pixels(Bitmap), (Row{1, 2}));
  std::istringstream Stream(TkoFakeFilter::Encode('P', 1, 1, Row{7}));
  ExpectEmpty(*TkoBitmap::CreateFromStream(Stream));
}

TEST(TkoBitmapStream, OpaqueAndTransparentBitmapsAreBothWrittenAsPng) {
  TkoFakeFilterScope Codec;
  const Row Cases[] = {
      {0xFF102030u, 0xFFFFFFFFu},  // opaque: once JPEG, now lossless too
      {0xFF102030u, 0xFE010203u},  // one pixel of alpha 254
  };
  for (const Row& Case : Cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << Case[1]);
    TkoBitmap Bitmap(2, 1);
    std::copy(Case.begin(), Case.end(), Bitmap.GetBits());
    const std::string Bytes = Bitmap.WritePngBytes();
    EXPECT_EQ(Bytes, TkoFakeFilter::Encode('P', 2, 1, Case));
    EXPECT_EQ(TkoFakeFilter::Log().Format, "png");
    EXPECT_EQ(TkoFakeFilter::Log().Params, "");

    TkoBitmap Copy;
    int Changes = 0;
    Copy.SetOnChange(TkoNotifyEvent([&](TkoPersistent*) { ++Changes; }));
    EXPECT_TRUE(Copy.ReadPngBytes(Bytes));
    EXPECT_EQ(Copy.GetWidth(), 2);
    EXPECT_EQ(Pixels(Copy), Case);
    EXPECT_EQ(Changes, 1);
  }
}

TEST(TkoBitmapStream, JpegDataOfOldStreamsIsStillRead) {
  TkoFakeFilterScope Codec;
  TkoBitmap Bitmap(5, 5);
  EXPECT_TRUE(Bitmap.ReadPngBytes(TkoFakeFilter::Encode('J', 1, 2, Row{0xFF000001u, 0xFF000002u})));
  EXPECT_EQ(Bitmap.GetHeight(), 2);
  EXPECT_EQ(Pixels(Bitmap), (Row{0xFF000001u, 0xFF000002u}));
}

TEST(TkoBitmapStream, AnEmptyBitmapWritesNothing) {
  TkoFakeFilterScope Codec;
  EXPECT_EQ(TkoBitmap().WritePngBytes(), "");
  EXPECT_EQ(TkoFakeFilter::Log().Created, 0);
}

TEST(TkoBitmapStream, DataThatFailsToDecodeKeepsThePictureAndFiresNothing) {
  TkoFakeFilterScope Codec;
  const struct {
    const char* Name;
    std::string Bytes;
  } Cases[] = {
      {"no data", ""},
      {"not a picture", "GIF89a and more"},
      // The codec sets the size and fills two pixels before the data ends.
      {"truncated pixels", TkoFakeFilter::Encode('P', 2, 2, Row{1, 2})},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoBitmap Bitmap(3, 1);
    Number(Bitmap);
    THookLog Log;
    AttachHooks(Bitmap);
    EXPECT_FALSE(Bitmap.ReadPngBytes(C.Bytes));
    EXPECT_EQ(Bitmap.GetWidth(), 3);
    EXPECT_EQ(Pixels(Bitmap), (Row{1, 2, 3}));
    // No half-decoded picture ever reaches the hooks, and the old one stays bound.
    EXPECT_TRUE(Log.Events.empty());
  }
}

TEST(TkoBitmapStream, APictureAboveThePixelCapRaisesAndChangesNothing) {
  TkoFakeFilterScope Codec;
  TkoBitmap Bitmap(2, 1);
  Number(Bitmap);
  EXPECT_THROW(Bitmap.ReadPngBytes(TkoFakeFilter::Encode('P', 100000, 100000, {})), EOutOfResources);
  EXPECT_EQ(Pixels(Bitmap), (Row{1, 2}));
}

TEST(TkoBitmapStream, AStreamPositionedInsideIsDecodedFromThere) {
  TkoFakeFilterScope Codec;
  // The fake codec seeks to the start of its stream, as real ones do.
  std::istringstream Stream("prefix" + TkoFakeFilter::Encode('P', 1, 1, Row{0xFF0000FFu}));
  Stream.seekg(6);
  TkoBitmap Bitmap;
  EXPECT_TRUE(Bitmap.LoadFromStream(Stream));
  EXPECT_EQ(Pixels(Bitmap), (Row{0xFF0000FFu}));
}

TEST(TkoBitmapStream, CreateFromStreamGivesTheDecodedOrAnEmptyBitmap) {
  TkoFakeFilterScope Codec;
  std::istringstream Good(TkoFakeFilter::Encode('P', 2, 1, Row{5, 6}));
  const auto Decoded = TkoBitmap::CreateFromStream(Good);
  EXPECT_EQ(Pixels(*Decoded), (Row{5, 6}));
  EXPECT_EQ(Decoded->GetWidth(), 2);

  std::istringstream Bad("not a picture");
  ExpectEmpty(*TkoBitmap::CreateFromStream(Bad));
}

class TkoBitmapFiles : public TkoTempFolder {
 protected:
  void Write(const std::string& Name, const std::string& Bytes) {
    std::ofstream(Path(Name), std::ios::binary) << Bytes;
  }
  TkoFakeFilterScope Codec_;
};

TEST_F(TkoBitmapFiles, LoadingAMissingFileDoesNothing) {
  TkoBitmap Bitmap(2, 1);
  Number(Bitmap);
  THookLog Log;
  AttachHooks(Bitmap);
  EXPECT_FALSE(Bitmap.LoadFromFile(Path("missing.png")));
  EXPECT_EQ(Pixels(Bitmap), (Row{1, 2}));
  EXPECT_TRUE(Log.Events.empty());
  EXPECT_EQ(TkoFakeFilter::Log().Created, 0);
}

TEST_F(TkoBitmapFiles, LoadFromFilePassesTheRotationAndFiresOnChange) {
  Write("a.png", TkoFakeFilter::Encode('P', 1, 1, Row{0xFF00FF00u}));
  TkoBitmap Bitmap(1, 1);
  THookLog Log;
  AttachHooks(Bitmap);
  EXPECT_TRUE(Bitmap.LoadFromFile(Path("a.png"), 90));
  EXPECT_EQ(Pixels(Bitmap), (Row{0xFF00FF00u}));
  EXPECT_EQ(TkoFakeFilter::Log().Rotation, 90);
  EXPECT_EQ(TkoFakeFilter::Log().Created, 1);
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"BeforeResize", "FreeHook", "AfterResize", "OnChange"}));
}

TEST_F(TkoBitmapFiles, AFileThatFailsToDecodeKeepsThePicture) {
  Write("broken.png", "FAKEP");
  TkoBitmap Bitmap(2, 1);
  Number(Bitmap);
  THookLog Log;
  AttachHooks(Bitmap);
  EXPECT_FALSE(Bitmap.LoadFromFile(Path("broken.png")));
  EXPECT_EQ(Pixels(Bitmap), (Row{1, 2}));
  EXPECT_FALSE(Bitmap.LoadThumbnailFromFile(Path("broken.png"), true, 10, 10));
  EXPECT_EQ(Pixels(Bitmap), (Row{1, 2}));
  EXPECT_TRUE(Log.Events.empty());
}

TEST(TkoBitmap, MovePixelsFromTakesTheBlockWithoutCopying) {
  TkoBitmap Source(2, 1);
  Number(Source);
  const std::uint32_t* Block = Source.GetBits();
  TkoBitmap Target(5, 5);
  THookLog Log;
  AttachHooks(Target);
  Target.MovePixelsFrom(Source);
  EXPECT_EQ(Target.GetBits(), Block);
  EXPECT_EQ(Target.GetWidth(), 2);
  EXPECT_EQ(Pixels(Target), (Row{1, 2}));
  ExpectEmpty(Source);
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"BeforeResize", "FreeHook", "AfterResize"}));
  // An empty source empties the target.
  Target.MovePixelsFrom(Source);
  ExpectEmpty(Target);
}

TEST_F(TkoBitmapFiles, LoadThumbnailFromFilePassesTheFitSizeAndFlag) {
  Write("t.png", TkoFakeFilter::Encode('P', 1, 1, Row{0xFF000000u}));
  TkoBitmap Bitmap;
  int Changes = 0;
  Bitmap.SetOnChange(TkoNotifyEvent([&](TkoPersistent*) { ++Changes; }));
  EXPECT_TRUE(Bitmap.LoadThumbnailFromFile(Path("t.png"), true, 64, 48));
  EXPECT_EQ(TkoFakeFilter::Log().FitWidth, 64);
  EXPECT_EQ(TkoFakeFilter::Log().FitHeight, 48);
  EXPECT_TRUE(TkoFakeFilter::Log().UseEmbedded);
  EXPECT_EQ(Pixels(Bitmap), (Row{0xFF000000u}));
  EXPECT_EQ(Changes, 1);
}

TEST_F(TkoBitmapFiles, SaveToFileReportsTheCodecsResult) {
  TkoBitmap Bitmap(1, 1);
  Bitmap.Clear(0xFFABCDEFu);
  EXPECT_TRUE(Bitmap.SaveToFile(Path("out.jpg"), "quality=90"));
  EXPECT_EQ(TkoFakeFilter::Log().Params, "quality=90");
  TkoBitmap Loaded;
  EXPECT_TRUE(Loaded.LoadFromFile(Path("out.jpg")));
  EXPECT_EQ(Pixels(Loaded), (Row{0xFFABCDEFu}));

  // An unwritable place fails, and so does a bitmap without pixels (no codec is asked).
  EXPECT_FALSE(Bitmap.SaveToFile(Path("no/such/folder/out.png")));
  TkoFakeFilter::Log() = {};
  EXPECT_FALSE(TkoBitmap().SaveToFile(Path("empty.png")));
  EXPECT_EQ(TkoFakeFilter::Log().Created, 0);
}

}  // namespace
}  // namespace ko

namespace ko {
namespace {

TEST(TkoBitmapStream, ThePngDataPropertyGoesThroughTheObjectStreams) {
  TkoBitmap Bitmap(2, 1);
  Bitmap.GetBits()[0] = 0xFF102030u;
  Bitmap.GetBits()[1] = 0x80404040u;
  std::vector<TkoStreamProperty> Written;
  WriteObjectProperties(Bitmap, Written);
  EXPECT_TRUE(Written.empty());  // no codec: skipped
  TkoFakeFilterScope Codec;
  WriteObjectProperties(Bitmap, Written, "Bitmap.");
  ASSERT_EQ(Written.size(), 1u);
  EXPECT_EQ(Written[0].Name, "Bitmap.PNG");
  EXPECT_EQ(Written[0].Value.Kind, TkoValueKind::muValueBinary);

  // Read back through a data property of the same name.
  struct TReader : TkoFiler {
    const TkoStreamValue* Value;
    void DefineProperty(std::string_view Name, ReadFn ReadData, WriteFn, bool) override {
      if (Name == "PNG") ReadData(*Value);
    }
  } Reader;
  Reader.Value = &Written[0].Value;
  TkoBitmap Copy;
  Copy.DefineProperties(Reader);
  ASSERT_EQ(Copy.GetWidth(), 2);
  EXPECT_EQ(Copy.GetBits()[1], 0x80404040u);
}

}  // namespace
}  // namespace ko
