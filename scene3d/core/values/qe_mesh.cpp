// SPDX-License-Identifier: MIT
#include "scene3d/core/values/qe_mesh.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "vector/core/base/errors.h"
#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"
#include "vector/core/streams/filer.h"
#include "vector/core/streams/stream_value.h"

namespace ko {

// The four text forms are editing views only and are never streamed; the mesh itself travels in
// the binary "Mesh" property defined below.
const TkoClassInfo TqeMeshData::ClassInfo = DefineClass<TqeMeshData, TkoPersistent>(
    "TqeMeshData",
    {
        NotStored(StringProp("Normals", &TqeMeshData::GetNormals, &TqeMeshData::SetNormals)),
        NotStored(StringProp("Points", &TqeMeshData::GetPoints, &TqeMeshData::SetPoints)),
        NotStored(StringProp("TexCoordinates", &TqeMeshData::GetTexCoordinates, &TqeMeshData::SetTexCoordinates)),
        NotStored(StringProp("TriangleIndices", &TqeMeshData::GetTriangleIndices, &TqeMeshData::SetTriangleIndices)),
    });

void TqeMeshData::DefineProperties(TkoFiler& Filer) {
  // The last argument decides whether "Mesh" is written, so a mesh with indices but no vertices
  // writes nothing at all.
  Filer.DefineBinaryProperty(
      "Mesh", [this](std::string_view Bytes) { ReadMeshBytes(Bytes); }, [this] { return WriteMeshBytes(); },
      !Vertices.empty());
}

void TqeMeshData::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TqeMeshData*>(&Source);
  if (!Other) return TkoPersistent::Assign(Source);
  // Assigning a mesh to itself skips the copy but still fires OnChange.
  if (Other != this) {
    Vertices = Other->Vertices;
    Indices = Other->Indices;
  }
  OnChange(this);
}

// --- the binary form ---

namespace {

// The vertex and index arrays are copied byte for byte in both directions, so this build check
// keeps the stream form little-endian.
static_assert(std::endian::native == std::endian::little, "the mesh bytes are stored as they lie in memory");

void AppendInt32(std::string& Out, std::int32_t Value) {
  char Bytes[4];
  std::memcpy(Bytes, &Value, 4);
  Out.append(Bytes, 4);
}

[[noreturn]] void Damaged(const std::string& Why) {
  throw EStreamError(TkoStreamErrorCode::BadValue, "Damaged \"Mesh\" data: " + Why, -1, 0);
}

}  // namespace

std::string TqeMeshData::WriteMeshBytes() const {
  std::string Out;
  // Worked size: 2 vertices and 3 indices give 4 + 2*32 + 4 + 3*2 = 78 bytes; the 8 covers the two
  // counts.
  Out.reserve(8 + Vertices.size() * sizeof(TqeTexVertexNormal) + Indices.size() * 2);
  AppendInt32(Out, static_cast<std::int32_t>(Vertices.size()));
  Out.append(reinterpret_cast<const char*>(Vertices.data()), Vertices.size() * sizeof(TqeTexVertexNormal));
  AppendInt32(Out, static_cast<std::int32_t>(Indices.size()));
  Out.append(reinterpret_cast<const char*>(Indices.data()), Indices.size() * sizeof(std::uint16_t));
  return Out;
}

// Everything is read into local arrays and checked before the members are replaced, so any Damaged
// throw leaves Vertices and Indices untouched.
void TqeMeshData::ReadMeshBytes(std::string_view Bytes) {
  std::size_t Pos = 0;
  const auto ReadCount = [&](std::size_t ItemSize, const char* What) {
    // Pos never passes Bytes.size(), so this subtraction cannot wrap; fewer than 4 bytes left
    // means the count itself is missing.
    if (Bytes.size() - Pos < 4) Damaged(std::string("no ") + What + " count");
    std::int32_t Count;
    std::memcpy(&Count, Bytes.data() + Pos, 4);
    Pos += 4;
    if (Count < 0) Damaged(std::string("negative ") + What + " count");
    // The product is taken in 64 bits so a huge count cannot overflow before the comparison.
    // Example: 10 bytes holding a vertex count of 1 leave 6 bytes, short of 32, so the read fails
    // here.
    if (static_cast<std::uint64_t>(Count) * ItemSize > Bytes.size() - Pos)
      Damaged(std::string(What) + " count beyond the data");
    return static_cast<std::size_t>(Count);
  };
  std::vector<TqeTexVertexNormal> NewVertices(ReadCount(sizeof(TqeTexVertexNormal), "vertex"));
  if (!NewVertices.empty())  // memcpy takes no null pointer, even for no bytes
    std::memcpy(NewVertices.data(), Bytes.data() + Pos, NewVertices.size() * sizeof(TqeTexVertexNormal));
  Pos += NewVertices.size() * sizeof(TqeTexVertexNormal);
  std::vector<std::uint16_t> NewIndices(ReadCount(sizeof(std::uint16_t), "index"));
  if (!NewIndices.empty())
    std::memcpy(NewIndices.data(), Bytes.data() + Pos, NewIndices.size() * sizeof(std::uint16_t));
  Pos += NewIndices.size() * sizeof(std::uint16_t);
  // Trailing bytes are refused, so the two counts must account for the data exactly.
  if (Pos != Bytes.size()) Damaged("data after the indices");
  // An index equal to the vertex count or above is refused. For example, with 3 vertices, index 3
  // fails.
  for (std::uint16_t I : NewIndices)
    if (I >= NewVertices.size()) Damaged("index " + std::to_string(I) + " names no vertex");
  Vertices = std::move(NewVertices);
  Indices = std::move(NewIndices);
}

// --- the text forms ---

namespace {

void AppendNumbers(std::string& Out, std::initializer_list<float> Values) {
  for (float V : Values) {
    Out += qeFloatToDotText(V);
    Out += ' ';
  }
  // The extra blank ends each element, giving "1 2 3  " for one point.
  Out += ' ';
}

// A whole number, decimal or "$" hexadecimal, kept to its low 16 bits.
bool ReadIndex(std::string_view Text, std::uint16_t& Value) {
  const bool Hex = Text.starts_with('$');
  if (Hex) Text.remove_prefix(1);
  const bool Negative = !Hex && Text.starts_with('-');
  if (Negative) Text.remove_prefix(1);
  std::uint64_t Number = 0;
  const auto [Ptr, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Number, Hex ? 16 : 10);
  if (Text.empty() || Error != std::errc() || Ptr != Text.data() + Text.size()) return false;
  Value = static_cast<std::uint16_t>(Negative ? 0 - Number : Number);
  return true;
}

// Reads Text element by element (Count values each) and calls Store(element, k, token)
// for each token; a token Store refuses ends that element. Returns the element count.
template <class F>
std::size_t ReadElements(const std::string& Text, std::u16string_view Separators, int Count, F&& Store) {
  const std::u16string Wide = Utf8ToWide(Text);
  const int Length = static_cast<int>(Wide.size());
  // Positions are 1-based here, as GetWideToken takes them, hence the I - 1. The loop stops once
  // only separators remain, so trailing blanks start no empty element.
  const auto OnlySeparatorsFrom = [&](int Position) {
    for (int I = Position; I <= Length; ++I)
      if (Separators.find(Wide[static_cast<std::size_t>(I - 1)]) == std::u16string_view::npos) return false;
    return true;
  };
  int Position = 1;
  std::size_t Elements = 0;
  while (Position <= Length && !OnlySeparatorsFrom(Position)) {
    ++Elements;
    // A refused token ends the inner loop, and the next token then begins the next element rather
    // than retrying the same field.
    for (int K = 0; K < Count && Position <= Length; ++K)
      if (!Store(Elements - 1, K, WideToUtf8(GetWideToken(Position, Wide, Separators)))) break;
  }
  return Elements;
}

template <class T, class F>
void ReadArray(std::vector<T>& Array, const std::string& Text, std::u16string_view Separators, int Count, F&& Store) {
  const std::size_t Elements =
      ReadElements(Text, Separators, Count, [&](std::size_t Index, int K, const std::string& Token) {
        // New elements are appended as tokens arrive. Elements that already exist keep the fields
        // this text does not set: SetPoints on 4 vertices with "1 2 3  4 5 6" leaves 2 vertices
        // whose normals and texture coordinates are unchanged.
        if (Array.size() <= Index) Array.resize(Index + 1);
        return Store(Array[Index], K, Token);
      });
  // This shrinks the array to the number of elements read, dropping any extra old ones.
  Array.resize(Elements);
}

bool StoreFloat(float& Field, const std::string& Token) {
  try {
    // A failed conversion throws before the assignment, so the field keeps its old value.
    Field = qeDotTextToFloat(Token);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

}  // namespace

std::string TqeMeshData::GetPoints() const {
  std::string Out;
  for (const auto& V : Vertices) AppendNumbers(Out, {V.X, V.Y, V.Z});
  return Out;
}

std::string TqeMeshData::GetNormals() const {
  std::string Out;
  for (const auto& V : Vertices) AppendNumbers(Out, {V.NX, V.NY, V.NZ});
  return Out;
}

std::string TqeMeshData::GetTexCoordinates() const {
  std::string Out;
  for (const auto& V : Vertices) AppendNumbers(Out, {V.U, V.V});
  return Out;
}

std::string TqeMeshData::GetTriangleIndices() const {
  std::string Out;
  for (std::size_t I = 0; I < Indices.size(); ++I) {
    Out += std::to_string(Indices[I]);
    Out += ' ';
    // For six indices this gives "0 1 2  3 4 5  ".
    if (I % 3 == 2) Out += ' ';
  }
  return Out;
}

void TqeMeshData::SetPoints(const std::string& Text) {
  ReadArray(Vertices, Text, u" ,", 3, [](TqeTexVertexNormal& V, int K, const std::string& Token) {
    return StoreFloat(K == 0 ? V.X : K == 1 ? V.Y : V.Z, Token);
  });
  OnChange(this);
}

void TqeMeshData::SetNormals(const std::string& Text) {
  ReadArray(Vertices, Text, u" ,", 3, [](TqeTexVertexNormal& V, int K, const std::string& Token) {
    return StoreFloat(K == 0 ? V.NX : K == 1 ? V.NY : V.NZ, Token);
  });
  OnChange(this);
}

void TqeMeshData::SetTexCoordinates(const std::string& Text) {
  ReadArray(Vertices, Text, u" ,", 2, [](TqeTexVertexNormal& V, int K, const std::string& Token) {
    return StoreFloat(K == 0 ? V.U : V.V, Token);
  });
  OnChange(this);
}

void TqeMeshData::SetTriangleIndices(const std::string& Text) {
  // Only blanks separate indices, unlike the commas also accepted for the vertex forms.
  ReadArray(Indices, Text, u" ", 1,
            [](std::uint16_t& I, int, const std::string& Token) { return ReadIndex(Token, I); });
  OnChange(this);
}

bool TqeMeshData::IndicesInRange() const {
  // An empty index list counts as in range.
  return std::all_of(Indices.begin(), Indices.end(), [&](std::uint16_t I) { return I < Vertices.size(); });
}

namespace {

template <class TIndex>
void SumTriangleNormals(std::vector<TqeTexVertexNormal>& Vertices, std::span<const TIndex> Indices) {
  const auto Valid = [&](TIndex I) { return I < Vertices.size(); };
  // Only vertices named by a valid index are zeroed first. Vertices no triangle uses keep their
  // old normals.
  for (TIndex I : Indices)
    if (Valid(I)) Vertices[I].NX = Vertices[I].NY = Vertices[I].NZ = 0;
  const auto P = [&](TIndex I) { return TqeVector{Vertices[I].X, Vertices[I].Y, Vertices[I].Z, 1}; };
  // A trailing partial triangle is ignored: 7 indices give 2 triangles.
  for (std::size_t T = 0; T + 2 < Indices.size(); T += 3) {
    const TIndex I0 = Indices[T], I1 = Indices[T + 1], I2 = Indices[T + 2];
    // A triangle with any index past the vertices contributes nothing, and its valid corners keep
    // only the sums from other triangles.
    if (!Valid(I0) || !Valid(I1) || !Valid(I2)) continue;
    // The corners are passed in reverse order, last index first.
    const TqeVector N = qeTriangleNormal(P(I2), P(I1), P(I0));
    // A vertex shared by two triangles gets the sum of both unit normals, so its length can reach
    // 2.
    for (TIndex I : {I0, I1, I2}) {
      Vertices[I].NX += N.X;
      Vertices[I].NY += N.Y;
      Vertices[I].NZ += N.Z;
    }
  }
}

}  // namespace

void TqeMeshData::CalcNormals() { SumTriangleNormals<std::uint16_t>(Vertices, Indices); }

void TqeMeshData::CalcNormals(std::span<const std::uint32_t> TriangleIndices) {
  // The uint32 indices are checked against the vertex count like the 16-bit ones, so values past
  // 65535 are skipped rather than wrapped.
  SumTriangleNormals<std::uint32_t>(Vertices, TriangleIndices);
}

}  // namespace ko
