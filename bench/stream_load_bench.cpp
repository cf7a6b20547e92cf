// SPDX-License-Identifier: MIT
// Loads a text component stream of about 10 MB (a form of shapes: rectangles, texts and
// paths, as the designer writes them) and prints the wall time and the peak resident
// memory of the process.
//   stream_load_bench [objects|records|tree|floats] [MEGABYTES]
// objects: LoadObjectFromTextStream, the stream read into objects (the default);
// records: the text reader alone, its records handed on one at a time and dropped;
// tree:    the text reader building the whole record tree, as reading did before.
// floats:  10,000 80-bit floats near the ends of their range converted to text and back.
// Run each mode in its own process: the peak is the process's.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "vector/core/base/extended.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/core_registration.h"
#include "vector/core/objects/object.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/streams/stream_text.h"
#include "vector/host/shapes/shape_registration.h"

namespace {

using namespace ko;

// One of each kind of child, in the text the writer makes; the "Data.Path" bytes of
// the path are 20 points.
std::string ChildRecords(int I) {
  const std::string N = std::to_string(I % 997);
  std::string Path = "  object TkoPath\r\n    Position.X = " + N +
                     ".5\r\n    Position.Y = 12.0\r\n"
                     "    Width = 64.0\r\n    Height = 64.0\r\n    Data.Path = {\r\n";
  std::string Hex = "14000000";  // 20 records of 12 bytes
  for (int P = 0; P < 20; ++P) Hex += std::string(P ? "01000000" : "00000000") + "0000A0410000C842";
  for (size_t At = 0; At < Hex.size(); At += 64) Path += "      " + Hex.substr(At, 64) + "\r\n";
  Path += "    }\r\n  end\r\n";
  return "  object TkoRectangle\r\n    Position.X = " + N +
         ".25\r\n    Position.Y = 40.0\r\n"
         "    Width = 120.0\r\n    Height = 30.0\r\n    Opacity = 0.75\r\n    xRadius = 4.0\r\n"
         "    yRadius = 4.0\r\n    StrokeThickness = 2.0\r\n    Fill.Color = '#FF3366CC'\r\n  end\r\n"
         "  object TkoText\r\n    Position.X = " +
         N +
         ".0\r\n    Position.Y = 80.0\r\n    Width = 200.0\r\n"
         "    Height = 20.0\r\n    Text = 'Caption number " +
         N + "'\r\n  end\r\n" + Path;
}

std::string MakeStream(size_t Bytes) {
  std::string Text = "object TkoRectangle\r\n  Width = 800.0\r\n  Height = 600.0\r\n";
  for (int I = 0; Text.size() < Bytes; ++I) Text += ChildRecords(I);
  return Text + "end\r\n";
}

// Takes records and keeps none.
class DroppingSink : public TkoStreamSink {
 public:
  void BeginComponent(TkoStreamComponentHead&&) override { ++Components; }
  void Property(TkoStreamProperty&&) override { ++Properties; }
  void EndComponent() override {}
  size_t Components = 0, Properties = 0;
};

long PeakKilobytes() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string Mode = argc > 1 ? argv[1] : "objects";
  const double Megabytes = argc > 2 ? std::atof(argv[2]) : 10;
  RegisterVectorCoreClasses();
  RegisterShapeClasses();

  // Every property of the sample must be one the classes have: a misspelt one would be
  // skipped and make the load look cheaper than it is.
  {
    TkoReadOptions Options{.ClearNames = true, .OnError = [](const std::string& Message) -> bool {
                             std::fprintf(stderr, "sample does not read: %s\n", Message.c_str());
                             std::exit(1);
                           }};
    TkoObjectReader Reader(Options);
    Reader.CreateRootWith(
        [](const TkoStreamComponentHead& Head) { return FindClass(Head.ClassName)->Create(nullptr); });
    ReadTextComponentStream(MakeStream(1), Reader);
    TkoPersistent::Free(Reader.Root());
  }

  if (Mode == "floats") {
    // Ten thousand values near the ends of the extended range, each to text and back.
    std::vector<TkoExtended> Values;
    for (uint64_t I = 0; I < 10000; ++I) {
      const uint64_t Mantissa = (I * 0x9E3779B97F4A7C15u) | 1;
      const auto Exponent = static_cast<uint16_t>(I % 2 ? I % 5 : 0x7FFE - I % 5);
      Values.push_back(
          TkoExtended::FromParts(I % 3 == 0, Exponent, Exponent == 0 ? Mantissa >> 1 : Mantissa | (uint64_t{1} << 63)));
    }
    const auto Start = std::chrono::steady_clock::now();
    std::vector<std::string> Texts;
    for (const TkoExtended& V : Values) Texts.push_back(ExtendedToText(V));
    const auto Middle = std::chrono::steady_clock::now();
    size_t Same = 0;
    for (size_t I = 0; I < Texts.size(); ++I) {
      TkoExtended Back;
      Same += TextToExtended(Texts[I], Back) && Back == Values[I];
    }
    const auto End = std::chrono::steady_clock::now();
    std::printf("10000 extreme floats: to text %.3f s, back %.3f s, %zu read back the same\n",
                std::chrono::duration<double>(Middle - Start).count(),
                std::chrono::duration<double>(End - Middle).count(), Same);
    return 0;
  }

  const std::string Text = MakeStream(static_cast<size_t>(Megabytes * 1024 * 1024));
  const long Before = PeakKilobytes();
  const auto Start = std::chrono::steady_clock::now();
  std::string What;
  TkoObject* Root = nullptr;
  if (Mode == "objects") {
    std::istringstream Stream(Text);
    Root = LoadObjectFromTextStream(nullptr, Stream);
    if (!Root) {
      std::fprintf(stderr, "the stream did not load\n");
      return 1;
    }
    What = std::to_string(Root->GetChildrenCount()) + " children";
  } else if (Mode == "records") {
    DroppingSink Sink;
    ReadTextComponentStream(Text, Sink);
    What = std::to_string(Sink.Components) + " components, " + std::to_string(Sink.Properties) + " properties";
  } else if (Mode == "tree") {
    const TkoStreamComponent Tree = ReadTextComponentStream(Text);
    What = std::to_string(Tree.Children.size()) + " children";
  } else {
    std::fprintf(stderr, "usage: stream_load_bench [objects|records|tree|floats] [MEGABYTES]\n");
    return 2;
  }
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  std::printf("load %-8s %6.2f MB  %7.3f s  peak %6ld MB (%ld MB before)  %s\n", Mode.c_str(),
              static_cast<double>(Text.size()) / (1 << 20), Seconds, PeakKilobytes() / 1024, Before / 1024,
              What.c_str());
  if (Root) {
    const auto FreeStart = std::chrono::steady_clock::now();
    TkoPersistent::Free(Root);
    std::printf("free %.3f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - FreeStart).count());
  }
  return 0;
}
