// SPDX-License-Identifier: MIT
// Runs a fuzz target once over each file named on the command line (folders are
// walked), so the fixtures replay through it in every build, without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace {
void RunFile(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
}
}  // namespace

int main(int argc, char** argv) {
  int Count = 0;
  for (int I = 1; I < argc; ++I) {
    const std::filesystem::path Path(argv[I]);
    if (std::filesystem::is_directory(Path)) {
      for (const auto& Entry : std::filesystem::recursive_directory_iterator(Path))
        if (Entry.is_regular_file()) RunFile(Entry.path()), ++Count;
    } else {
      RunFile(Path), ++Count;
    }
  }
  std::printf("replayed %d inputs\n", Count);
  return Count > 0 ? 0 : 1;
}
