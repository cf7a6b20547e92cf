// SPDX-License-Identifier: MIT
// TqeExtrusion: the geometry of an extruded outline, the same for every back end. A
// flattened 2D outline (figures ended by the separator point) is normalised into the
// outline's box and placed in the box Center +- Size / 2 of the 3D canvas. A back end
// fills each face by the even-odd rule: the face's fan (one triangle from the figure's
// first point to each edge) marks the inside in the stencil buffer, then the face's
// cover quad is drawn where the mark is odd. The side walls join the two faces.
//
// In camera placement the outline stands upright (2D Y down becomes 3D Y up), its top at
// Center.Y + Size.Y / 2 and the front face at Center.Z + Size.Z / 2. In screen placement
// 2D Y stays downwards and X and Y land on whole pixels plus a half, as the screen
// projection expects.
#pragma once

#include <cstdint>
#include <vector>

#include "scene3d/core/math/qe_math.h"
#include "vector/core/base/geometry.h"

namespace ko {

// The most a single draw of a 3D canvas takes: 65,535 vertices and 131,070 indices.
inline constexpr std::size_t qeMaxDrawVertices = 65535;
inline constexpr std::size_t qeMaxDrawIndices = 131070;

// One draw's triangle list, within a single draw's limits.
struct TqeDrawBatch {
  std::vector<TqeColorTexVertexNormal> Vertices;
  std::vector<std::uint16_t> Indices;
};

// Splits a triangle list whose indices reach past 16 bits into draws within a single
// draw's limits, in the triangles' order; a vertex that triangles of two draws share is
// repeated in each. Batches keeps its vectors' memory for the next call.
void qeSplitTriangles(const std::vector<TqeColorTexVertexNormal>& Vertices, const std::vector<std::uint32_t>& Indices,
                      std::vector<TqeDrawBatch>& Batches);

class TqeExtrusion {
 public:
  // False when nothing can be drawn: no points, or an outline box (widened by Bounds when
  // Bounds is not empty) of no width or height, which cannot be normalised.
  bool Prepare(const TqeVector& Center, const TqeVector& Size, const TkoRect& Bounds, const TkoPolygon& Polygon,
               bool ScreenPlacement, TqeColor Color);

  // The normalised coordinates of a point of the outline: 0..1 across the outline box.
  TkoPoint Normalize(const TkoPoint& P) const;
  // Where a normalised point lands; Z is 1 on the front face and 0 on the back.
  TqeVector Place(float X, float Y, float Z) const;

  // The stencil fan of a face: one vertex per point and the triangle (start, i + 1, i)
  // for every point i that is not a separator, start being the first point of i's
  // figure; in as many draws as it takes (the even-odd marks add up across draws).
  void BuildFan(bool Front, std::vector<TqeDrawBatch>& Batches) const;
  // The quad over a face's whole box, textured 0..1 from its first corner, wound so that
  // counter-clockwise culling keeps the side that faces out.
  void BuildCover(bool Front, std::vector<TqeColorTexVertexNormal>& Vertices,
                  std::vector<std::uint16_t>& Indices) const;
  // The side walls: two triangles per edge of a figure between the front and the back,
  // with smoothed normals of the normalised solid; in as many draws as it takes.
  void BuildWalls(std::vector<TqeDrawBatch>& Batches) const;

 private:
  TqeVector Center_, Size_;
  TkoPoint Min_, Max_;
  bool Screen_ = false;
  TqeColor Color_ = 0;
  const TkoPolygon* Polygon_ = nullptr;
};

}  // namespace ko
