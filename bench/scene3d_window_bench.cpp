// SPDX-License-Identifier: MIT
// Frames of a 1280 x 800 3D scene window turned by a stream of real mouse moves (xdotool),
// beside the same scene's frames drawn by the canvas alone, offscreen. The scene is the
// OpenGL canvas benchmark's: a lit, textured, curved 40 x 40 grid through the camera, six
// textured screen panels, one 1024 x 768 texture changed and uploaded again per frame,
// and the whole frame read back. Each mouse move turns the grid and asks for a frame.
//
// Prints, for the window: frames shown per second while the moves stream, and the cost of
// one shown frame (GDK's frame clock from before-paint to after-paint: the frame drawn,
// read back and shown in the window), split into the drawing and the rest of the paint;
// for the canvas alone: the cost of one frame drawn and read back into memory. Wall times
// are noisy on a loaded machine, so beside them come the processor times per frame of this
// program's main thread, of the whole program (with the rasterising threads), and, for the
// window, of the X server (read from /proc). Five rounds of the canvas alone and the window
// in turn (SECONDS of moves each, 3 by default) end in the medians. Run under xvfb-run:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/scene3d_window_bench [SECONDS]
#include <gtk/gtk.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/scene_control.h"
#include "scene3d/core/objects/qe_library.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_mesh.h"
#include "scene3d/gl/qe_gl_library.h"
#include "scene3d/host/qe_scene.h"
#include "tests/support/fake_host_window.h"
#include "vector/core/objects/core_registration.h"

namespace ko {
namespace {

using TClock = std::chrono::steady_clock;
constexpr int Width = 1280, Height = 800;
constexpr int Cells = 40, Panels = 6;

// A textured picture that changes with Seed.
void FillPicture(TqeBitmap& Bitmap, std::uint32_t Seed) {
  std::uint32_t* Bits = nullptr;
  if (!Bitmap.LockBits(Bits, true)) return;
  const std::int32_t W = Bitmap.GetWidth(), H = Bitmap.GetHeight();
  for (std::int32_t Row = 0; Row < H; ++Row)
    for (std::int32_t Col = 0; Col < W; ++Col)
      Bits[Row * W + Col] = 0xFF000000u | (((static_cast<std::uint32_t>(Col) + Seed) & 0xFF) << 16) |
                            ((static_cast<std::uint32_t>(Row) & 0xFF) << 8) | (((Col ^ Row) & 0x40) ? 0xC0u : 0x20u);
  Bitmap.UnlockBits();
}

// The benchmark scene as one 3D object: the grid through the camera, then the panels in
// the window's pixels.
class TBenchScene : public TqeVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TBenchScene(TkoComponent* Owner) : TqeVisualObject(Owner), Big_(1024, 768), GridTexture_(256, 256) {
    for (int Row = 0; Row <= Cells; ++Row)
      for (int Col = 0; Col <= Cells; ++Col) {
        const float U = static_cast<float>(Col) / Cells, V = static_cast<float>(Row) / Cells;
        const float X = 2 * U - 1, Y = 2 * V - 1;
        Grid_.Vertices.push_back({X, Y, 0.3f * std::sin(X * 3.14159f) * std::cos(Y * 3.14159f), 0, 0, 0, U, V});
      }
    for (int Row = 0; Row < Cells; ++Row)
      for (int Col = 0; Col < Cells; ++Col) {
        const int A = Row * (Cells + 1) + Col, B = A + Cells + 1;
        for (int K : {A, A + 1, B, B, A + 1, B + 1}) Grid_.Indices.push_back(static_cast<std::uint16_t>(K));
      }
    Grid_.CalcNormals();
    Panel_.Vertices = {
        {0, 0, 0, 0, 0, -1, 0, 0}, {1, 0, 0, 0, 0, -1, 1, 0}, {1, 1, 0, 0, 0, -1, 1, 1}, {0, 1, 0, 0, 0, -1, 0, 1}};
    Panel_.Indices = {0, 1, 2, 0, 2, 3};
    FillPicture(GridTexture_, 7);
    FillPicture(Big_, 0);
    for (int I = 1; I < Panels; ++I) {
      PanelTextures_.push_back(std::make_unique<TqeBitmap>(256, 256));
      FillPicture(*PanelTextures_.back(), static_cast<std::uint32_t>(I * 40));
    }
    SetWidth(3.2f);
    SetHeight(3.2f);
  }

  void BeforePaint() override {
    FillPicture(Big_, ++Frame_);
    TqeVisualObject::BeforePaint();
  }

  void Render() override {
    using RS = TqeRenderState;
    TqeCanvas& C = *GetCanvas();
    C.SetRenderState(RS::qeRsZTestOn);
    C.SetRenderState(RS::qeRsBlendAlpha);
    C.SetRenderState(RS::qeRsCullNone);
    TqeMaterial& M = *C.GetMaterial();
    M.SetLighting(true);
    M.SetTexture(&GridTexture_);
    M.SetDiffuseColor(0xFFFFFFFFu);
    C.FillMesh({0, 0, 0, 1}, {GetWidth() / 2, GetHeight() / 2, 1.6f, 0}, Grid_, 1);
    C.SetRenderState(RS::qeRsScreenProjection);
    C.SetRenderState(RS::qeRsZWriteOff);
    C.SetMatrix(IdentityMatrix3D);
    M.SetLighting(false);
    for (int I = 0; I < Panels; ++I) {
      M.SetTexture(I == 0 ? &Big_ : PanelTextures_[static_cast<std::size_t>(I - 1)].get());
      C.FillMesh({20.f + static_cast<float>(I) * 206.f, 600, 0, 1}, {200, 150, 1, 0}, Panel_, 0.9f);
    }
    M.SetTexture(nullptr);
  }

 private:
  TqeMeshData Grid_, Panel_;
  TqeBitmap Big_, GridTexture_;
  std::vector<std::unique_ptr<TqeBitmap>> PanelTextures_;
  std::uint32_t Frame_ = 0;
};
const TkoClassInfo TBenchScene::ClassInfo = DefineClass<TBenchScene, TqeVisualObject>("TBenchScene", {});

double Milliseconds(TClock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

// A scene that adds up the wall time of drawing its frames; the rest of the paint reads
// them back and shows them.
class TTimedScene : public TqeScene {
 public:
  using TqeScene::TqeScene;
  void RenderScene() override {
    const TClock::time_point Start = TClock::now();
    TqeScene::RenderScene();
    RenderMs += Milliseconds(TClock::now() - Start);
  }
  double RenderMs = 0;
};

// A scene of the window's size with the benchmark object, a light and a camera above it.
struct TBenchSetup {
  TkoOwned<TTimedScene> Scene{new TTimedScene(nullptr)};
  TBenchScene* Object = nullptr;
  TqeCamera* Camera = nullptr;
  TBenchSetup() {
    Scene->SetUsingDesignCamera(false);
    Scene->SetFillColor("#FF102030");
    Scene->SetBounds(Width, Height);
    Camera = new TqeCamera(Scene.get());
    Camera->GetPosition()->SetPoint({0, -3, 2.5f});
    Scene->AddObject(Camera);
    Scene->SetCamera(Camera);
    auto* Light = new TqeLight(Scene.get());
    Light->GetRotateAngle()->SetX(-40);
    Scene->AddObject(Light);
    Object = new TBenchScene(Scene.get());
    Scene->AddObject(Object);
    Camera->SetTarget(Object);
  }
};

double CpuMs(clockid_t Clock) {
  timespec T{};
  clock_gettime(Clock, &T);
  return static_cast<double>(T.tv_sec) * 1000 + static_cast<double>(T.tv_nsec) / 1e6;
}

// The processor times so far of the main thread, the whole program and the X server.
struct TCpuTimes {
  double Thread = 0, Process = 0, Server = 0;
};

std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// The X server of DISPLAY when it runs on this machine as Xvfb or Xorg; 0 when not found.
int FindXServer() {
  const char* Display = std::getenv("DISPLAY");
  if (!Display) return 0;
  std::string Name(Display);
  Name = Name.substr(0, Name.find('.'));
  DIR* Dir = opendir("/proc");
  if (!Dir) return 0;
  int Found = 0;
  while (dirent* Entry = readdir(Dir)) {
    const int Pid = std::atoi(Entry->d_name);
    if (Pid <= 0) continue;
    std::string Command = ReadFile("/proc/" + std::to_string(Pid) + "/cmdline");
    const std::string Program = Command.substr(0, Command.find('\0'));
    if (Program.find("Xvfb") == std::string::npos && Program.find("Xorg") == std::string::npos) continue;
    std::istringstream Arguments(Command);
    for (std::string Argument; std::getline(Arguments, Argument, '\0');)
      if (Argument == Name) Found = Pid;
    if (Found) break;
  }
  closedir(Dir);
  return Found;
}

double ProcessCpuMsOf(int Pid) {
  if (Pid <= 0) return 0;
  const std::string Stat = ReadFile("/proc/" + std::to_string(Pid) + "/stat");
  const std::size_t End = Stat.rfind(')');
  if (End == std::string::npos) return 0;
  std::istringstream Fields(Stat.substr(End + 2));
  std::string Field;
  double UserTicks = 0, SystemTicks = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int Index = 3; Index <= 15 && Fields >> Field; ++Index) {
    if (Index == 14) UserTicks = std::atof(Field.c_str());
    if (Index == 15) SystemTicks = std::atof(Field.c_str());
  }
  return (UserTicks + SystemTicks) * 1000 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

TCpuTimes CpuTimes(int Server) {
  return {CpuMs(CLOCK_THREAD_CPUTIME_ID), CpuMs(CLOCK_PROCESS_CPUTIME_ID), ProcessCpuMsOf(Server)};
}

TCpuTimes PerFrame(const TCpuTimes& Before, const TCpuTimes& After, double Frames) {
  return {(After.Thread - Before.Thread) / Frames, (After.Process - Before.Process) / Frames,
          (After.Server - Before.Server) / Frames};
}

// The canvas alone: the scene's frames on its canvas, without a window, one after the
// other, or one each Period as a window's frame clock paces them.
struct TAloneTimes {
  double FrameMs = 0, ReadMs = 0;  // a frame drawn and read back; of which the read
};

TAloneTimes CanvasAlone(int Frames, TCpuTimes& Cpu, TClock::duration Period = {}) {
  TBenchSetup Setup;
  TkoFakeHostWindow Window(*Setup.Scene);
  TqeCamera* Camera = Setup.Scene->ViewCamera();
  TqeCanvas& Canvas = *Setup.Scene->GetCanvas();
  std::vector<std::uint32_t> Pixels(static_cast<std::size_t>(Width) * Height);
  for (int I = 0; I < 5; ++I) RenderSceneFrame(*Setup.Scene, Camera, Setup.Scene->GetFillColorValue());
  const TCpuTimes CpuBefore = CpuTimes(0);
  const TClock::time_point Start = TClock::now();
  TClock::duration Drawing{}, Reading{};
  for (int I = 0; I < Frames; ++I) {
    if (Period != TClock::duration{}) std::this_thread::sleep_until(Start + I * Period);
    const TClock::time_point Began = TClock::now();
    Setup.Object->GetRotateAngle()->SetZ(static_cast<float>(I));
    RenderSceneFrame(*Setup.Scene, Camera, Setup.Scene->GetFillColorValue());
    const TClock::time_point Drawn = TClock::now();
    Canvas.ReadPixels(Pixels.data());
    const TClock::time_point Read = TClock::now();
    Drawing += Read - Began;
    Reading += Read - Drawn;
  }
  Cpu = PerFrame(CpuBefore, CpuTimes(0), Frames);
  return {Milliseconds(Drawing) / Frames, Milliseconds(Reading) / Frames};
}

struct TFrameClockTimes {
  TClock::time_point Began;
  double TotalMs = 0, RenderMs = 0, RenderMsBefore = 0;
  int Frames = 0;
  std::int64_t SceneFrames = 0;
  TTimedScene* Scene = nullptr;
};

int Run(double Seconds) {
  TkoApplication Application;
  RegisterVectorCoreClasses();
  RegisterScene3DCoreClasses();
  if (!InitializeScene3DGL()) {
    std::fprintf(stderr, "no OpenGL context\n");
    return 1;
  }
  const int Server = FindXServer();

  TBenchSetup Setup;
  TTimedScene& Scene = *Setup.Scene;
  // Each move turns the grid and asks for a frame.
  Scene.SetOnMouseMove(TkoMouseMoveEvent([&](TkoPersistent*, TkoShiftState, float X, float Y, float, float) {
    Setup.Object->GetRotateAngle()->SetZ(X * 0.5f);
    Setup.Object->GetRotateAngle()->SetX(Y * 0.05f);
  }));
  TkoForm Form;
  Form.SetBorderStyle(TkoBorderStyle::bsNone);
  Form.SetBounds(0, 0, Width, Height);
  TkoSceneControl Control(&Scene);
  Form.SetControl(&Control);
  Form.Show();
  TkoApplication::Instance()->RunUntil([&] { return Scene.GetFrameCount() > 3; }, 5000);
  TkoApplication::Instance()->RunUntil([] { return false; }, 300);

  TFrameClockTimes Times;
  Times.Scene = &Scene;
  GdkFrameClock* Clock = gdk_window_get_frame_clock(gtk_widget_get_window(Control.GetHandle()));
  const gulong Before = g_signal_connect(Clock, "before-paint", G_CALLBACK(+[](GdkFrameClock*, TFrameClockTimes* T) {
                                           T->Began = TClock::now();
                                           T->SceneFrames = T->Scene->GetFrameCount();
                                           T->RenderMsBefore = T->Scene->RenderMs;
                                         }),
                                         &Times);
  const gulong After = g_signal_connect(Clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, TFrameClockTimes* T) {
                                          if (T->Scene->GetFrameCount() == T->SceneFrames) return;
                                          T->TotalMs += Milliseconds(TClock::now() - T->Began);
                                          T->RenderMs += T->Scene->RenderMs - T->RenderMsBefore;
                                          ++T->Frames;
                                        }),
                                        &Times);

  // Rounds of the canvas alone and the window in turn, so a change of the machine's load
  // falls on both sides; the medians of the rounds are the result.
  constexpr int Rounds = 5;
  std::vector<double> Ratios, PacedRatios, Shares;
  for (int Round = 1; Round <= Rounds; ++Round) {
    TCpuTimes AloneCpu, PacedCpu;
    const TAloneTimes AloneTimes = CanvasAlone(150, AloneCpu);
    const double Alone = AloneTimes.FrameMs;
    // At the 60 frames a second the window shows under the moves: between paced frames
    // the rasterising threads sleep and the caches cool, which costs a frame more than
    // drawing frames back to back.
    const TAloneTimes PacedTimes = CanvasAlone(60, PacedCpu, std::chrono::microseconds(16667));
    const double Paced = PacedTimes.FrameMs;

    // One xdotool process streams the moves, back and forth across the window.
    const int Moves = static_cast<int>(Seconds * 1000);
    std::vector<std::string> Arguments = {"xdotool"};
    for (int I = 0; I < Moves; ++I) {
      const int X = 40 + (I * 7) % (Width - 80), Y = 40 + (I * 3) % (Height - 80);
      for (const std::string& A :
           {std::string("mousemove"), std::to_string(X), std::to_string(Y), std::string("sleep"), std::string("0.001")})
        Arguments.push_back(A);
    }
    std::vector<char*> Argv;
    for (std::string& A : Arguments) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    GPid Pid = 0;
    bool Done = false;
    if (!g_spawn_async(nullptr, Argv.data(), nullptr,
                       static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
                       &Pid, nullptr)) {
      std::fprintf(stderr, "xdotool did not start\n");
      return 1;
    }
    g_child_watch_add(
        Pid,
        [](GPid Child, gint, gpointer Flag) {
          *static_cast<bool*>(Flag) = true;
          g_spawn_close_pid(Child);
        },
        &Done);
    Times.TotalMs = Times.RenderMs = 0;
    Times.Frames = 0;
    const std::int64_t FramesBefore = Scene.GetFrameCount();
    const TCpuTimes CpuBefore = CpuTimes(Server);
    const TClock::time_point Start = TClock::now();
    TkoApplication::Instance()->RunUntil([&] { return Done; }, static_cast<int>(Seconds * 1000) + 30000);
    const double Elapsed = Milliseconds(TClock::now() - Start) / 1000;
    const std::int64_t Shown = Scene.GetFrameCount() - FramesBefore;
    const TCpuTimes WindowCpu =
        PerFrame(CpuBefore, CpuTimes(Server), static_cast<double>(std::max<std::int64_t>(Shown, 1)));
    const double WindowMs = Times.Frames ? Times.TotalMs / Times.Frames : 0;
    const double DrawnMs = Times.Frames ? Times.RenderMs / Times.Frames : 0;
    Ratios.push_back(WindowMs / Alone - 1);
    PacedRatios.push_back(WindowMs / Paced - 1);
    Shares.push_back(WindowMs - DrawnMs);

    std::printf("round %d of %d\n", Round, Rounds);
    std::printf("  canvas alone, offscreen:        %.2f ms per frame (%.0f frames/s), of which read back %.2f ms\n",
                Alone, 1000 / Alone, AloneTimes.ReadMs);
    std::printf("  canvas alone, paced at 60 Hz:   %.2f ms per frame, of which read back %.2f ms\n", Paced,
                PacedTimes.ReadMs);
    std::printf("  window, %d moves in %.1f s:  %lld frames, %.1f frames/s\n", Moves, Elapsed,
                static_cast<long long>(Shown), static_cast<double>(Shown) / Elapsed);
    std::printf("  window, one shown frame:        %.2f ms (%d frames timed), %+.0f%% over the canvas alone, %+.0f%% "
                "over the canvas alone paced\n",
                WindowMs, Times.Frames, Ratios.back() * 100, PacedRatios.back() * 100);
    std::printf("  window, of which drawn:  %.2f ms; the rest of the paint, read back and shown (%s): %.2f ms\n",
                DrawnMs,
                Control.PaintsDirectly() ? "read into shared memory, put straight into the window"
                                         : "read into the back buffer, Cairo into GTK's double buffer",
                Shares.back());
    std::printf("  processor ms per frame:         main thread %.2f alone, %.2f window (%+.0f%%); whole program %.2f "
                "alone, %.2f window; X server %s%.2f\n",
                AloneCpu.Thread, WindowCpu.Thread, (WindowCpu.Thread / AloneCpu.Thread - 1) * 100, AloneCpu.Process,
                WindowCpu.Process, Server ? "" : "(not found) ", WindowCpu.Server);
  }
  g_signal_handler_disconnect(Clock, Before);
  g_signal_handler_disconnect(Clock, After);
  const auto Median = [](std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
  };
  std::printf("median of %d rounds: a shown frame costs %+.0f%% over the canvas alone (%+.0f%% over it paced); "
              "the rest of the paint %.2f ms\n",
              Rounds, Median(Ratios) * 100, Median(PacedRatios) * 100, Median(Shares));
  return 0;
}

}  // namespace
}  // namespace ko

int main(int Argc, char** Argv) {
  const double Seconds = Argc > 1 ? std::atof(Argv[1]) : 3;
  return ko::Run(Seconds > 0 ? Seconds : 3);
}
