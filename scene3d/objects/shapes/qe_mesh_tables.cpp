// SPDX-License-Identifier: MIT
#include "scene3d/objects/shapes/qe_mesh_tables.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <functional>
#include <numbers>
#include <unordered_map>

namespace ko {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// The wrapped texture coordinate of an angle: Offset + Turns, taken modulo 1.
float WrapU(float Value) {
  // Example: 1.25 gives 0.25 and -0.25 gives 0.75. A value just under 0, such as -1e-8, leaves 1 -
  // 1e-8, which rounds to 1.0f; the next line turns that into 0.
  const float U = Value - std::floor(Value);
  return U >= 1 ? 0 : U;
}

class TableBuilder {
 public:
  std::uint16_t Vertex(const TqeVector& P, const TqeVector& N, float U, float V) {
    Table_.Vertices.push_back(qeTexVertexNormal(P.X, P.Y, P.Z, N.X, N.Y, N.Z, U, V));
    // Indices are 16-bit, so a table holds at most 65536 vertices.
    assert(Table_.Vertices.size() <= 65536);
    return static_cast<std::uint16_t>(Table_.Vertices.size() - 1);
  }

  // Wound clockwise seen from the side the vertex normals point to, whatever order the
  // corners come in.
  void Triangle(std::uint16_t A, std::uint16_t B, std::uint16_t C) {
    const TqeVector PA = Position(A), PB = Position(B), PC = Position(C);
    // The sum of the three vertex normals gives the side the triangle faces. When the edge cross
    // product points that way (positive dot), B and C are swapped. Example: corners (0,0), (1,0),
    // (0,1) with normals +Z give a +Z cross, so they are stored as A, C, B.
    const TqeVector Outward = qeVectorAdd(qeVectorAdd(Normal(A), Normal(B)), Normal(C));
    const TqeVector Cross = qeVectorCrossProduct(qeVectorSubtract(PB, PA), qeVectorSubtract(PC, PA));
    if (qeVectorDotProduct(Cross, Outward) > 0) std::swap(B, C);
    Table_.Indices.insert(Table_.Indices.end(), {A, B, C});
  }

  // Corners in cyclic order; the diagonal runs from P00 to P11.
  void Quad(std::uint16_t P00, std::uint16_t P01, std::uint16_t P11, std::uint16_t P10) {
    // Both halves share the diagonal P00-P11; Triangle fixes the winding of each.
    Triangle(P00, P11, P10);
    Triangle(P11, P00, P01);
  }

  // Where a triangle's u values span more than half the texture, its vertices on the
  // high side are replaced by copies with u - 1 (one copy per vertex). Fixed vertices
  // (poles) take no part.
  void MakeSeamsContinuous(const std::function<bool(std::uint16_t)>& Fixed) {
    // Maps an original vertex to its u - 1 copy, so a vertex shared by several seam triangles gets
    // one copy.
    std::unordered_map<std::uint16_t, std::uint16_t> Copies;
    for (std::size_t T = 0; T + 2 < Table_.Indices.size(); T += 3) {
      // Low and High start inverted. A triangle whose corners are all fixed keeps a span of -1 and
      // is skipped.
      float Low = 1, High = 0;
      for (std::size_t K = T; K < T + 3; ++K) {
        if (Fixed(Table_.Indices[K])) continue;
        Low = std::min(Low, Table_.Vertices[Table_.Indices[K]].U);
        High = std::max(High, Table_.Vertices[Table_.Indices[K]].U);
      }
      // Example: corners with u 0.95 and 0.05 span 0.9, so the 0.95 corner is replaced by a copy
      // at -0.05, next to 0.05.
      if (High - Low <= 0.5f) continue;
      for (std::size_t K = T; K < T + 3; ++K) {
        std::uint16_t& I = Table_.Indices[K];
        // Only corners above 0.5 move; corners on the low side keep their vertex.
        if (Fixed(I) || Table_.Vertices[I].U <= 0.5f) continue;
        auto [It, Made] = Copies.try_emplace(I, 0);
        if (Made) {
          TqeTexVertexNormal Copy = Table_.Vertices[I];
          Copy.U -= 1;
          Table_.Vertices.push_back(Copy);
          It->second = static_cast<std::uint16_t>(Table_.Vertices.size() - 1);
        }
        // Rewrites the index in place, so the triangle now points at the copy.
        I = It->second;
      }
    }
  }

  TqeVector Position(std::uint16_t I) const {
    const TqeTexVertexNormal& V = Table_.Vertices[I];
    return {V.X, V.Y, V.Z, 1};
  }
  TqeVector Normal(std::uint16_t I) const {
    const TqeTexVertexNormal& V = Table_.Vertices[I];
    return {V.NX, V.NY, V.NZ, 0};
  }
  TqeMeshTable& Table() { return Table_; }

 private:
  TqeMeshTable Table_;
};

// A face of Columns x Rows cells from Origin along the edges Across and Up, texture
// coordinates by Map.
void AddGrid(TableBuilder& B, const TqeVector& Origin, const TqeVector& Across, int Columns, const TqeVector& Up,
             int Rows, const TqeVector& N, const std::function<std::array<float, 2>(const TqeVector&)>& Map) {
  // The first index of this face's vertices: each face has its own vertices, so faces never share
  // a vertex at an edge.
  const auto First = static_cast<std::uint16_t>(B.Table().Vertices.size());
  for (int R = 0; R <= Rows; ++R)
    for (int C = 0; C <= Columns; ++C) {
      // (Rows + 1) x (Columns + 1) vertices, filled row by row; At below uses the same order.
      const TqeVector P = qeVectorAdd(qeVectorAdd(Origin, qeVectorScale(Across, static_cast<float>(C) / Columns)),
                                      qeVectorScale(Up, static_cast<float>(R) / Rows));
      const auto [U, V] = Map(P);
      B.Vertex(P, N, U, V);
    }
  const auto At = [&](int R, int C) { return static_cast<std::uint16_t>(First + R * (Columns + 1) + C); };
  for (int R = 0; R < Rows; ++R)
    for (int C = 0; C < Columns; ++C) B.Quad(At(R, C), At(R, C + 1), At(R + 1, C + 1), At(R + 1, C));
}

// An 11 x 11 vertex grid at z = -0.5 in steps of 0.1, normal +Z, with v running from 1 at the
// bottom row to 0 at the top.
TqeMeshTable BuildPlane() {
  TableBuilder B;
  for (int R = 0; R <= 10; ++R)
    for (int C = 0; C <= 10; ++C)
      B.Vertex(qeVector(-0.5f + 0.1f * C, -0.5f + 0.1f * R, -0.5f), {0, 0, 1, 0}, 0.1f * C, 1 - 0.1f * R);
  for (int R = 0; R < 10; ++R)
    for (int C = 0; C < 10; ++C) {
      const auto I = static_cast<std::uint16_t>(11 * R + C);
      B.Triangle(I + 11, I + 12, I);
      B.Triangle(I + 1, I, I + 12);
    }
  return std::move(B.Table());
}

// Six faces: the two Z faces get 6 x 6 cells and the four side faces 6 x 7. That is 2 x 49 + 4 x
// 56 = 322 vertices, and each face carries its own normal.
TqeMeshTable BuildCube() {
  TableBuilder B;
  const TqeVector X{1, 0, 0, 0}, Y{0, 1, 0, 0}, Z{0, 0, 1, 0};
  const auto Neg = [](const TqeVector& V) { return qeVectorScale(V, -1); };
  using Uv = std::array<float, 2>;
  AddGrid(B, qeVector(-0.5f, -0.5f, -0.5f), X, 6, Y, 6, Neg(Z), [](const TqeVector& P) {
    return Uv{0.5f - P.X, 0.5f - P.Y};
  });
  AddGrid(B, qeVector(-0.5f, -0.5f, 0.5f), X, 6, Y, 6, Z, [](const TqeVector& P) {
    return Uv{P.X + 0.5f, 0.5f - P.Y};
  });
  AddGrid(B, qeVector(-0.5f, -0.5f, -0.5f), X, 6, Z, 7, Neg(Y), [](const TqeVector& P) {
    return Uv{P.X + 0.5f, 0.5f - P.Z};
  });
  AddGrid(B, qeVector(0.5f, -0.5f, -0.5f), Y, 6, Z, 7, X, [](const TqeVector& P) {
    return Uv{P.Y + 0.5f, 0.5f - P.Z};
  });
  AddGrid(B, qeVector(0.5f, 0.5f, -0.5f), Neg(X), 6, Z, 7, Y, [](const TqeVector& P) {
    return Uv{0.5f - P.X, 0.5f - P.Z};
  });
  AddGrid(B, qeVector(-0.5f, 0.5f, -0.5f), Neg(Y), 6, Z, 7, Neg(X), [](const TqeVector& P) {
    return Uv{0.5f - P.Y, 0.5f - P.Z};
  });
  return std::move(B.Table());
}

// A subdivided icosahedron: each of its 20 faces is split into Frequency squared (36) triangles,
// 720 in all, with corners pushed out onto the sphere.
TqeMeshTable BuildSphere() {
  constexpr int Frequency = 6;
  constexpr float Radius = 0.5f;
  TableBuilder B;
  // A point on the sphere, made once: shared edges of neighbouring faces meet in it.
  const auto Point = [&](const TqeVector& Direction) {
    const TqeVector N = qeVectorNormalize(Direction);
    const auto& Vertices = B.Table().Vertices;
    // The position is the normal times Radius, so matching normals within 1e-5 finds a point
    // already made, such as one on an edge shared by two faces.
    for (std::size_t I = 0; I < Vertices.size(); ++I) {
      const TqeTexVertexNormal& V = Vertices[I];
      if (std::abs(V.NX - N.X) < 1e-5f && std::abs(V.NY - N.Y) < 1e-5f && std::abs(V.NZ - N.Z) < 1e-5f)
        return static_cast<std::uint16_t>(I);
    }
    // U comes from longitude and V from colatitude, with V 0 at +Z and 1 at -Z. Example: +X gives
    // atan2 0, so U is 0.5. For -X, atan2 gives pi, so U is 1, which wraps to 0.
    const float U = WrapU(0.5f + std::atan2(N.Y, N.X) / (2 * Pi));
    const float V = std::acos(std::clamp(N.Z, -1.f, 1.f)) / Pi;
    return B.Vertex(qeVectorScale(N, Radius), N, U, V);
  };
  // The icosahedron: pole, upper ring, lower ring (half a step turned), pole.
  const float RingZ = 1 / std::sqrt(5.f), RingR = 2 / std::sqrt(5.f);
  const float Turn = 1.3f * Pi / 180;
  std::array<std::uint16_t, 12> Ico{};
  Ico[0] = Point({0, 0, 1, 0});
  for (int K = 0; K < 5; ++K) {
    const float A = Turn + K * 2 * Pi / 5;
    Ico[1 + K] = Point({RingR * std::cos(A), RingR * std::sin(A), RingZ, 0});
  }
  for (int K = 0; K < 5; ++K) {
    const float A = Turn + (K + 0.5f) * 2 * Pi / 5;
    Ico[6 + K] = Point({RingR * std::cos(A), RingR * std::sin(A), -RingZ, 0});
  }
  Ico[11] = Point({0, 0, -1, 0});
  std::vector<std::array<std::uint16_t, 3>> Faces;
  // Four faces per step K: the top cap, two in the middle band and the bottom cap, 20 in all.
  for (int K = 0; K < 5; ++K) {
    const int K1 = (K + 1) % 5;
    Faces.push_back({Ico[0], Ico[1 + K], Ico[1 + K1]});
    Faces.push_back({Ico[1 + K], Ico[6 + K], Ico[1 + K1]});
    Faces.push_back({Ico[1 + K1], Ico[6 + K], Ico[6 + K1]});
    Faces.push_back({Ico[11], Ico[6 + K1], Ico[6 + K]});
  }
  for (const auto& F : Faces) {
    // The corners' normals are unit directions, so they serve as the icosahedron face's corners
    // and E1, E2 as its edges.
    const TqeVector A = B.Normal(F[0]), E1 = qeVectorSubtract(B.Normal(F[1]), A),
                    E2 = qeVectorSubtract(B.Normal(F[2]), A);
    // Interpolates on the flat face; Point then normalizes the result onto the sphere and reuses
    // any point already made.
    const auto At = [&](int I, int J) {
      return Point(qeVectorAdd(A, qeVectorAdd(qeVectorScale(E1, static_cast<float>(I) / Frequency),
                                              qeVectorScale(E2, static_cast<float>(J) / Frequency))));
    };
    // Each (I, J) adds an upward triangle. It adds a downward one too unless it lies on the face's
    // outer edge, giving 21 + 15 = 36 per face.
    for (int I = 0; I < Frequency; ++I)
      for (int J = 0; I + J < Frequency; ++J) {
        B.Triangle(At(I, J), At(I + 1, J), At(I, J + 1));
        if (I + J < Frequency - 1) B.Triangle(At(I + 1, J), At(I + 1, J + 1), At(I, J + 1));
      }
  }
  const std::uint16_t North = Ico[0], South = Ico[11];
  // The poles are left out of the seam test because their u is replaced below.
  B.MakeSeamsContinuous([&](std::uint16_t I) { return I == North || I == South; });
  // A pole has no longitude: each of its triangles gets its own copy, with u midway
  // between the triangle's other two corners.
  auto& T = B.Table();
  // Whether each pole's original vertex has been used: its first triangle keeps it, and every
  // later one gets a copy.
  std::array<bool, 2> Used{};
  for (std::size_t K = 0; K + 2 < T.Indices.size(); K += 3)
    for (std::size_t P = 0; P < 3; ++P) {
      std::uint16_t& I = T.Indices[K + P];
      if (I != North && I != South) continue;
      bool& First = Used[I == South ? 1 : 0];
      // The other two corners have already been made continuous, so their mean is meaningful.
      // Example: corners at u 0.2 and 0.4 give the pole 0.3.
      const float U = (T.Vertices[T.Indices[K + (P + 1) % 3]].U + T.Vertices[T.Indices[K + (P + 2) % 3]].U) / 2;
      if (First) {
        TqeTexVertexNormal Copy = T.Vertices[I];
        T.Vertices.push_back(Copy);
        I = static_cast<std::uint16_t>(T.Vertices.size() - 1);
      }
      First = true;
      T.Vertices[I].U = U;
    }
  return std::move(T);
}

// A cylinder along X with caps at X = +0.5 and -0.5, 18 segments, and 6 side rings at X = 0.5,
// 0.3, ... -0.5.
TqeMeshTable BuildCylinder() {
  constexpr int Segments = 18, Rings = 6;
  TableBuilder B;
  // Rings stretched in Y so that the 18-gon spans the unit square.
  const float Stretch = 1 / std::sin(80 * Pi / 180);
  const auto Ring = [&](int K) {
    const float A = static_cast<float>(K) * 2 * Pi / Segments;
    // U starts at 0.75 for K = 0 and wraps. Example: K = 5 gives 0.75 + 0.278 = 1.028, which
    // becomes 0.028.
    return std::array<float, 3>{0.5f * std::sin(A) * Stretch, 0.5f * std::cos(A),
                                WrapU(0.75f + static_cast<float>(K) / Segments)};
  };
  for (const float X : {0.5f, -0.5f}) {
    // Each cap has its own centre and rim vertices with the axial normal {X, 0, 0}. V is X + 0.5:
    // 1 on the +X cap and 0 on the -X cap.
    const std::uint16_t Centre = B.Vertex(qeVector(X, 0, 0), {X, 0, 0, 0}, 0.5f, X + 0.5f);
    const auto First = static_cast<std::uint16_t>(Centre + 1);
    for (int K = 0; K < Segments; ++K) {
      const auto [Y, Z, U] = Ring(K);
      B.Vertex(qeVector(X, Y, Z), {X, 0, 0, 0}, U, X + 0.5f);
    }
    // A fan from the centre; the modulo closes it from the last rim vertex back to the first.
    for (int K = 0; K < Segments; ++K)
      B.Triangle(Centre, static_cast<std::uint16_t>(First + K), static_cast<std::uint16_t>(First + (K + 1) % Segments));
  }
  const auto Side = static_cast<std::uint16_t>(B.Table().Vertices.size());
  for (int R = 0; R < Rings; ++R) {
    const float X = 0.5f - 0.2f * static_cast<float>(R);
    for (int K = 0; K < Segments; ++K) {
      const auto [Y, Z, U] = Ring(K);
      // The normal of the stretched ring (an ellipse) at this point.
      B.Vertex(qeVector(X, Y, Z), {0, Y / (Stretch * Stretch), Z, 0}, U, X + 0.5f);
    }
  }
  // K % Segments joins the last segment to the first ring vertex, so each ring is closed without a
  // duplicate vertex.
  const auto At = [&](int R, int K) { return static_cast<std::uint16_t>(Side + R * Segments + K % Segments); };
  for (int R = 0; R + 1 < Rings; ++R)
    for (int K = 0; K < Segments; ++K) B.Quad(At(R, K), At(R, K + 1), At(R + 1, K + 1), At(R + 1, K));
  // No vertex is fixed. Cap fans and side quads that cross the u wrap from near 1 back to 0 get
  // copies at u - 1.
  B.MakeSeamsContinuous([](std::uint16_t) { return false; });
  return std::move(B.Table());
}

// A cone along X: the base disc of radius 0.5 at X = -0.5 and the apex at X = 0.5.
TqeMeshTable BuildCone() {
  constexpr int Segments = 20;
  TableBuilder B;
  const auto Angle = [](float K) { return K * 2 * Pi / Segments; };
  // Starting at -Z and turning towards +Y.
  const auto Radial = [&](float K) { return TqeVector{0, std::sin(Angle(K)), -std::cos(Angle(K)), 0}; };
  const auto SideNormal = [&](float K) {
    TqeVector N = Radial(K);
    // The radius falls by 0.5 per unit of X (0.25 - 0.5X), so the side normal leans 0.5 towards +X
    // for each unit outward.
    N.X = 0.5f;
    return N;
  };
  const auto U = [](float K) { return WrapU(0.75f + K / Segments); };
  // The base centre sits at v 1 and faces -X; the base rim below has its own vertices with the
  // same normal.
  const std::uint16_t Centre = B.Vertex(qeVector(-0.5f, 0, 0), {-1, 0, 0, 0}, 0.5f, 1);
  for (int K = 0; K < Segments; ++K) {
    const TqeVector R = Radial(static_cast<float>(K));
    B.Vertex(qeVector(-0.5f, 0.5f * R.Y, 0.5f * R.Z), {-1, 0, 0, 0}, U(static_cast<float>(K)), 1);
  }
  for (int K = 0; K < Segments; ++K)
    B.Triangle(Centre, static_cast<std::uint16_t>(Centre + 1 + K),
               static_cast<std::uint16_t>(Centre + 1 + (K + 1) % Segments));
  const auto Side = static_cast<std::uint16_t>(B.Table().Vertices.size());
  // Side rings with radii 0.5, 0.375, 0.25 and 0.125. The apex row is added separately below, and
  // V = 0.5 - X runs from 1 at the base ring to 0 at the apex.
  constexpr std::array<float, 4> RingX = {-0.5f, -0.25f, 0, 0.25f};
  for (const float X : RingX) {
    const float Radius = 0.25f - 0.5f * X;
    for (int K = 0; K < Segments; ++K) {
      const TqeVector R = Radial(static_cast<float>(K));
      B.Vertex(qeVector(X, Radius * R.Y, Radius * R.Z), SideNormal(static_cast<float>(K)), U(static_cast<float>(K)),
               0.5f - X);
    }
  }
  const auto At = [&](int R, int K) { return static_cast<std::uint16_t>(Side + R * Segments + K % Segments); };
  for (int R = 0; R + 1 < static_cast<int>(RingX.size()); ++R)
    for (int K = 0; K < Segments; ++K) B.Quad(At(R, K), At(R, K + 1), At(R + 1, K + 1), At(R + 1, K));
  // The apex once per segment, facing the middle of its segment.
  const int Last = static_cast<int>(RingX.size()) - 1;
  for (int K = 0; K < Segments; ++K) {
    const float Middle = static_cast<float>(K) + 0.5f;
    // Each segment gets its own apex vertex with the normal and u of its middle (K + 0.5), so each
    // top triangle is shaded and mapped towards its own segment.
    const std::uint16_t Apex = B.Vertex(qeVector(0.5f, 0, 0), SideNormal(Middle), U(Middle), 0);
    B.Triangle(At(Last, K), At(Last, K + 1), Apex);
  }
  B.MakeSeamsContinuous([](std::uint16_t) { return false; });
  return std::move(B.Table());
}

// An inner box of half-size 0.42 rounded by 0.08, so the surface reaches +0.5 and -0.5 on each
// axis.
TqeMeshTable BuildRoundCube() {
  constexpr float Flat = 0.42f, Round = 0.08f;
  constexpr int Steps = 3;  // per quarter round
  TableBuilder B;
  // The outward normal: from the nearest point of the inner box, whose faces are flat.
  const auto Add = [&](const TqeVector& P, float U, float V) {
    // The normal is the offset from the nearest inner-box point, and it is not normalized here.
    // Example: the top cap at z 0.5 gives (0, 0, 0.08); on a rounded edge it points radially.
    const TqeVector Inner =
        qeVector(std::clamp(P.X, -Flat, Flat), std::clamp(P.Y, -Flat, Flat), std::clamp(P.Z, -Flat, Flat));
    return B.Vertex(P, qeVectorSubtract(P, Inner), U, V);
  };
  // Corner signs in turning order from (+X, +Y), matching Gamma's quarter turns.
  constexpr std::array<std::array<float, 2>, 4> Corners = {{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}};
  // A ring of constant z at latitude Beta from the pole: its four corners' arcs.
  const auto RingPoints = [&](float Beta, float Side) {
    std::vector<TqeVector> Points;
    // Beta 0 gives Inset 0 at z +0.5 or -0.5; Beta pi/2 gives Inset 0.08 at z +0.42 or -0.42.
    const float Inset = Round * std::sin(Beta), Z = Side * (Flat + Round * std::cos(Beta));
    for (int C = 0; C < 4; ++C)
      for (int S = 0; S <= Steps; ++S) {
        // Corner C's arc runs from C x 90 to (C + 1) x 90 degrees in Steps + 1 = 4 points, so each
        // ring holds 16 points.
        const float Gamma = (static_cast<float>(C) + static_cast<float>(S) / Steps) * Pi / 2;
        Points.push_back(qeVector(Corners[C][0] * Flat + Inset * std::cos(Gamma),
                                  Corners[C][1] * Flat + Inset * std::sin(Gamma), Z));
      }
    return Points;
  };
  for (const float Side : {1.f, -1.f}) {
    // Mapped straight from above (top) or below (bottom).
    const auto Planar = [&](const TqeVector& P) { return Add(P, P.X + 0.5f, Side > 0 ? 0.5f - P.Y : P.Y + 0.5f); };
    std::array<std::uint16_t, 4> Cap{};
    // The cap's flat square at the inner corners, on the outer face z = +0.5 or -0.5.
    for (int C = 0; C < 4; ++C) Cap[C] = Planar(qeVector(Corners[C][0] * Flat, Corners[C][1] * Flat, Side * 0.5f));
    B.Quad(Cap[0], Cap[1], Cap[2], Cap[3]);
    std::vector<std::uint16_t> Previous;
    // Rings at Beta 30, 60 and 90 degrees; the last meets the band below.
    for (int S = 1; S <= Steps; ++S) {
      std::vector<std::uint16_t> Ring;
      for (const TqeVector& P : RingPoints(static_cast<float>(S) * Pi / 2 / Steps, Side)) Ring.push_back(Planar(P));
      const int N = static_cast<int>(Ring.size());
      if (Previous.empty()) {
        // The first ring fans from each cap corner over that corner's arc. A quad then bridges the
        // straight edge to the next corner's arc.
        for (int C = 0; C < 4; ++C) {
          for (int K = 0; K < Steps; ++K) B.Triangle(Cap[C], Ring[C * (Steps + 1) + K], Ring[C * (Steps + 1) + K + 1]);
          B.Quad(Cap[C], Ring[C * (Steps + 1) + Steps], Ring[((C + 1) % 4) * (Steps + 1)], Cap[(C + 1) % 4]);
        }
      } else {
        // The later rings have the same 16 points, so each step is a closed strip of 16 quads.
        for (int K = 0; K < N; ++K) B.Quad(Previous[K], Previous[(K + 1) % N], Ring[(K + 1) % N], Ring[K]);
      }
      Previous = std::move(Ring);
    }
  }
  // The band between the rounded rims: u along the perimeter (its start repeated at
  // u = 1), v from 0 at the top to 1 at the bottom.
  const std::vector<TqeVector> Outline = RingPoints(Pi / 2, 1);
  std::vector<float> Along{0};
  // Along holds the running perimeter length, 17 entries for 16 points. The last entry includes
  // the closing edge from point 15 back to point 0, so u reaches exactly 1.
  for (std::size_t K = 1; K <= Outline.size(); ++K)
    Along.push_back(Along.back() + qeVectorLength(qeVectorSubtract(Outline[K % Outline.size()], Outline[K - 1])));
  std::array<std::vector<std::uint16_t>, 2> Band;
  for (int Edge = 0; Edge < 2; ++Edge)
    for (std::size_t K = 0; K < Along.size(); ++K) {
      TqeVector P = Outline[K % Outline.size()];
      P.Z = Edge == 0 ? Flat : -Flat;
      // Band vertices are separate from the rim vertices above, so u and v along the band do not
      // clash with the cap's planar mapping.
      Band[Edge].push_back(Add(P, Along[K] / Along.back(), static_cast<float>(Edge)));
    }
  for (std::size_t K = 0; K + 1 < Along.size(); ++K) B.Quad(Band[0][K], Band[0][K + 1], Band[1][K + 1], Band[1][K]);
  return std::move(B.Table());
}

}  // namespace

const TqeMeshTable& PlaneMeshTable() {
  // Built on the first call only (C++ guarantees one thread-safe initialisation); the reference
  // stays valid to the end of the program.
  static const TqeMeshTable Table = BuildPlane();
  return Table;
}

const TqeMeshTable& CubeMeshTable() {
  static const TqeMeshTable Table = BuildCube();
  return Table;
}

const TqeMeshTable& SphereMeshTable() {
  static const TqeMeshTable Table = BuildSphere();
  return Table;
}

const TqeMeshTable& CylinderMeshTable() {
  static const TqeMeshTable Table = BuildCylinder();
  return Table;
}

const TqeMeshTable& RoundCubeMeshTable() {
  static const TqeMeshTable Table = BuildRoundCube();
  return Table;
}

const TqeMeshTable& ConeMeshTable() {
  static const TqeMeshTable Table = BuildCone();
  return Table;
}

}  // namespace ko
