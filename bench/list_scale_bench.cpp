// SPDX-License-Identifier: MIT
// The item lists at scale, in a 300 x 200 scene with a fake window on the default style:
//   AddFolder        a picture list takes a folder of COUNT empty ".jpg" files ("heap_MB":
//                    what its items hold)
//   ListBoxAdd       COUNT items added to a list box one at a time with AddObject
//   ListBoxFirstPaint the first paint of that list; "heap_MB" is the heap the list holds
//                    then, items and styles together (glibc's count of bytes in use)
//   StringListFill   a string list box given COUNT strings at once (its items made)
//   StringListScrollPage one page scrolled down that string list and painted
//   StringComboOpen  a string combo box of COUNT strings dropped down (its list opened in
//                    a fake popup window, the middle string chosen) and closed
//   PopupBoxOpen     the same through a popup box's click
// COUNT is 100,000 unless ZENTARO_LIST_BENCH_COUNT says otherwise. Targets: AddFolder
// under 2 s; the first paint under 1 s and 200 MB; filling the string list under 200 ms
// and scrolling it a page under 10 ms; opening either drop-down under 100 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/fake_host_window.h"
#include "tests/support/fake_popup_window.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/lists/image_list_box.h"
#include "vector/controls/lists/list_box.h"
#include "vector/controls/lists/string_lists.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/library_context.h"
#include "vector/host/scene/scene.h"

namespace ko {
namespace {

namespace fs = std::filesystem;

int Count() {
  const char* Value = std::getenv("ZENTARO_LIST_BENCH_COUNT");
  return Value ? std::atoi(Value) : 100000;
}

double HeapMB() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// The library, a scene in a fake window and an empty root, as the control tests have them.
struct THost {
  TkoOwned<TkoScene> Scene;
  std::unique_ptr<TkoFakeHostWindow> Window;
  TkoVisualObject* Root = nullptr;
  THost() {
    StartVectorLibrary();
    Scene.reset(new TkoScene(nullptr));
    Scene->SetBounds(300, 200);
    Window = std::make_unique<TkoFakeHostWindow>(*Scene);
    Root = new TkoVisualObject(nullptr);
    Scene->AddObject(Root);
  }
  ~THost() {
    Window->Detach();
    Scene.reset();
    FinalizeVectorLibrary();
  }
  template <class T>
  T* Place(T* List) {
    List->SetAnimated(false);
    List->SetParent(Root);
    List->SetBounds(10, 10, 160, 180);
    List->ApplyResource();
    return List;
  }
};

// A folder of empty picture files, made once per run of the benchmark.
struct TFolder {
  fs::path Path = fs::temp_directory_path() / ("zentaro-list-bench-" + std::to_string(getpid()));
  explicit TFolder(int Files) {
    fs::create_directories(Path);
    // Plain system calls: a file stream's buffer per file would leave the heap strewn
    // with free blocks that the timed part then pays for.
    for (int I = 0; I < Files; ++I) close(creat((Path / ("p" + std::to_string(I) + ".jpg")).c_str(), 0644));
  }
  ~TFolder() { fs::remove_all(Path); }
};

void AddFolder(benchmark::State& State) {
  const TFolder Folder(Count());
  double Heap = 0;
  for (auto _ : State) {
    State.PauseTiming();
    {
      THost Host;
      auto* List = Host.Place(new TkoImageListBox(nullptr));
      const double Before = HeapMB();
      State.ResumeTiming();
      List->AddFolder(Folder.Path.string());
      State.PauseTiming();
      Heap = HeapMB() - Before;
      if (List->GetCount() != Count()) State.SkipWithError("not every file was added");
    }
    State.ResumeTiming();
  }
  State.counters["heap_MB"] = Heap;
}

TkoListBox* MakeList(THost& Host, int Items) {
  auto* List = Host.Place(new TkoListBox(nullptr));
  for (int I = 0; I < Items; ++I) {
    auto* Item = new TkoListBoxItem(nullptr);
    Item->SetText(u"Item " + Utf8ToWide(std::to_string(I)));
    List->AddObject(Item);
  }
  return List;
}

void ListBoxAdd(benchmark::State& State) {
  for (auto _ : State) {
    State.PauseTiming();
    {
      THost Host;
      State.ResumeTiming();
      MakeList(Host, Count());
      State.PauseTiming();
    }
    State.ResumeTiming();
  }
}

void ListBoxFirstPaint(benchmark::State& State) {
  double Heap = 0;
  for (auto _ : State) {
    State.PauseTiming();
    {
      THost Host;
      const double Before = HeapMB();
      MakeList(Host, Count());
      Host.Window->Paint();  // the scene as it was, without the list
      State.ResumeTiming();
      Host.Window->Paint();
      State.PauseTiming();
      Heap = HeapMB() - Before;
    }
    State.ResumeTiming();
  }
  State.counters["heap_MB"] = Heap;
}

void FillStrings(TkoWideStringList& Made, int Count) {
  for (int I = 0; I < Count; ++I) Made.Add(u"String " + Utf8ToWide(std::to_string(I)));
}

void StringListFill(benchmark::State& State) {
  TkoWideStringList Source;
  FillStrings(Source, Count());
  for (auto _ : State) {
    State.PauseTiming();
    {
      THost Host;
      auto* List = Host.Place(new TkoStringListBox(nullptr));
      State.ResumeTiming();
      List->SetItems(Source);
      State.PauseTiming();
      if (List->GetCount() != Count()) State.SkipWithError("not every string became an item");
    }
    State.ResumeTiming();
  }
}

void StringListScrollPage(benchmark::State& State) {
  THost Host;
  auto* List = Host.Place(new TkoStringListBox(nullptr));
  List->BeginUpdate();
  FillStrings(*List->GetItems(), Count());
  List->EndUpdate();
  Host.Window->Paint();
  TkoScrollBar* Bar = List->GetVScrollBar();
  const float Page = List->GetViewport()->GetHeight();
  for (auto _ : State) {
    Bar->SetValue(Bar->GetValue() + Page);
    Host.Window->Paint();
  }
  if (Bar->GetValue() <= 0) State.SkipWithError("the list did not scroll");
}

// Opens the drop-down of a box of COUNT strings with Open and closes it, timing both.
template <class TBox>
void OpenDropDown(benchmark::State& State, TBox* (*Make)(const TkoWideStringList& Strings), void (*Open)(TBox& Box),
                  TkoPopup* (*Popup)(TBox& Box)) {
  TkoWideStringList Source;
  FillStrings(Source, Count());
  for (auto _ : State) {
    State.PauseTiming();
    {
      THost Host;
      const TFakePopupWindows Windows;
      TBox* Box = Make(Source);
      Box->SetParent(Host.Root);
      Box->SetBounds(10, 10, 160, 23);
      Host.Window->Paint();
      State.ResumeTiming();
      Open(*Box);
      TkoPopup* Shown = Popup(*Box);
      if (!Shown || !Shown->GetIsOpen()) State.SkipWithError("the list did not open");
      if (Shown) Shown->SetIsOpen(false);
      State.PauseTiming();
    }
    State.ResumeTiming();
  }
}

void StringComboOpen(benchmark::State& State) {
  OpenDropDown<TkoStringComboBox>(
      State,
      [](const TkoWideStringList& Strings) {
        auto* Combo = new TkoStringComboBox(nullptr);
        Combo->SetItems(Strings);
        Combo->SetItemIndex(Strings.GetCount() / 2);
        return Combo;
      },
      [](TkoStringComboBox& Combo) { Combo.DropDown(); }, [](TkoStringComboBox& Combo) { return Combo.GetPopup(); });
}

void PopupBoxOpen(benchmark::State& State) {
  OpenDropDown<TkoPopupBox>(
      State,
      [](const TkoWideStringList& Strings) {
        auto* Box = new TkoPopupBox(nullptr);
        Box->SetItems(Strings);
        Box->SetItemIndex(Strings.GetCount() / 2);
        return Box;
      },
      [](TkoPopupBox& Box) { Box.Click(); },
      [](TkoPopupBox& Box) { return Box.GetDropDown() ? Box.GetDropDown()->GetPopup() : nullptr; });
}

}  // namespace
}  // namespace ko

BENCHMARK(ko::StringComboOpen)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ko::PopupBoxOpen)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ko::StringListFill)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ko::StringListScrollPage)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ko::AddFolder)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ko::ListBoxAdd)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ko::ListBoxFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  setenv("FONTCONFIG_FILE", ZENTARO_TEST_DATA "/fonts/fonts.conf", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
