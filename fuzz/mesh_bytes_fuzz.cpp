// SPDX-License-Identifier: MIT
// "Mesh" values from outside: damaged counts and indices are refused with EStreamError,
// never read or written out of bounds.
#include <cstdint>
#include <string_view>

#include "scene3d/core/values/qe_mesh.h"
#include "vector/core/streams/stream_value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  ko::TqeMeshData Mesh;
  try {
    Mesh.ReadMeshBytes(std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const ko::EStreamError&) {
    return 0;
  }
  // What was accepted writes back byte for byte.
  if (Mesh.WriteMeshBytes() != std::string_view(reinterpret_cast<const char*>(Data), Size)) __builtin_trap();
  Mesh.CalcNormals();
  return 0;
}
