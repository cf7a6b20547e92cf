// SPDX-License-Identifier: MIT
// The picture list's thumbnail loading at scale (a plain program, run by hand):
//   picture_list_bench make FOLDER COUNT
//     writes COUNT photograph-like 4000 x 3000 JPEGs (photo-NNN.jpg) into FOLDER, keeping
//     those already there.
//   picture_list_bench load FOLDER [WORKERS] [SIZE] [idle|normal]
//     lists FOLDER's pictures as the picture list's AddFolder does and asks the thumbnail
//     loader for each at SIZE x SIZE (default 192) with WORKERS workers (default: the
//     loader's own count), on GLib's main loop as the program runs it; prints the wall time
//     until every thumbnail was handed back on this thread, the processor time of the
//     process, and its peak resident memory. Saves the first thumbnail as FOLDER/../first.png.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/glib_event_loop.h"
#include "vector/controls/lists/picture_files.h"
#include "vector/controls/lists/thumbnail_loader.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_codec.h"
#include "vector/host/shapes/image_shape.h"

namespace {

using namespace ko;

constexpr int PhotoWidth = 4000, PhotoHeight = 3000;

// Smooth random values on a 256 x 256 torus, read bilinearly: the base of the texture.
class TValueNoise {
 public:
  // Fills all 65,536 lattice values from a generator seeded with Seed, keeping the low 16 bits
  // scaled to 0..1, so the same seed always gives the same table.
  explicit TValueNoise(std::uint32_t Seed) {
    std::mt19937 Random(Seed);
    for (float& V : Values_) V = static_cast<float>(Random() & 0xFFFF) / 65535.0f;
  }
  // Blends the four lattice values around (X, Y) by their fractional distances; the & 255 wraps
  // both ways, so -1 reads column 255. For example, At(1.25, 0) gives 0.75 of Values_[1] plus 0.25
  // of Values_[2].
  float At(float X, float Y) const {
    const float FX = std::floor(X), FY = std::floor(Y);
    const float TX = X - FX, TY = Y - FY;
    const int X0 = static_cast<int>(FX) & 255, Y0 = static_cast<int>(FY) & 255;
    const int X1 = (X0 + 1) & 255, Y1 = (Y0 + 1) & 255;
    const float Top = Values_[Y0 * 256 + X0] * (1 - TX) + Values_[Y0 * 256 + X1] * TX;
    const float Bottom = Values_[Y1 * 256 + X0] * (1 - TX) + Values_[Y1 * 256 + X1] * TX;
    return Top * (1 - TY) + Bottom * TY;
  }
  // Four octaves, 0..1.
  float Fractal(float X, float Y) const {
    // The weights add up to 1 and each At is within 0..1, so the sum stays within 0..1.
    return 0.5f * At(X, Y) + 0.25f * At(X * 2.1f, Y * 2.1f) + 0.15f * At(X * 4.3f, Y * 4.3f) +
           0.1f * At(X * 8.7f, Y * 8.7f);
  }

 private:
  // The table is held inline, so each instance takes 256 KiB wherever it lives, here on the
  // painting thread's stack.
  float Values_[256 * 256];
};

// Clamps before narrowing, so 300.7 gives 255, -4 gives 0 and 127.9 truncates to 127.
std::uint8_t Channel(float V) { return static_cast<std::uint8_t>(std::clamp(V, 0.0f, 255.0f)); }

// A landscape: a sky with clouds over hills with grass, a few trees and rocks, and sensor
// grain, so that the JPEG carries fine detail everywhere as a photograph does.
void PaintPhoto(TkoBitmap& Photo, std::uint32_t Seed) {
  // Every value below is drawn from Random in a fixed order, so a seed always reproduces its
  // picture; reordering the draws changes every picture.
  std::mt19937 Random(Seed);
  std::uniform_real_distribution<float> Unit(0.0f, 1.0f);
  const TValueNoise Noise(Seed);
  // The horizon falls between rows 1200 and 1800.
  const float Horizon = PhotoHeight * (0.4f + 0.2f * Unit(Random));
  const float HillPhase = Unit(Random) * 6.3f, HillScale = 150 + 250 * Unit(Random);
  const float SkyR = 60 + 60 * Unit(Random), SkyG = 110 + 60 * Unit(Random), SkyB = 190 + 50 * Unit(Random);
  const float GrassR = 50 + 60 * Unit(Random), GrassG = 90 + 60 * Unit(Random), GrassB = 30 + 30 * Unit(Random);
  struct TBlob {
    float X, Y, RX, RY, R, G, B;
  };
  std::vector<TBlob> Blobs;
  for (int I = 0; I < 12; ++I)
    Blobs.push_back({Unit(Random) * PhotoWidth, Horizon + Unit(Random) * (PhotoHeight - Horizon) * 0.8f,
                     80 + 300 * Unit(Random), 80 + 300 * Unit(Random), 40 + 120 * Unit(Random), 40 + 100 * Unit(Random),
                     20 + 80 * Unit(Random)});
  // The grain has its own 32-bit state, stepped once per pixel, so it needs no draws from Random.
  std::uint32_t Grain = Seed * 2654435761u + 1;
  for (int Y = 0; Y < PhotoHeight; ++Y) {
    std::uint32_t* Row = Photo.GetScanline(Y);
    for (int X = 0; X < PhotoWidth; ++X) {
      const float FX = static_cast<float>(X), FY = static_cast<float>(Y);
      // The ground line for each column is the horizon, plus a sine hill of amplitude 75..200 with
      // a period of about 4400 pixels, plus up to 60 pixels of noise read along one fixed noise
      // row.
      const float Ground =
          Horizon + HillScale * std::sin(FX / 700.0f + HillPhase) * 0.5f + 60 * Noise.At(FX / 300.0f, 7.5f);
      float R, G, B;
      if (FY < Ground) {
        // Depth runs from 0 at the top to nearly 1 at the ground, brightening the sky toward it.
        // Only fractal values above 0.45 make cloud: 0.65 gives 0.5, which adds 127.5 to each
        // channel.
        const float Depth = FY / Ground;
        const float Cloud = std::max(0.0f, Noise.Fractal(FX / 400.0f, FY / 250.0f) - 0.45f) * 2.5f;
        R = SkyR + 60 * Depth + 255 * Cloud;
        G = SkyG + 50 * Depth + 255 * Cloud;
        B = SkyB + 30 * Depth + 255 * Cloud;
      } else {
        const float Texture = Noise.Fractal(FX / 60.0f, FY / 20.0f);
        const float Fine = Noise.At(FX / 3.0f, FY / 2.0f);
        // Light runs from 0.6 just below the ground to nearly 1.1 at the bottom row; the + 1 keeps
        // the divisor above zero.
        const float Light = 0.6f + 0.5f * (FY - Ground) / (PhotoHeight - Ground + 1);
        R = (GrassR + 90 * Texture + 40 * Fine) * Light;
        G = (GrassG + 110 * Texture + 50 * Fine) * Light;
        B = (GrassB + 50 * Texture + 20 * Fine) * Light;
        // Each blob is an ellipse whose edge wobbles by up to 15% with the noise. A later blob
        // overwrites an earlier one, so the last blob that covers a pixel sets its colour.
        for (const TBlob& Blob : Blobs) {
          const float DX = (FX - Blob.X) / Blob.RX, DY = (FY - Blob.Y) / Blob.RY;
          if (DX * DX + DY * DY < 1 + 0.3f * (Noise.At(FX / 25.0f, FY / 25.0f) - 0.5f)) {
            const float Bark = Noise.Fractal(FX / 8.0f, FY / 8.0f);
            R = Blob.R * (0.5f + Bark);
            G = Blob.G * (0.5f + Bark);
            B = Blob.B * (0.5f + Bark);
          }
        }
      }
      // The unsigned arithmetic wraps modulo 2^32. The top four bits, 0..15, minus 7.5 give an
      // offset of -7.5..7.5, added equally to all three channels.
      Grain = Grain * 1664525u + 1013904223u;
      const float Noise8 = static_cast<float>(Grain >> 28) - 7.5f;
      // Opaque pixels, with red in bits 16-23, green in 8-15 and blue in 0-7.
      Row[X] = 0xFF000000u | (std::uint32_t{Channel(R + Noise8)} << 16) | (std::uint32_t{Channel(G + Noise8)} << 8) |
               Channel(B + Noise8);
    }
  }
}

// Only indices without a file yet are painted, so a rerun finishes an interrupted one. Returns 1
// if any save failed.
int Make(const std::string& Folder, int Count) {
  std::filesystem::create_directories(Folder);
  std::vector<int> Missing;
  for (int I = 0; I < Count; ++I) {
    char Name[32];
    std::snprintf(Name, sizeof Name, "/photo-%03d.jpg", I);
    if (!std::filesystem::exists(Folder + Name)) Missing.push_back(I);
  }
  std::printf("making %zu of %d pictures in %s ...\n", Missing.size(), Count, Folder.c_str());
  // Each thread takes the next index atomically, so each missing picture is painted by exactly one
  // thread.
  std::atomic<size_t> Next = 0;
  std::atomic<bool> Failed = false;
  std::vector<std::thread> Threads;
  // Uses half the hardware threads, or one when that count is 0 or 1. Each thread holds one 48 MB
  // bitmap at a time.
  for (unsigned T = 0; T < std::max(1u, std::thread::hardware_concurrency() / 2); ++T)
    Threads.emplace_back([&] {
      for (size_t I; (I = Next++) < Missing.size();) {
        char Name[32];
        std::snprintf(Name, sizeof Name, "/photo-%03d.jpg", Missing[I]);
        TkoBitmap Photo(PhotoWidth, PhotoHeight);
        // The seed depends only on the index, so photo-000.jpg, with seed 1, comes out the same
        // each time it is made.
        PaintPhoto(Photo, static_cast<std::uint32_t>(Missing[I]) + 1);
        TkoImageCodec Codec;
        if (!Codec.SaveToFile(Folder + Name, Photo, "quality=90")) {
          std::fprintf(stderr, "%s: %s\n", Name, Codec.GetLastError().c_str());
          Failed = true;
        }
      }
    });
  // The workers capture Missing, Next and Failed by reference, so all of them must be joined
  // before those go out of scope or Failed is read.
  for (std::thread& Thread : Threads) Thread.join();
  return Failed ? 1 : 0;
}

// Adds user and system time of all the process's threads. The microsecond parts are summed before
// dividing, so a sum above one million still counts correctly.
double ProcessorSeconds() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
         static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}

// ru_maxrss is the peak over the process's whole life, so it never drops between two reads.
long PeakResidentKiB() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_maxrss;
}

int Load(const std::string& Folder, int Workers, int Size, TkoWorkerPriority Priority) {
  RegisterImageCodec();
  // Installed as the program's event loop, so the loader's results are handed back on this thread
  // while RunUntil runs.
  TkoGlibEventLoop Loop;
  SetEventLoop(&Loop);
  const long BaselineKiB = PeakResidentKiB();
  const double StartCpu = ProcessorSeconds();
  const auto Start = std::chrono::steady_clock::now();

  // These counters are changed only by the callback, on this thread.
  int HandedBack = 0, Failed = 0;
  // Declared outside the block, so the images outlive the loader and the first bitmap can still be
  // read after it is gone.
  std::vector<TkoOwned<TkoImage>> Images;
  {
    TkoThumbnailLoader Loader(Workers, Priority);
    Loader.SetOnThumbnail(TkoThumbnailEvent([&](TkoImage*, const TkoThumbnailResult& Result) {
      ++HandedBack;
      if (!Result.Ok()) {
        ++Failed;
        std::fprintf(stderr, "%s: %s\n", Result.FileName.c_str(), Result.Error.c_str());
      }
    }));
    for (const std::string& File : TkoPictureFileTypes().ListFolder(Folder)) {
      Images.emplace_back(new TkoImage(nullptr));
      Images.back()->SetSizeNoUpdate(static_cast<float>(Size), static_cast<float>(Size));
      Loader.Request(*Images.back(), File);
    }
    const int Wanted = static_cast<int>(Images.size());
    // Gives up after ten minutes. With an empty folder, Wanted is 0 and the condition already
    // holds.
    if (!Loop.RunUntil([&] { return HandedBack == Wanted; }, 600000)) {
      std::fprintf(stderr, "only %d of %d thumbnails came back\n", HandedBack, Wanted);
      return 1;
    }
    // Measured from before the listing, so the wall time includes listing and requesting, not just
    // decoding.
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    std::printf(
        "%d thumbnails of at most %d x %d, %d workers (%s): %.3f s wall, %.2f s processor, "
        "peak %.1f MiB (%.1f MiB before), %d failed\n",
        Wanted, Size, Size, Loader.GetWorkers(), Priority == TkoWorkerPriority::muWorkerIdle ? "idle" : "normal",
        Seconds, ProcessorSeconds() - StartCpu, PeakResidentKiB() / 1024.0, BaselineKiB / 1024.0, Failed);
  }
  // Saved beside the folder only when at least one picture was listed.
  if (!Images.empty())
    Images.front()->GetBitmap()->SaveToFile((std::filesystem::path(Folder).parent_path() / "first.png").string());
  SetEventLoop(nullptr);
  return Failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string Mode = argc > 1 ? argv[1] : "";
  if (Mode == "make" && argc == 4) return Make(argv[2], std::atoi(argv[3]));
  if (Mode == "load" && argc >= 3 && argc <= 6) {
    // atoi returns 0 for text that is not a number, the same as when WORKERS is left out.
    const int Workers = argc > 3 ? std::atoi(argv[3]) : 0;
    const int Size = argc > 4 ? std::atoi(argv[4]) : 192;
    const std::string Priority = argc > 5 ? argv[5] : "idle";
    // SIZE and the priority are checked here; WORKERS is passed on as given.
    if (Size <= 0 || (Priority != "idle" && Priority != "normal")) {
      std::fprintf(stderr, "SIZE must be above 0 and the priority idle or normal\n");
      return 2;
    }
    // Exit code 2 means bad arguments; 1 means a failed or missing thumbnail.
    return Load(argv[2], Workers, Size,
                Priority == "idle" ? TkoWorkerPriority::muWorkerIdle : TkoWorkerPriority::muWorkerNormal);
  }
  std::fprintf(stderr,
               "usage: picture_list_bench make FOLDER COUNT\n"
               "       picture_list_bench load FOLDER [WORKERS] [SIZE] [idle|normal]\n");
  return 2;
}
