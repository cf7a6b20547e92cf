// SPDX-License-Identifier: MIT
// The memo's text side at scale: a text of 1 MB in 20,000 paragraphs (a few hundred of
// them long enough to wrap over many lines) loaded into the layout, then characters typed
// one at a time into the middle of a long wrapped paragraph and deleted again, each
// keystroke re-breaking what it changed and placing the caret; beside it the visible lines
// of a 400 x 300 view painted through the Cairo canvas, as the memo repaints after a
// keystroke. Measured with the Cairo canvas's Pango measurer and with a fixed-width one,
// with and without word wrap. Last the whole control: a TkoMemo in a scene, timed per
// keystroke with the repaint of what it made dirty, and for the load with its first paint;
// the same for a text that is one line of 1 MB (one word, or words), typed into in its
// middle, wrapped and unwrapped.
//   memo_bench [KEYSTROKES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_host_window.h"
#include "tests/support/fake_platform_services.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/memo/memo.h"
#include "vector/controls/memo/memo_layout.h"
#include "vector/controls/memo/memo_measurer.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/canvas/drawing_backend.h"
#include "vector/host/scene/scene.h"

namespace {

using namespace ko;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point Start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
}

// Words made of syllables, 16,384 of them, picked with a skew towards the first ones as in
// written language (or every word new, for the worst case of the measurer's word cache);
// every 128th paragraph is about 1,000 units long, the others 8 to 68; 20,000 paragraphs
// of about 1,000,000 units in all.
std::u16string MakeText(bool EveryWordNew, std::int32_t& LongParagraph) {
  static const char16_t* const Syllables[] = {u"ka", u"lo", u"mi", u"ren", u"sta", u"vo", u"que", u"dra",
                                              u"in", u"te", u"ar", u"bu",  u"sol", u"ne", u"wi",  u"the"};
  unsigned Seed = 12345;
  const auto Next = [&] { return (Seed = Seed * 1103515245u + 12345u) >> 8; };
  const auto Word = [&](unsigned Rank) {
    std::u16string W;
    for (unsigned R = Rank + 1; R > 0; R >>= 4) W += Syllables[R & 15];
    return W;
  };
  std::u16string Text;
  Text.reserve(1 << 20);
  LongParagraph = 0;
  unsigned Fresh = 1u << 14;
  for (int P = 0; P < 20000; ++P) {
    if (P == 10112) LongParagraph = static_cast<std::int32_t>(Text.size());
    const size_t Length = P % 128 == 0 ? 1000 : 8 + Next() % 61;
    const size_t Start = Text.size();
    while (Text.size() - Start < Length) {
      const double U = static_cast<double>(Next() % 65536) / 65536;
      Text += Word(EveryWordNew ? Fresh++ : static_cast<unsigned>(16384 * U * U * U));
      Text += Next() % 9 == 0 ? u", " : u" ";
    }
    Text += u"\r\n";
  }
  return Text;
}

// Times of single keystrokes, in ms.
struct TKeystrokes {
  std::vector<double> Ms;
  double Mean() const {
    double Sum = 0;
    for (const double T : Ms) Sum += T;
    return Ms.empty() ? 0 : Sum / static_cast<double>(Ms.size());
  }
  // The slowest keystroke after the slowest 1 % (the shared machine preempts now and then).
  double P99() const {
    std::vector<double> Sorted = Ms;
    std::sort(Sorted.begin(), Sorted.end());
    return Sorted.empty() ? 0 : Sorted[Sorted.size() * 99 / 100];
  }
  double Max() const { return Ms.empty() ? 0 : *std::max_element(Ms.begin(), Ms.end()); }
};

struct TFigures {
  double Load = 0;
  TKeystrokes Type, Delete;
  std::int32_t Lines = 0;
};

using TMakeMeasurer = std::function<std::unique_ptr<TkoMemoMeasurer>()>;

// Every load, and the keystrokes, with a new measurer: none finds the words of another.
TFigures Run(const TMakeMeasurer& Make, bool Wrap, const std::u16string& Text, std::int32_t LongParagraph,
             int Keystrokes) {
  TFigures F;
  const auto Prepare = [&](TkoMemoLayout& Layout, TkoMemoMeasurer& Measurer) {
    Layout.SetLineHeight(14);
    Layout.SetViewWidth(400);
    Layout.SetWordWrap(Wrap);
    Layout.SetMeasurer(&Measurer);
  };
  for (int Round = 0; Round < 3; ++Round) {
    const std::unique_ptr<TkoMemoMeasurer> Measurer = Make();
    TkoMemoLayout Layout;
    Prepare(Layout, *Measurer);
    const auto Start = Clock::now();
    Layout.SetText(Text);
    const double Load = MsSince(Start);
    F.Load = Round == 0 ? Load : std::min(F.Load, Load);
    F.Lines = Layout.GetLineCount();
  }

  const std::unique_ptr<TkoMemoMeasurer> Measurer = Make();
  TkoMemoLayout Layout;
  Prepare(Layout, *Measurer);
  Layout.SetText(Text);
  // Typing in the middle of the long paragraph, the caret placed after each keystroke;
  // then Backspace over the same characters.
  std::int32_t Caret = LongParagraph + 500;
  const auto Keystroke = [&](int K, TKeystrokes& Times) {
    const auto Start = Clock::now();
    if (K >= 0) {
      Layout.Replace(Caret, 0, K % 6 == 5 ? u" " : u"x");
      ++Caret;
    } else {
      Layout.Replace(--Caret, 1, {});
    }
    const TkoPoint At = Layout.PosToPoint(Layout.TextPosToPos(Caret));
    const double Ms = MsSince(Start);
    if (At.Y < 0) std::abort();
    Times.Ms.push_back(Ms);
  };
  for (int K = 0; K < Keystrokes; ++K) Keystroke(K, F.Type);
  for (int K = 0; K < Keystrokes; ++K) Keystroke(-1, F.Delete);
  if (Layout.GetText() != Text) std::abort();
  return F;
}

// The memo's repaint after a keystroke: the visible lines of a 400 x 300 view drawn into
// its back buffer.
double PaintVisibleLines(TkoCanvas& Canvas, const TkoFont& Font, TkoMemoLayout& Layout, float Top) {
  const auto Start = Clock::now();
  Canvas.GetFill()->SetSolidColor(0xFFFFFFFFu);
  Canvas.FillRect({0, 0, 400, 300}, 0, 0, {}, 1, TkoCornerType::muCornerRound);
  Canvas.GetFont()->Assign(Font);
  Canvas.GetFill()->SetSolidColor(0xFF000000u);
  std::int32_t First = 0, Last = -1;
  Layout.GetVisibleLines(Top, 300, First, Last);
  for (std::int32_t I = First; I <= Last; ++I) {
    const TkoPoint O = Layout.GetLineOrigin(I);
    const float Y = O.Y - Top;
    Canvas.FillText({O.X, Y, 65535, Y + 14 * 1.25f}, {O.X, Y, 65535, Y + 14 * 1.25f},
                    std::u16string(Layout.LineText(I)), false, 1, TkoTextAlign::muTextAlignNear,
                    TkoTextAlign::muTextAlignNear);
  }
  return MsSince(Start);
}

// The whole control: a TkoMemo 400 x 300 in a scene whose window paints into its back
// buffer. Loading is setting the text and painting once; a keystroke is a character typed
// at Caret (or a Backspace) through the scene, then the repaint of what that made dirty.
void RunMemo(const char* Name, const std::u16string& Text, std::int32_t Caret, bool Wrap, int Keystrokes) {
  TkoFakePlatformServices Services;
  TkoOwned<TkoScene> Scene(new TkoScene(nullptr));
  Scene->SetAnimatedCaret(false);
  Scene->SetBounds(420, 320);
  TkoFakeHostWindow Window(*Scene);
  auto* Memo = new TkoMemo(nullptr);
  Memo->SetBounds(10, 10, 400, 300);
  Memo->GetFont()->SetFamily("Tahoma");
  Memo->GetFont()->SetSize(11);
  Memo->SetWordWrap(Wrap);
  Memo->SetAutoSelect(false);
  Scene->AddObject(Memo);
  Memo->ApplyResource();
  Window.Paint();
  double Load = 0, FirstLoad = 0;
  for (int Round = 0; Round < 3; ++Round) {
    Memo->SetText(Round % 2 == 0 ? u"" : u"x");
    Window.Paint();
    const auto Start = Clock::now();
    Memo->SetText(Text);
    Window.Paint();
    const double Ms = MsSince(Start);
    if (Round == 0) FirstLoad = Ms;
    Load = Round == 0 ? Ms : std::min(Load, Ms);
  }
  Memo->SetFocus();
  Memo->MoveCaretTo(Memo->GetLayout().TextPosToPos(Caret));
  Window.Paint();
  TKeystrokes Type, Delete;
  const auto Keystroke = [&](int K, TKeystrokes& Times) {
    const auto Start = Clock::now();
    if (K >= 0) {
      Scene->TextInput(K % 6 == 5 ? " " : "x");
    } else {
      uint16_t Key = VK_BACK;
      Scene->KeyDown(Key, TkoShiftState{});
      Key = VK_BACK;
      Scene->KeyUp(Key, TkoShiftState{});
    }
    Window.Paint();
    Times.Ms.push_back(MsSince(Start));
  };
  for (int K = 0; K < Keystrokes; ++K) Keystroke(K, Type);
  for (int K = 0; K < Keystrokes; ++K) Keystroke(-1, Delete);
  if (Memo->GetText() != Text) std::abort();
  std::printf(
      "%-22s %6d lines  load+paint %6.1f ms (first, words new to the measurer: %.1f ms)\n"
      "%-22s type+repaint %.3f / %.3f / %.3f ms  "
      "backspace+repaint %.3f / %.3f / %.3f ms\n",
      Name, Memo->GetLayout().GetLineCount(), Load, FirstLoad, "", Type.Mean(), Type.P99(), Type.Max(), Delete.Mean(),
      Delete.P99(), Delete.Max());
  Window.Detach();
  Scene.reset();
}

void Print(const char* Name, const TFigures& F) {
  std::printf("%-22s %6d lines  load %6.1f ms  type %.3f / %.3f / %.3f ms  delete %.3f / %.3f / %.3f ms\n", Name,
              F.Lines, F.Load, F.Type.Mean(), F.Type.P99(), F.Type.Max(), F.Delete.Mean(), F.Delete.P99(),
              F.Delete.Max());
}

}  // namespace

int main(int Argc, char** Argv) {
  const int Keystrokes = Argc > 1 ? std::max(1, std::atoi(Argv[1])) : 200;
  ko::StartDrawingBackend();
  {
    std::int32_t LongParagraph = 0;
    const std::u16string Text = MakeText(false, LongParagraph);
    std::printf(
        "text: %zu UTF-16 units in 20,000 paragraphs; %d keystrokes in a paragraph of 1,000\n"
        "load: best of 3; keystrokes: mean / 99th percentile / slowest\n",
        Text.size(), Keystrokes);

    const TMakeMeasurer Fixed = [] { return std::make_unique<TkoFixedMemoMeasurer>(7.f); };
    Print("fixed, wrapped", Run(Fixed, true, Text, LongParagraph, Keystrokes));
    Print("fixed, unwrapped", Run(Fixed, false, Text, LongParagraph, Keystrokes));

    TkoBitmap Target(400, 300);
    TkoOwned<TkoCanvas> Canvas(new TkoCanvasCairo(Target));
    TkoFont Font;
    Font.SetFamily("Tahoma");
    Font.SetSize(11);
    const TMakeMeasurer Pango = [&] { return std::make_unique<TkoCanvasMemoMeasurer>(*Canvas, Font); };
    Print("Pango, wrapped", Run(Pango, true, Text, LongParagraph, Keystrokes));
    Print("Pango, unwrapped", Run(Pango, false, Text, LongParagraph, Keystrokes));
    std::int32_t NewLong = 0;
    const std::u16string AllNew = MakeText(true, NewLong);
    Print("Pango, every word new", Run(Pango, true, AllNew, NewLong, Keystrokes));

    TkoCanvasMemoMeasurer Measurer(*Canvas, Font);
    TkoMemoLayout Layout;
    Layout.SetLineHeight(14);
    Layout.SetViewWidth(400);
    Layout.SetWordWrap(true);
    Layout.SetMeasurer(&Measurer);
    Layout.SetText(Text);
    const float Top = 14.f * static_cast<float>(Layout.TextPosToPos(LongParagraph + 500).Line) - 150;
    double Best = 1e9;
    for (int I = 0; I < 20; ++I) Best = std::min(Best, PaintVisibleLines(*Canvas, Font, Layout, Top));
    std::printf("paint of the visible lines (400 x 300): %.3f ms\n", Best);
  }
  ko::StopDrawingBackend();
  {
    ko::StartVectorLibrary();
    std::int32_t LongParagraph = 0;
    const std::u16string Text = MakeText(false, LongParagraph);
    RunMemo("TkoMemo in a scene", Text, LongParagraph + 500, true, Keystrokes);
    // One line of 1 MB: letters without a blank, or the words of the text above.
    std::u16string Word, Words;
    unsigned Seed = 1;
    while (Word.size() < (1u << 20))
      Word += static_cast<char16_t>(u'a' + (Seed = Seed * 1103515245u + 12345u) / 65536 % 26);
    for (const char16_t C : Text) {
      if (Words.size() >= (1u << 20)) break;
      if (C != u'\r' && C != u'\n') Words += C;
    }
    const auto Middle = static_cast<std::int32_t>(1u << 19);
    RunMemo("1 MB word, unwrapped", Word, Middle, false, Keystrokes);
    RunMemo("1 MB word, wrapped", Word, Middle, true, Keystrokes);
    RunMemo("1 MB of words, unwr.", Words, Middle, false, Keystrokes);
    RunMemo("1 MB of words, wrapped", Words, Middle, true, Keystrokes);
    ko::StopVectorLibrary();
  }
  return 0;
}
