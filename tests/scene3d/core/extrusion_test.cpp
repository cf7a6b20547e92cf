// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "scene3d/core/canvas/qe_extrusion.h"

namespace ko {
namespace {

// Ends each figure in the polygons below; IsFigureSeparator recognises it.
constexpr TkoPoint Separator{65535, 65535};
// All-zero bounds, so Prepare normalises against the polygon's own extent; the bounds test
// contrasts this.
const TkoRect NoBounds{0, 0, 0, 0};

// A closed square from (X, Y) with side S, clockwise on the screen, ended by a separator.
void AddSquare(TkoPolygon& P, float X, float Y, float S) {
  // The first point repeats to close the figure, so each square adds six entries with its
  // separator.
  P.insert(P.end(), {{X, Y}, {X + S, Y}, {X + S, Y + S}, {X, Y + S}, {X, Y}, Separator});
}

float Area(const std::vector<TqeColorTexVertexNormal>& V, std::uint16_t A, std::uint16_t B, std::uint16_t C) {
  // Half the absolute 2D cross product of AB and AC, so triangles with repeated or collinear
  // corners give zero.
  return std::fabs((V[B].X - V[A].X) * (V[C].Y - V[A].Y) - (V[C].X - V[A].X) * (V[B].Y - V[A].Y)) / 2;
}

// The triangles of all the draws, three vertices each, in order; every draw within the
// limits of one.
std::vector<TqeColorTexVertexNormal> Corners(const std::vector<TqeDrawBatch>& Batches) {
  std::vector<TqeColorTexVertexNormal> All;
  for (const TqeDrawBatch& B : Batches) {
    // Each draw keeps within the per-draw vertex and index limits and holds whole triangles whose
    // indices name its own vertices.
    EXPECT_LE(B.Vertices.size(), qeMaxDrawVertices);
    EXPECT_LE(B.Indices.size(), qeMaxDrawIndices);
    EXPECT_EQ(B.Indices.size() % 3, 0u);
    for (const std::uint16_t I : B.Indices) {
      EXPECT_LT(I, B.Vertices.size());
      All.push_back(B.Vertices[I]);
    }
  }
  return All;
}

// One draw's vertices and indices, as the tests below read them.
void OneDraw(const std::vector<TqeDrawBatch>& Batches, std::vector<TqeColorTexVertexNormal>& V,
             std::vector<std::uint16_t>& I) {
  ASSERT_EQ(Batches.size(), 1u);
  V = Batches[0].Vertices;
  I = Batches[0].Indices;
}

// A 10x10 square placed at the origin with size 100 by 50 by 10; the fan, covers and walls are
// checked vertex by vertex.
TEST(TqeExtrusion, ClosedSquareInCameraPlacement) {
  TkoPolygon P;
  AddSquare(P, 0, 0, 10);
  TqeExtrusion E;
  ASSERT_TRUE(E.Prepare({0, 0, 0, 1}, {100, 50, 10, 1}, NoBounds, P, false, 0xFF336699));
  std::vector<TqeColorTexVertexNormal> V;
  std::vector<std::uint16_t> I;
  std::vector<TqeDrawBatch> B;

  E.BuildFan(true, B);
  OneDraw(B, V, I);
  ASSERT_EQ(V.size(), 6u);
  EXPECT_EQ(V[5], TqeColorTexVertexNormal{}) << "a separator gives a vertex of all zeros";
  // Square point (0, 0) lands at X = -50, Y = +25 and Z = 5, the front face half the depth out.
  EXPECT_EQ(V[0].X, -50);
  EXPECT_EQ(V[0].Y, 25) << "2D Y downwards stands upright";
  EXPECT_EQ(V[0].Z, 5);
  EXPECT_EQ(V[0].Color, 0xFF336699u);
  ASSERT_EQ(I.size(), 15u) << "five fan triangles";
  int WithArea = 0;
  // Of the five fan triangles from point 0, only (0, 2, 1) and (0, 3, 2) have area; the others
  // reuse the closing point or the zero separator vertex.
  for (std::size_t T = 0; T < I.size(); T += 3)
    if (Area(V, I[T], I[T + 1], I[T + 2]) > 0) {
      ++WithArea;
      EXPECT_EQ(I[T], 0);
      EXPECT_TRUE((I[T + 1] == 2 && I[T + 2] == 1) || (I[T + 1] == 3 && I[T + 2] == 2));
    }
  EXPECT_EQ(WithArea, 2);
  // The back fan sits at Z = -5.
  E.BuildFan(false, B);
  OneDraw(B, V, I);
  EXPECT_EQ(V[2].Z, -5);

  // The cover is one quad over the whole box, with texture coordinates from 0 to 1 and normal +Z
  // on the front.
  E.BuildCover(true, V, I);
  ASSERT_EQ(V.size(), 4u);
  const float Front[4][5] = {{-50, -25, 0, 0}, {50, -25, 1, 0}, {50, 25, 1, 1}, {-50, 25, 0, 1}};
  for (int K = 0; K < 4; ++K) {
    EXPECT_EQ(V[K].X, Front[K][0]);
    EXPECT_EQ(V[K].Y, Front[K][1]);
    EXPECT_EQ(V[K].Z, 5);
    EXPECT_EQ(V[K].U, Front[K][2]);
    EXPECT_EQ(V[K].V, Front[K][3]);
    EXPECT_EQ(V[K].NZ, 1);
  }
  // Front winding is (0, 3, 1), (1, 3, 2); the back cover reverses it and flips the normal to -Z.
  EXPECT_EQ(I, (std::vector<std::uint16_t>{0, 3, 1, 1, 3, 2}));
  E.BuildCover(false, V, I);
  EXPECT_EQ(V[0].Z, -5);
  EXPECT_EQ(V[0].NZ, -1);
  EXPECT_EQ(I, (std::vector<std::uint16_t>{0, 1, 3, 1, 2, 3}));

  // Walls form one quad of two triangles for each edge between non-separator points, so the
  // square's four edges give 24 corners.
  E.BuildWalls(B);
  const std::vector<TqeColorTexVertexNormal> W = Corners(B);
  ASSERT_EQ(W.size(), 24u) << "four wall quads";
  // Triangle 2K runs front K, back K, back K + 1; triangle 2K + 1 back K + 1, front K + 1,
  // front K. Each wall vertex lies on its cap vertex, front and back.
  EXPECT_EQ(W[0].X, -50);
  EXPECT_EQ(W[0].Y, 25);
  EXPECT_EQ(W[0].Z, 5);
  EXPECT_EQ(W[1].Z, -5);
  EXPECT_EQ(W[2].X, 50);
  EXPECT_EQ(W[2].Z, -5);
  EXPECT_EQ(W[4].X, 50);
  EXPECT_EQ(W[4].Y, 25);
  EXPECT_EQ(W[4].Z, 5);
  // Front point 2, the square's (10, 10).
  EXPECT_FLOAT_EQ(W[10].U, 0.98f);
  EXPECT_FLOAT_EQ(W[10].V, 0.02f);
  // The wall along the top edge (0 -> 1) has a normal along Y only.
  EXPECT_EQ(W[1].NX, 0);
  EXPECT_NE(W[1].NY, 0);
  EXPECT_EQ(W[1].NZ, 0);
}

// The outer square fans from index 0 and the inner from 6, since the outer takes six entries with
// its separator.
TEST(TqeExtrusion, NestedSquaresFanFromTheirOwnFirstPoints) {
  TkoPolygon P;
  AddSquare(P, 0, 0, 30);
  AddSquare(P, 10, 10, 10);
  TqeExtrusion E;
  ASSERT_TRUE(E.Prepare({0, 0, 0, 1}, {30, 30, 2, 1}, NoBounds, P, false, 0));
  std::vector<TqeColorTexVertexNormal> V;
  std::vector<std::uint16_t> I;
  std::vector<TqeDrawBatch> B;
  E.BuildFan(true, B);
  OneDraw(B, V, I);
  ASSERT_EQ(I.size(), 30u);
  for (std::size_t T = 0; T < 15; T += 3) EXPECT_EQ(I[T], 0);
  for (std::size_t T = 15; T < 30; T += 3) EXPECT_EQ(I[T], 6);
  // Four edges per square give eight quads and 48 corners.
  E.BuildWalls(B);
  EXPECT_EQ(Corners(B).size(), 48u) << "no wall crosses from one figure to the next";
}

// Traced: bounds 0..40 replace the square's extent, so the square's X of 10..20 lands at -10..0 in
// a 40-wide box centred on 0, while the cover spans -20..20.
TEST(TqeExtrusion, BoundsWidenTheNormalisedBox) {
  TkoPolygon P;
  AddSquare(P, 10, 10, 10);
  TqeExtrusion E;
  ASSERT_TRUE(E.Prepare({0, 0, 0, 1}, {40, 40, 2, 1}, MakeRect(0, 0, 40, 40), P, false, 0));
  std::vector<TqeColorTexVertexNormal> V;
  std::vector<std::uint16_t> I;
  std::vector<TqeDrawBatch> B;
  E.BuildFan(true, B);
  OneDraw(B, V, I);
  EXPECT_EQ(V[0].X, -10);
  EXPECT_EQ(V[0].Y, 10);
  EXPECT_EQ(V[2].X, 0);
  E.BuildCover(true, V, I);
  EXPECT_EQ(V[0].X, -20) << "the cover still spans the whole box";
  EXPECT_EQ(V[2].X, 20);
}

TEST(TqeExtrusion, ScreenPlacementLandsOnHalfPixels) {
  TkoPolygon P;
  AddSquare(P, 0, 0, 1);
  TqeExtrusion E;
  // Traced: 100.3 - 20.3 = 80 and 100.3 + 20.3 = 120.6 round to 80 and 121, and each gains half a
  // pixel. Y gives 50 - 10 and 50 + 10, plus 0.5.
  ASSERT_TRUE(E.Prepare({100.3f, 50, 0, 1}, {40.6f, 20, 4, 1}, NoBounds, P, true, 0));
  EXPECT_NEAR(E.Place(0, 0, 1).X, 80.5f, 1e-4);
  EXPECT_NEAR(E.Place(1, 0, 1).X, 121.5f, 1e-4);
  EXPECT_NEAR(E.Place(0.5f, 0, 1).X, 100.5f, 1e-4) << "20.3 to the nearest whole number";
  EXPECT_NEAR(E.Place(0, 0, 1).Y, 40.5f, 1e-4) << "2D Y stays downwards";
  EXPECT_NEAR(E.Place(0, 1, 1).Y, 60.5f, 1e-4);
  // A third argument of 1 places on the front face and 0 on the back, at plus and minus half the
  // depth of 4.
  EXPECT_EQ(E.Place(0, 0, 1).Z, 2);
  EXPECT_EQ(E.Place(0, 0, 0).Z, -2);
  std::vector<TqeColorTexVertexNormal> V;
  std::vector<std::uint16_t> I;
  E.BuildCover(false, V, I);
  EXPECT_NEAR(V[0].X, 80.5f, 1e-4);
  EXPECT_NEAR(V[2].X, 121.5f, 1e-4);
  EXPECT_EQ(V[0].NZ, 1) << "both faces face the viewer in screen placement";
  EXPECT_EQ(V[0].Z, -2);
}

// Prepare refuses outlines without area: none at all, separators only, a zero-width vertical line,
// and a NaN coordinate.
TEST(TqeExtrusion, OutlinesWithoutAreaDrawNothing) {
  struct TCase {
    const char* Name;
    TkoPolygon Polygon;
  };
  const TCase Cases[] = {
      {"empty", {}},
      {"separators only", {Separator, Separator}},
      {"a vertical line", {{5, 0}, {5, 10}, {5, 0}, Separator}},
      {"NaN", {{NAN, 0}, {1, 1}, Separator}},
  };
  TqeExtrusion E;
  for (const TCase& C : Cases) EXPECT_FALSE(E.Prepare({}, {1, 1, 1, 1}, NoBounds, C.Polygon, false, 0)) << C.Name;
  // A line widened by Bounds can be normalised.
  EXPECT_TRUE(E.Prepare({}, {1, 1, 1, 1}, MakeRect(0, 0, 10, 10), Cases[2].Polygon, false, 0));
}

TEST(TqeExtrusion, OutlinesPastOneDrawAreSplitIntoDrawsOfTheSameTriangles) {
  // One figure of 70,000 points, then 3,000 small squares: past 65,535 vertices and
  // 131,070 indices for the fan and the walls alike.
  TkoPolygon P;
  // A circle of radius 400 about (500, 500) in 70,000 points, closed by repeating the first point.
  for (int K = 0; K < 70000; ++K) {
    const double A = 2 * 3.14159265358979 * K / 70000;
    P.push_back({static_cast<float>(500 + 400 * std::cos(A)), static_cast<float>(500 + 400 * std::sin(A))});
  }
  P.push_back(P.front());
  P.push_back(Separator);
  // Squares of side 10 on a 15-unit grid, 60 to a row and 50 rows.
  for (int K = 0; K < 3000; ++K) AddSquare(P, static_cast<float>(K % 60) * 15, static_cast<float>(K / 60) * 15, 10);
  TqeExtrusion E;
  ASSERT_TRUE(E.Prepare({0, 0, 0, 1}, {1000, 1000, 10, 1}, NoBounds, P, false, 0));
  std::vector<TqeDrawBatch> B;
  E.BuildFan(true, B);
  EXPECT_GT(B.size(), 1u);
  const std::vector<TqeColorTexVertexNormal> Fan = Corners(B);
  // Triangle (start, i + 1, i) for every point i that is not a separator, in order.
  std::size_t T = 0, Start = 0;
  for (std::size_t I = 0; I + 1 < P.size(); ++I) {
    if (IsFigureSeparator(P[I])) {
      Start = I + 1;
      continue;
    }
    ASSERT_LT(3 * T + 2, Fan.size());
    for (const auto& [K, Point] : {std::pair{0, Start}, std::pair{1, I + 1}, std::pair{2, I}}) {
      // A separator corner is the all-zero vertex; any other point is normalised and placed on the
      // front face.
      const TqeVector At =
          IsFigureSeparator(P[Point]) ? TqeVector{} : E.Place(E.Normalize(P[Point]).X, E.Normalize(P[Point]).Y, 1);
      ASSERT_EQ(Fan[3 * T + K].X, At.X) << "triangle " << T;
      ASSERT_EQ(Fan[3 * T + K].Y, At.Y) << "triangle " << T;
    }
    ++T;
  }
  EXPECT_EQ(Fan.size(), 3 * T);
  E.BuildWalls(B);
  EXPECT_GT(B.size(), 1u);
  // Each edge between two consecutive non-separator points makes one wall quad of six corners.
  std::size_t Edges = 0;
  for (std::size_t I = 0; I + 1 < P.size(); ++I)
    if (!IsFigureSeparator(P[I]) && !IsFigureSeparator(P[I + 1])) ++Edges;
  EXPECT_EQ(Corners(B).size(), 6 * Edges);
}

}  // namespace
}  // namespace ko
