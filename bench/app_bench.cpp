// SPDX-License-Identifier: MIT
// The zentaro window at work (a plain program, run by hand under an X server of its own,
// e.g. xvfb-run -a -s "-screen 0 1280x1024x24"; bench/app_bench.sh runs every mode):
//   app_bench start
//     from the process's start to the main window's first frame on the screen (the scene
//     control's first paint), with the time each step of the start took.
//   app_bench click CACHE [ROUNDS]
//     makes two photograph-like 6000 x 4000 JPEGs (quality 90) in CACHE once and adds them
//     through "Add..." twice over, under other names; each round (ROUNDS, default 9) fills
//     the list anew and selects the third item, which the window has not decoded, then,
//     once the window has decoded the fourth ahead, the fourth: the time from each
//     selection to the first frame shown with its picture (the preview layer repainted,
//     the 3D frame shown); then as many rounds of real clicks on the items (xdotool), from
//     the press GDK reads to the item selected and to the first frame shown with its
//     picture; then the decode alone.
//   app_bench add FOLDER [SECONDS]
//     adds every picture in FOLDER at once through "Add..." while the camera turns a step
//     every 16 ms, for SECONDS (default 10) or until the thumbnails asked for have come:
//     the duration of every frame (GDK's frame clock, before-paint to after-paint), its
//     processor time on this thread and the gaps between shown frames, the frames taking
//     the most processor time with the layers they painted, then the peak resident
//     memory (VmHWM).
//   app_bench turn CACHE [SECONDS]
//     a 1049 x 700 window showing a picture with stroke, rounded corners, reflection, glow
//     and projected shadow, turned by real Shift-drags of the mouse (xdotool) for SECONDS
//     (default 4): frame durations, and how many times the 2D trees of the layers were
//     painted while only the camera moved; fails when that is not none.
#include <gtk/gtk.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/warm_heap.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/scene_control.h"
#include "scene3d/host/qe_library_startup.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/support/fake_platform_services.h"
#include "vector/controls/boxes/check_box.h"
#include "vector/controls/boxes/expander.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/lists/image_list_box.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/shapes/rectangles.h"

namespace ko {
namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Milliseconds since this process started (the kernel keeps its start in clock ticks since
// boot, so to 10 ms).
double SinceProcessStart() {
  const std::string Stat = ReadFile("/proc/self/stat");
  std::string Rest = Stat.substr(Stat.rfind(')') + 2);
  // After the name: state is field 3, starttime field 22.
  std::size_t Pos = 0;
  for (int Field = 3; Field < 22; ++Field) Pos = Rest.find(' ', Pos) + 1;
  const double StartTicks = std::atof(Rest.c_str() + Pos);
  timespec Now{};
  clock_gettime(CLOCK_BOOTTIME, &Now);
  return static_cast<double>(Now.tv_sec) * 1000 + static_cast<double>(Now.tv_nsec) / 1e6 -
         StartTicks * 1000 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double PeakResidentMiB() {
  const std::string Status = ReadFile("/proc/self/status");
  const std::size_t At = Status.find("VmHWM:");
  return At == std::string::npos ? 0 : std::atof(Status.c_str() + At + 6) / 1024;
}

double Percentile(std::vector<double> Values, double P) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  return Values[std::min(Values.size() - 1, static_cast<std::size_t>(P * static_cast<double>(Values.size())))];
}

void PrintSpread(const char* What, const std::vector<double>& Ms) {
  std::printf("%s: %zu, median %.2f ms, 90th percentile %.2f ms, 99th %.2f ms, longest %.2f ms\n", What, Ms.size(),
              Percentile(Ms, 0.5), Percentile(Ms, 0.9), Percentile(Ms, 0.99), Percentile(Ms, 1));
}

// Processor time this thread has used.
double ThreadCpuMs() {
  timespec Now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
  return static_cast<double>(Now.tv_sec) * 1000 + static_cast<double>(Now.tv_nsec) / 1e6;
}

// Pages this thread touched for the first time (minor faults): on some virtual machines
// each costs tens of microseconds.
long ThreadPageFaults() {
  rusage Usage{};
  getrusage(RUSAGE_THREAD, &Usage);
  return Usage.ru_minflt;
}

bool RunUntil(const std::function<bool()>& Done, int TimeoutMs) {
  return TkoApplication::Instance()->RunUntil(Done, TimeoutMs);
}

// Counts the paints of the 2D trees the window's object layers host: each root's OnPaint
// runs whenever the layer paints any dirty rectangle of it.
class TLayerPaints {
 public:
  explicit TLayerPaints(app::TfrmMain& Main) {
    for (TkoComponent* Component : Main.GetComponents())
      if (auto* Layer = dynamic_cast<TqeCustomObjectLayer*>(Component))
        for (int I = 0; I < Layer->GetRootCount(); ++I)
          if (auto* Root = dynamic_cast<TkoVisualObject*>(Layer->GetRootAt(I))) {
            TOnPaintEvent Old = Root->GetOnPaint();
            const std::string Name = Layer->GetName();
            Root->SetOnPaint(TOnPaintEvent([this, Name, Old](TkoPersistent* S, TkoCanvas* C, const TkoRect& R) {
              ++Counts[Name];
              if (Old) Old(S, C, R);
            }));
          }
  }
  std::map<std::string, int> Counts;
  int Total() const {
    int Sum = 0;
    for (const auto& [Name, Count] : Counts) Sum += Count;
    return Sum;
  }
};

// The GDK frame clock of the window's scene control: how long each paint took that showed
// a new 3D frame, and the time between such frames.
class TFrameTimes {
 public:
  TFrameTimes(app::TfrmMain& Main) : Main_(Main) {
    Clock_ = gdk_window_get_frame_clock(gtk_widget_get_window(Main.GetControl().GetHandle()));
    Before_ = g_signal_connect(Clock_, "before-paint", G_CALLBACK(+[](GdkFrameClock*, TFrameTimes* T) {
                                 T->Began_ = TClock::now();
                                 T->CpuBegan_ = ThreadCpuMs();
                                 T->FaultsBegan_ = ThreadPageFaults();
                                 T->FramesBefore_ = T->Main_.GetScene().GetFrameCount();
                                 if (T->Layers) T->LayersBefore_ = T->Layers->Counts;
                               }),
                               this);
    After_ = g_signal_connect(Clock_, "after-paint", G_CALLBACK(+[](GdkFrameClock*, TFrameTimes* T) {
                                if (!T->Recording || T->Main_.GetScene().GetFrameCount() == T->FramesBefore_) return;
                                const TClock::time_point Now = TClock::now();
                                T->Paints.push_back(Milliseconds(Now - T->Began_));
                                T->Cpu.push_back(ThreadCpuMs() - T->CpuBegan_);
                                T->Faults.push_back(ThreadPageFaults() - T->FaultsBegan_);
                                T->Gaps.push_back(Milliseconds(Now - T->LastFrame_));
                                T->At.push_back(Milliseconds(Now - T->Started_));
                                T->Clock.push_back(std::chrono::duration<double>(T->Began_.time_since_epoch()).count());
                                std::string Names;
                                if (T->Layers)
                                  for (const auto& [Name, Count] : T->Layers->Counts)
                                    if (Count != T->LayersBefore_[Name]) Names += " " + Name;
                                T->Painted.push_back(Names.empty() ? " none" : Names);
                                T->LastFrame_ = Now;
                              }),
                              this);
  }
  ~TFrameTimes() {
    g_signal_handler_disconnect(Clock_, Before_);
    g_signal_handler_disconnect(Clock_, After_);
  }
  // Records from now: a frame's gap runs from this call when it is the first.
  void Start() {
    Started_ = LastFrame_ = TClock::now();
    Recording = true;
  }
  // The longest frames (by processor time), each with when it ended and the 2D trees it
  // painted.
  void PrintLongest(std::size_t Count) const {
    std::vector<std::size_t> Order(Cpu.size());
    for (std::size_t I = 0; I < Order.size(); ++I) Order[I] = I;
    std::sort(Order.begin(), Order.end(), [&](std::size_t A, std::size_t B) { return Cpu[A] > Cpu[B]; });
    Order.resize(std::min(Count, Order.size()));
    for (std::size_t I : Order)
      std::printf(
          "    frame %zu at %.0f ms (monotonic clock %.6f s): %.1f ms processor, %.1f ms paint, %ld new pages; "
          "painted%s\n",
          I, At[I], Clock[I], Cpu[I], Paints[I], Faults[I], Painted[I].c_str());
  }
  bool Recording = false;
  // When set, the frames say which layers' 2D trees they painted.
  const TLayerPaints* Layers = nullptr;
  // Per frame: paint (wall), processor time of this thread while painting, gap from the
  // previous frame, end since Start, start on the monotonic clock in seconds (as perf's
  // -k CLOCK_MONOTONIC stamps samples).
  std::vector<double> Paints, Cpu, Gaps, At, Clock;
  std::vector<long> Faults;  // pages first touched by this thread
  std::vector<std::string> Painted;

 private:
  app::TfrmMain& Main_;
  GdkFrameClock* Clock_ = nullptr;
  gulong Before_ = 0, After_ = 0;
  TClock::time_point Began_{}, LastFrame_{}, Started_{};
  double CpuBegan_ = 0;
  long FaultsBegan_ = 0;
  std::int64_t FramesBefore_ = 0;
  std::map<std::string, int> LayersBefore_;
};

// A photograph-like picture: a sky-to-ground gradient, soft blobs and sensor grain.
void MakePhoto(const std::string& File, int Width, int Height, std::uint32_t Seed) {
  TkoBitmap Picture(Width, Height);
  std::mt19937 Random(Seed);
  struct TBlob {
    float X, Y, R;
    std::uint32_t Color;
  };
  std::vector<TBlob> Blobs;
  for (int I = 0; I < 24; ++I)
    Blobs.push_back({static_cast<float>(Random() % Width), static_cast<float>(Random() % Height),
                     static_cast<float>(Height / 20 + Random() % (Height / 6)), static_cast<std::uint32_t>(Random())});
  std::uint32_t Grain = Seed;
  for (int Y = 0; Y < Height; ++Y) {
    std::uint32_t* Row = Picture.GetScanline(Y);
    const float V = static_cast<float>(Y) / static_cast<float>(Height);
    for (int X = 0; X < Width; ++X) {
      float R = 90 + 120 * V, G = 140 + 60 * V, B = 220 - 150 * V;
      for (const TBlob& Blob : Blobs) {
        const float DX = static_cast<float>(X) - Blob.X, DY = static_cast<float>(Y) - Blob.Y;
        if (DX * DX + DY * DY < Blob.R * Blob.R) {
          R = R * 0.4f + static_cast<float>(Blob.Color & 0xFF) * 0.6f;
          G = G * 0.4f + static_cast<float>((Blob.Color >> 8) & 0xFF) * 0.6f;
          B = B * 0.4f + static_cast<float>((Blob.Color >> 16) & 0xFF) * 0.6f;
        }
      }
      Grain = Grain * 1664525u + 1013904223u;
      const float N = static_cast<float>(Grain >> 27) - 15.5f;
      const auto C = [N](float Value) { return static_cast<std::uint32_t>(std::clamp(Value + N, 0.f, 255.f)); };
      Row[X] = 0xFF000000u | (C(R) << 16) | (C(G) << 8) | C(B);
    }
  }
  if (!Picture.SaveToFile(File, "quality=90")) {
    std::fprintf(stderr, "could not write %s\n", File.c_str());
    std::exit(1);
  }
}

// Both libraries started and the main window shown, with its first frame on the screen.
struct TWindow {
  TkoApplication Application;
  TkoOwned<app::TfrmMain> Main;
  TWindow(int Width = 0, int Height = 0) {
    app::KeepHeapWarm();
    StartVectorLibrary();
    if (!StartScene3DLibrary()) {
      std::fprintf(stderr, "no OpenGL context\n");
      std::exit(1);
    }
    Main.reset(new app::TfrmMain);
    Main->GetForm().SetBounds(0, 0, Width, Height);
    Main->GetForm().Show();
    if (!RunUntil([&] { return Main->GetControl().GetPaintCount() > 0; }, 20000)) {
      std::fprintf(stderr, "the window showed no frame\n");
      std::exit(1);
    }
  }
  ~TWindow() {
    Main.reset();
    StopScene3DLibrary();
    StopVectorLibrary();
  }
  template <class T>
  T* Part(const char* Name) {
    auto* Found = dynamic_cast<T*>(Main->FindComponent(Name));
    if (!Found) {
      std::fprintf(stderr, "the window lacks %s\n", Name);
      std::exit(1);
    }
    return Found;
  }
  // Waits for the next frame shown; its time in ms from Since, or -1 when none came.
  double NextFrame(TClock::time_point Since) {
    const std::int64_t Before = Main->GetControl().GetPaintCount();
    if (!RunUntil([&] { return Main->GetControl().GetPaintCount() > Before; }, 20000)) return -1;
    return Milliseconds(TClock::now() - Since);
  }
  // Waits for the selected picture to arrive in the preview and the next frame to show it;
  // that frame's time in ms from Since, or -1 when none came.
  double PictureShown(TClock::time_point Since) {
    if (!RunUntil([&] { return !Main->GetPictureLoading(); }, 20000)) return -1;
    return NextFrame(Since);
  }
  // Adds Files through "Add...".
  void Add(const std::vector<std::string>& Files) {
    TkoFakePlatformServices Services;
    Services.OpenFiles = Files;
    Main->Open1Click(nullptr);
  }
  void Settle() {
    auto& Loader = Part<TkoImageListBox>("ImageList")->GetLoader();
    RunUntil([&] { return Loader.GetPendingCount() == 0 && !Main->GetPictureLoading(); }, 60000);
    RunUntil([] { return false; }, 500);
  }
};

int Start() {
  const double AtMain = SinceProcessStart();
  const TClock::time_point Began = TClock::now();
  std::vector<std::pair<const char*, double>> Steps;
  const auto Step = [&](const char* Name) { Steps.push_back({Name, Milliseconds(TClock::now() - Began)}); };
  TkoApplication Application;
  app::KeepHeapWarm();
  Step("GTK started");
  StartVectorLibrary();
  Step("2D library started");
  if (!StartScene3DLibrary()) {
    std::fprintf(stderr, "no OpenGL context\n");
    return 1;
  }
  Step("3D library started (OpenGL context)");
  TkoOwned<app::TfrmMain> Main(new app::TfrmMain);
  Step("main window made (stored form read, FormCreate)");
  Main->Show();
  Step("shown");
  if (!RunUntil([&] { return Main->GetControl().GetPaintCount() > 0 && Main->GetScene().GetFrameCount() > 0; },
                30000)) {
    std::fprintf(stderr, "the window showed no frame\n");
    return 1;
  }
  Step("first frame shown");
  const double Total = SinceProcessStart();
  std::printf("process start to main(): %.0f ms (to 10 ms)\n", AtMain);
  for (const auto& [Name, Ms] : Steps) std::printf("  %-50s %7.1f ms after main()\n", Name, Ms);
  std::printf("process start to first frame shown: %.0f ms\n", Total);
  Main.reset();
  StopScene3DLibrary();
  StopVectorLibrary();
  return 0;
}

std::vector<std::string> Photos(const std::string& Cache, int Width, int Height, int Count) {
  std::filesystem::create_directories(Cache);
  std::vector<std::string> Files;
  for (int I = 0; I < Count; ++I) {
    const std::string File =
        Cache + "/photo-" + std::to_string(Width) + "x" + std::to_string(Height) + "-" + std::to_string(I) + ".jpg";
    if (!std::filesystem::exists(File)) MakePhoto(File, Width, Height, 17u + static_cast<std::uint32_t>(I));
    Files.push_back(File);
  }
  return Files;
}

// Runs xdotool with Arguments and handles events until it has ended and Until, when
// given, answers true (asked after every event).
bool Xdotool(std::vector<std::string> Arguments, const std::function<bool()>& Until = {}) {
  Arguments.insert(Arguments.begin(), "xdotool");
  std::vector<char*> Argv;
  for (std::string& A : Arguments) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  GPid Pid = 0;
  bool Done = false;
  // Descriptors left open let GLib start the child by posix_spawn, which shares this
  // process's memory until the exec. A fork would mark every page of this process
  // copy-on-write, and the next click's decode and paint would then pay a page fault for
  // each page they write (about 5,000 a click, over 100 ms on this machine): a cost of the
  // measurement, not of the window.
  if (!g_spawn_async(
          nullptr, Argv.data(), nullptr,
          static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_LEAVE_DESCRIPTORS_OPEN),
          nullptr, nullptr, &Pid, nullptr))
    return false;
  g_child_watch_add(
      Pid,
      [](GPid Child, gint, gpointer Flag) {
        *static_cast<bool*>(Flag) = true;
        g_spawn_close_pid(Child);
      },
      &Done);
  return RunUntil([&] { return Until ? Until() && Done : Done; }, 120000);
}

int Click(const std::string& Cache, int Rounds) {
  TWindow W;
  const std::vector<std::string> Pictures = Photos(Cache, 6000, 4000, 2);
  // Four names for the two pictures: the window keeps decoded pictures by file, so the
  // third item is a picture the window has not decoded however often the list is filled.
  std::vector<std::string> Files = Pictures;
  for (int I = 0; I < 2; ++I) {
    const std::string Link = Cache + "/again-" + std::to_string(I) + ".jpg";
    if (!std::filesystem::is_symlink(Link)) std::filesystem::create_symlink(std::filesystem::absolute(Pictures[I]), Link);
    Files.push_back(Link);
  }
  auto* List = W.Part<TkoImageListBox>("ImageList");
  const app::TPreviewCache& Held = W.Main->GetPictureCache();
  // The list filled anew, its first picture shown and the second decoded ahead.
  const auto Refill = [&] {
    W.Main->Clear1Click(nullptr);
    W.Add(Files);
    W.Settle();
    RunUntil([&] { return Held.GetCount() >= 2; }, 20000);
  };
  // What the user looks at before stepping on: the next picture is decoded ahead by then
  // on a machine that is not overloaded.
  const auto Look = [&] { RunUntil([&] { return Held.GetCount() >= 4; }, 2000); };
  TLayerPaints LayerPaints(*W.Main);
  std::vector<double> Handler, Cold, Next;
  const auto Select = [&](int32_t Index, std::vector<double>& Shown) {
    const int Before = LayerPaints.Counts["PreviewLayer"];
    const TClock::time_point Began = TClock::now();
    List->SetItemIndex(Index);
    Handler.push_back(Milliseconds(TClock::now() - Began));
    Shown.push_back(W.PictureShown(Began));
    if (LayerPaints.Counts["PreviewLayer"] == Before) std::printf("  item %d: the preview layer was not repainted\n", Index);
  };
  for (int I = 0; I < Rounds; ++I) {
    Refill();
    Select(2, Cold);
    Look();
    Select(3, Next);
  }
  // Then real clicks on the items (xdotool), timed from the press GDK reads to the first
  // frame shown after it.
  static TClock::time_point Pressed;
  static TkoSceneControl* Control;
  Control = &W.Main->GetControl();
  gdk_event_handler_set(
      [](GdkEvent* Event, gpointer) {
        if (Event->type == GDK_BUTTON_PRESS) Pressed = TClock::now();
        gtk_main_do_event(Event);
      },
      nullptr, nullptr);
  auto* ImageLayer = W.Part<TqeCustomObjectLayer>("ImageLayer");
  std::vector<double> ClickedCold, ClickedNext, SelectedAfter;
  const auto Click = [&](int32_t Index, std::vector<double>& Clicked) {
    const TkoRect R = List->GetItem(Index)->GetAbsoluteRect();
    const TkoPoint P = ImageLayer->LocalToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    Xdotool({"mousemove", std::to_string(static_cast<int>(P.X)), std::to_string(static_cast<int>(P.Y))});
    Pressed = {};
    TClock::time_point Framed{}, Selected{};
    std::int64_t PaintsAtPicture = -1;  // the frames shown when the picture reached the preview
    Xdotool({"click", "1"}, [&] {
      if (Selected == TClock::time_point{} && List->GetItemIndex() == Index) Selected = TClock::now();
      if (PaintsAtPicture < 0 && Pressed != TClock::time_point{} && List->GetItemIndex() == Index &&
          !W.Main->GetPictureLoading())
        PaintsAtPicture = Control->GetPaintCount();
      if (Framed == TClock::time_point{} && PaintsAtPicture >= 0 && Control->GetPaintCount() > PaintsAtPicture)
        Framed = TClock::now();
      return Framed != TClock::time_point{};
    });
    if (Framed == TClock::time_point{}) {
      std::printf("  the click at %.0f, %.0f showed no frame of item %d\n", static_cast<double>(P.X),
                  static_cast<double>(P.Y), Index);
      return;
    }
    Clicked.push_back(Milliseconds(Framed - Pressed));
    SelectedAfter.push_back(Milliseconds(Selected - Pressed));
  };
  for (int I = 0; I < Rounds; ++I) {
    Refill();
    Click(2, ClickedCold);
    Look();
    Click(3, ClickedNext);
  }
  gdk_event_handler_set([](GdkEvent* Event, gpointer) { gtk_main_do_event(Event); }, nullptr, nullptr);
  std::printf("%d rounds of a 6000 x 4000 JPEG (%.1f MB) selected, then the next one:\n", Rounds,
              static_cast<double>(std::filesystem::file_size(Files[0])) / 1e6);
  PrintSpread("  selection handled (ImageListChange)", Handler);
  PrintSpread("  selection of a picture not decoded before to the first frame shown with it", Cold);
  PrintSpread("  selection of the next picture, decoded ahead, to the first frame shown with it", Next);
  PrintSpread("  real click (the press read) on a picture not decoded before to the first frame shown with it",
              ClickedCold);
  PrintSpread("  real click (the press read) on the next picture to the first frame shown with it", ClickedNext);
  PrintSpread("  real click (the press read) to the item selected", SelectedAfter);
  // The decode alone, at the size the preview showed the picture.
  auto* Preview = W.Part<TkoRectangle>("Preview");
  const auto FitWidth = static_cast<std::int32_t>(Preview->GetWidth());
  const auto FitHeight = static_cast<std::int32_t>(Preview->GetHeight());
  std::vector<double> Decode;
  for (int I = 0; I < 5; ++I) {
    const TClock::time_point Began = TClock::now();
    TkoBitmap Picture;
    Picture.LoadThumbnailFromFile(Files[static_cast<std::size_t>(I % 2)], false, FitWidth, FitHeight);
    Decode.push_back(Milliseconds(TClock::now() - Began));
  }
  std::printf("  the decode alone at the fitted %d x %d: median %.1f ms\n", FitWidth, FitHeight,
              Percentile(Decode, 0.5));
  return 0;
}

int Add(const std::string& Folder, double Seconds) {
  std::vector<std::string> Files;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder))
    if (Entry.path().extension() == ".jpg") Files.push_back(Entry.path().string());
  std::sort(Files.begin(), Files.end());
  TWindow W;
  RunUntil([] { return false; }, 500);
  const double PeakBefore = PeakResidentMiB();
  auto* List = W.Part<TkoImageListBox>("ImageList");
  auto* CameraZ = W.Part<TqeVisualObject>("cameraz");
  TFrameTimes Times(*W.Main);
  // The camera turns a step each 16 ms, asking for a frame each time.
  const guint Turner = g_timeout_add(
      16,
      +[](gpointer Object) -> gboolean {
        auto* Camera = static_cast<TqeVisualObject*>(Object);
        Camera->GetRotateAngle()->SetZ(Camera->GetRotateAngle()->GetZ() + 0.2f);
        return G_SOURCE_CONTINUE;
      },
      CameraZ);
  RunUntil([] { return false; }, 500);
  TLayerPaints LayerPaints(*W.Main);
  Times.Layers = &LayerPaints;
  Times.Start();
  const TClock::time_point Began = TClock::now();
  W.Add(Files);
  const double AddMs = Milliseconds(TClock::now() - Began);
  W.NextFrame(Began);
  std::printf("the first frame after the add painted the 2D trees of");
  for (const auto& [Name, Count] : LayerPaints.Counts) std::printf(" %s (%d)", Name.c_str(), Count);
  std::printf("\n");
  std::size_t MostPending = 0;
  RunUntil(
      [&] {
        MostPending = std::max(MostPending, List->GetLoader().GetPendingCount());
        return Milliseconds(TClock::now() - Began) > 1000 && List->GetLoader().GetPendingCount() == 0;
      },
      static_cast<int>(Seconds * 1000));
  const double LoadMs = Milliseconds(TClock::now() - Began);
  Times.Recording = false;
  g_source_remove(Turner);
  std::printf(
      "%zu photographs added (%d items) in %.1f ms; thumbnails asked for at most %zu at once, all in after "
      "%.0f ms\n",
      Files.size(), List->GetCount(), AddMs, MostPending, LoadMs);
  PrintSpread("  frames drawn and shown (paint)", Times.Paints);
  PrintSpread("  of which processor time of the user-interface thread", Times.Cpu);
  PrintSpread("  from one shown frame to the next (the first from the start)", Times.Gaps);
  std::printf("  the frames taking the most processor time:\n");
  Times.PrintLongest(5);
  std::printf("  peak resident memory %.1f MiB (%.1f MiB before the add)\n", PeakResidentMiB(), PeakBefore);
  return 0;
}

void Check(TkoComponent* Box) {
  if (auto* Expander = dynamic_cast<TkoExpander*>(Box)) Expander->SetIsChecked(true);
  if (auto* CheckBox = dynamic_cast<TkoCheckBox*>(Box)) CheckBox->SetIsChecked(true);
}

int Turn(const std::string& Cache, double Seconds) {
  TWindow W(1049, 700);
  const std::vector<std::string> Files = Photos(Cache, 6000, 4000, 1);
  RunUntil([&] { return W.Main->GetScene().GetWidth() == 1049; }, 10000);
  W.Add(Files);
  for (const char* Name : {"checkStroke", "checkCorners", "checkReflection", "checkShadow"})
    Check(W.Main->FindComponent(Name));
  W.Settle();
  auto* CameraZ = W.Part<TqeVisualObject>("cameraz");
  TLayerPaints LayerPaints(*W.Main);
  TFrameTimes Times(*W.Main);
  const TkoIntRect Bounds = W.Main->GetForm().GetBounds();
  const int X = Bounds.Left + 524, Y = Bounds.Top + 420;
  Xdotool({"mousemove", std::to_string(X), std::to_string(Y)});
  RunUntil([] { return false; }, 500);
  LayerPaints.Counts.clear();
  const float AngleBefore = CameraZ->GetRotateAngle()->GetZ();
  std::vector<std::string> Drag = {"keydown", "shift", "mousedown", "1"};
  const int Moves = static_cast<int>(Seconds * 250);
  for (int I = 0; I < Moves; ++I)
    for (const std::string& A : {std::string("mousemove"), std::to_string(X - 150 + I * 300 / Moves), std::to_string(Y),
                                 std::string("sleep"), std::string("0.004")})
      Drag.push_back(A);
  for (const char* A : {"mouseup", "1", "keyup", "shift"}) Drag.push_back(A);
  Times.Start();
  const std::int64_t FramesBefore = W.Main->GetScene().GetFrameCount();
  const TClock::time_point Began = TClock::now();
  if (!Xdotool(Drag)) {
    std::fprintf(stderr, "xdotool did not run\n");
    return 1;
  }
  const double Elapsed = Milliseconds(TClock::now() - Began) / 1000;
  Times.Recording = false;
  const std::int64_t Frames = W.Main->GetScene().GetFrameCount() - FramesBefore;
  std::printf(
      "%d Shift-drag moves in %.1f s: the camera turned (cameraz %.1f to %.1f degrees), %lld frames, %.1f "
      "frames/s\n",
      Moves, Elapsed, static_cast<double>(AngleBefore), static_cast<double>(CameraZ->GetRotateAngle()->GetZ()),
      static_cast<long long>(Frames), static_cast<double>(Frames) / Elapsed);
  PrintSpread("  frames drawn and shown (paint)", Times.Paints);
  PrintSpread("  from one shown frame to the next (the first from the start)", Times.Gaps);
  const int Painted = LayerPaints.Total();
  std::printf("  2D paints of the layers' trees during the turn: %d", Painted);
  for (const auto& [Name, Count] : LayerPaints.Counts) std::printf(", %s %d", Name.c_str(), Count);
  std::printf("\n");
  // The count sees a repaint of the preview's 2D tree.
  LayerPaints.Counts.clear();
  W.Part<TkoRectangle>("Preview")->Repaint();
  W.NextFrame(TClock::now());
  const int Check = LayerPaints.Counts["PreviewLayer"];
  std::printf("  (a repaint of the preview afterwards counts %d)\n", Check);
  if (Painted != 0 || Check == 0) {
    std::fprintf(stderr, "the camera's turn repainted 2D trees, or the count saw nothing\n");
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace ko

int main(int Argc, char** Argv) {
  const std::string Mode = Argc > 1 ? Argv[1] : "";
  if (Mode == "start" && Argc == 2) return ko::Start();
  if (Mode == "click" && (Argc == 3 || Argc == 4)) return ko::Click(Argv[2], Argc == 4 ? std::atoi(Argv[3]) : 9);
  if (Mode == "add" && (Argc == 3 || Argc == 4)) return ko::Add(Argv[2], Argc == 4 ? std::atof(Argv[3]) : 10);
  if (Mode == "turn" && (Argc == 3 || Argc == 4)) return ko::Turn(Argv[2], Argc == 4 ? std::atof(Argv[3]) : 4);
  std::fprintf(stderr,
               "usage: app_bench start | click CACHE [ROUNDS] | add FOLDER [SECONDS] | turn CACHE [SECONDS]\n"
               "(under an X display, e.g. xvfb-run -a -s \"-screen 0 1280x1024x24\")\n");
  return 2;
}
