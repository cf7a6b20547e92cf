// SPDX-License-Identifier: MIT
#include "scene3d/core/canvas/qe_extrusion.h"

#include <algorithm>
#include <cmath>

#include "scene3d/core/values/qe_mesh.h"

namespace ko {

namespace {

// To the nearest whole number, halves to even.
double Nearest(double Value) { return std::nearbyint(Value); }

// Only position and colour are set; BuildCover and BuildWalls fill normals and texture coordinates
// themselves.
TqeColorTexVertexNormal MakeVertex(const TqeVector& P, TqeColor Color) {
  TqeColorTexVertexNormal V;
  V.X = P.X;
  V.Y = P.Y;
  V.Z = P.Z;
  V.Color = Color;
  return V;
}

}  // namespace

// Keeps the polygon by address, so it must live through the later BuildFan, BuildCover and
// BuildWalls calls.
bool TqeExtrusion::Prepare(const TqeVector& Center, const TqeVector& Size, const TkoRect& Bounds,
                           const TkoPolygon& Polygon, bool ScreenPlacement, TqeColor Color) {
  Polygon_ = &Polygon;
  Center_ = Center;
  Size_ = Size;
  Screen_ = ScreenPlacement;
  Color_ = Color;
  // Inverted extremes: the first real point sets both corners; with no real point Max stays below
  // Min and the final test fails.
  Min_ = {65535, 65535};
  Max_ = {-65535, -65535};
  if (Polygon.empty()) return false;
  for (const TkoPoint& P : Polygon) {
    if (IsFigureSeparator(P)) continue;
    Min_ = {std::min(Min_.X, P.X), std::min(Min_.Y, P.Y)};
    Max_ = {std::max(Max_.X, P.X), std::max(Max_.Y, P.Y)};
  }
  // Non-empty bounds widen the box, so a shape keeps its place within them: a square from 10 to 20
  // in bounds 0 to 40 normalises to 0.25 to 0.5.
  if (!IsEmptyRect(Bounds)) {
    Min_ = {std::min(Min_.X, Bounds.Left), std::min(Min_.Y, Bounds.Top)};
    Max_ = {std::max(Max_.X, Bounds.Right), std::max(Max_.Y, Bounds.Bottom)};
  }
  // An outline of no width or height has no normalised form; it draws nothing. The
  // comparison also refuses NaN and a box that stayed empty (separators only).
  return Max_.X - Min_.X > 0 && Max_.Y - Min_.Y > 0;
}

TkoPoint TqeExtrusion::Normalize(const TkoPoint& P) const {
  // Maps the box onto 0 to 1 on each axis, e.g. X 15 in a box 10 to 20 gives 0.5.
  return {(P.X - Min_.X) / std::fabs(Max_.X - Min_.X), (P.Y - Min_.Y) / std::fabs(Max_.Y - Min_.Y)};
}

TqeVector TqeExtrusion::Place(float X, float Y, float Z) const {
  const double Left = static_cast<double>(Center_.X) - Size_.X / 2.0;
  // Z 0 gives the back at Center.Z - Size.Z/2, Z 1 the front at Center.Z + Size.Z/2.
  const double Z3 = static_cast<double>(Center_.Z) - Size_.Z / 2.0 + static_cast<double>(Size_.Z) * Z;
  // Screen placement rounds each offset to whole pixels and adds 0.5, Y downwards from Top: Size.X
  // 10 at X 0.25 gives 2.5, rounded to 2, landing at Left + 2.5. Otherwise Y runs upwards from the
  // top edge.
  if (Screen_) {
    const double Top = static_cast<double>(Center_.Y) - Size_.Y / 2.0;
    return {static_cast<float>(Left + Nearest(static_cast<double>(Size_.X) * X) + 0.5),
            static_cast<float>(Top + Nearest(static_cast<double>(Size_.Y) * Y) + 0.5), static_cast<float>(Z3), 1};
  }
  return {static_cast<float>(Left + static_cast<double>(Size_.X) * X),
          static_cast<float>(static_cast<double>(Center_.Y) + Size_.Y / 2.0 - static_cast<double>(Size_.Y) * Y),
          static_cast<float>(Z3), 1};
}

// Splits a 32-bit triangle list into batches kept within qeMaxDrawVertices and qeMaxDrawIndices so
// 16-bit indices suffice, reusing entries Batches already holds.
void qeSplitTriangles(const std::vector<TqeColorTexVertexNormal>& Vertices, const std::vector<std::uint32_t>& Indices,
                      std::vector<TqeDrawBatch>& Batches) {
  std::size_t Used = 0;
  // Where each vertex went in the batch being built: (batch number + 1, its index there).
  std::vector<std::pair<std::uint32_t, std::uint16_t>> Placed(Vertices.size());
  TqeDrawBatch* Batch = nullptr;
  // Indices left over after the last whole triangle are ignored.
  for (std::size_t T = 0; T + 2 < Indices.size(); T += 3) {
    const auto Number = static_cast<std::uint32_t>(Used);
    std::size_t New = 0;
    for (std::size_t K = 0; K < 3; ++K)
      if (Batch == nullptr || Placed[Indices[T + K]].first != Number) ++New;
    // A triangle that would pass either limit opens a new batch, so no triangle is split; a reused
    // entry is emptied first.
    if (Batch == nullptr || Batch->Vertices.size() + New > qeMaxDrawVertices ||
        Batch->Indices.size() + 3 > qeMaxDrawIndices) {
      if (Batches.size() <= Used) Batches.emplace_back();
      Batch = &Batches[Used++];
      Batch->Vertices.clear();
      Batch->Indices.clear();
    }
    const auto Current = static_cast<std::uint32_t>(Used);
    for (std::size_t K = 0; K < 3; ++K) {
      auto& [InBatch, Local] = Placed[Indices[T + K]];
      // Vertices placed in an earlier batch are copied into this one again.
      if (InBatch != Current) {
        InBatch = Current;
        Local = static_cast<std::uint16_t>(Batch->Vertices.size());
        Batch->Vertices.push_back(Vertices[Indices[T + K]]);
      }
      Batch->Indices.push_back(Local);
    }
  }
  // Drops entries left from a longer earlier call; with no triangle Batches ends empty.
  Batches.resize(Used);
}

void TqeExtrusion::BuildFan(bool Front, std::vector<TqeDrawBatch>& Batches) const {
  const TkoPolygon& Polygon = *Polygon_;
  const std::size_t L = Polygon.size();
  const float Z = Front ? 1.f : 0.f;
  std::vector<TqeColorTexVertexNormal> Vertices;
  Vertices.reserve(L);
  for (const TkoPoint& P : Polygon) {
    if (IsFigureSeparator(P)) {
      // Separators get a placeholder, so vertex indices match polygon indices.
      Vertices.emplace_back();
      continue;
    }
    const TkoPoint N = Normalize(P);
    Vertices.push_back(MakeVertex(Place(N.X, N.Y, Z), Color_));
  }
  std::vector<std::uint32_t> Indices;
  Indices.reserve(L * 3);
  std::size_t Start = 0;
  for (std::size_t I = 0; I + 1 < L; ++I) {
    if (IsFigureSeparator(Polygon[I])) {
      // The point after a separator starts the next figure's fan.
      Start = I + 1;
      continue;
    }
    // For a closed square 0..4 (4 repeats 0) the fan is (0,1,0), (0,2,1), (0,3,2), (0,4,3); the
    // first has no area.
    Indices.insert(Indices.end(), {static_cast<std::uint32_t>(Start), static_cast<std::uint32_t>(I + 1),
                                   static_cast<std::uint32_t>(I)});
  }
  qeSplitTriangles(Vertices, Indices, Batches);
}

void TqeExtrusion::BuildCover(bool Front, std::vector<TqeColorTexVertexNormal>& Vertices,
                              std::vector<std::uint16_t>& Indices) const {
  // Normals point to +Z except on the world-space back cover.
  float X0, X1, Y0, Y1, NZ = 1;
  const float Z = Center_.Z + (Front ? Size_.Z : -Size_.Z) / 2;
  if (Screen_) {
    const double Left = static_cast<double>(Center_.X) - Size_.X / 2.0;
    const double Top = static_cast<double>(Center_.Y) - Size_.Y / 2.0;
    // Same rounded pixel edges plus 0.5 as Place at 0 and 1, so the covers meet the walls exactly.
    X0 = static_cast<float>(Left + 0.5);
    X1 = static_cast<float>(Left + Nearest(Size_.X) + 0.5);
    Y0 = static_cast<float>(Top + 0.5);
    Y1 = static_cast<float>(Top + Nearest(Size_.Y) + 0.5);
  } else {
    X0 = Center_.X - Size_.X / 2;
    X1 = Center_.X + Size_.X / 2;
    Y0 = Center_.Y - Size_.Y / 2;
    Y1 = Center_.Y + Size_.Y / 2;
    if (!Front) NZ = -1;
  }
  Vertices.clear();
  // U runs 0 to 1 from X0 to X1, V 0 to 1 from Y0 to Y1.
  const float Corners[4][4] = {{X0, Y0, 0, 0}, {X1, Y0, 1, 0}, {X1, Y1, 1, 1}, {X0, Y1, 0, 1}};
  for (const auto& C : Corners) {
    TqeColorTexVertexNormal V = MakeVertex({C[0], C[1], Z, 1}, Color_);
    V.NZ = NZ;
    V.U = C[2];
    V.V = C[3];
    Vertices.push_back(V);
  }
  if (Front)
    Indices = {0, 3, 1, 1, 3, 2};
  else
    Indices = {0, 1, 3, 1, 2, 3};
}

void TqeExtrusion::BuildWalls(std::vector<TqeDrawBatch>& Batches) const {
  const TkoPolygon& Polygon = *Polygon_;
  const std::size_t L = Polygon.size();
  // The normals are those of the normalised solid, as the faces' texture coordinates are.
  TqeMeshData Mesh;
  // Front ring at 0 to L-1 with Z 1, back ring at L to 2L-1 with Z 0.
  Mesh.Vertices.resize(2 * L);
  for (std::size_t I = 0; I < L; ++I) {
    if (IsFigureSeparator(Polygon[I])) continue;
    const TkoPoint N = Normalize(Polygon[I]);
    // Texture coordinates are inset to 0.02 to 0.98; V follows the flipped Y.
    const float U = 0.02f + 0.96f * N.X, V = 0.02f + 0.96f * (1 - N.Y);
    Mesh.Vertices[I] = {N.X, 1 - N.Y, 1, 0, 0, 0, U, V};
    Mesh.Vertices[L + I] = {N.X, 1 - N.Y, 0, 0, 0, 0, U, V};
  }
  std::vector<std::uint32_t> Indices;
  Indices.reserve(L * 6);
  for (std::size_t I = 0; I + 1 < L; ++I) {
    // Edges touching a separator are skipped, so no wall joins two figures.
    if (IsFigureSeparator(Polygon[I]) || IsFigureSeparator(Polygon[I + 1])) continue;
    const auto A = static_cast<std::uint32_t>(I), B = static_cast<std::uint32_t>(I + 1);
    const auto LA = static_cast<std::uint32_t>(L + I), LB = static_cast<std::uint32_t>(L + I + 1);
    // Two triangles per edge, front and back points of both ends.
    Indices.insert(Indices.end(), {A, LA, LB, LB, B, A});
  }
  Mesh.CalcNormals(Indices);

  std::vector<TqeColorTexVertexNormal> Vertices;
  Vertices.reserve(2 * L);
  for (std::size_t I = 0; I < 2 * L; ++I) {
    const TqeTexVertexNormal& M = Mesh.Vertices[I];
    // I % L gives both rings the same polygon point.
    const TkoPoint& P = Polygon[I % L];
    if (IsFigureSeparator(P)) {
      Vertices.emplace_back();
      continue;
    }
    // Placed from the point itself, so each wall vertex lands exactly on its cap vertex.
    const TkoPoint N = Normalize(P);
    TqeColorTexVertexNormal V = MakeVertex(Place(N.X, N.Y, M.Z), Color_);
    V.NX = M.NX;
    V.NY = M.NY;
    V.NZ = M.NZ;
    V.U = M.U;
    V.V = M.V;
    Vertices.push_back(V);
  }
  qeSplitTriangles(Vertices, Indices, Batches);
}

}  // namespace ko
