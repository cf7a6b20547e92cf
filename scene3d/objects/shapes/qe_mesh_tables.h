// SPDX-License-Identifier: MIT
// The fixed meshes of the primitives, modelled in the unit box (-0.5 .. 0.5 on every
// axis) and built once per process. Front faces wind clockwise seen from outside (the
// canvas culls counter-clockwise ones) and normals point outwards. Texture coordinates
// run continuously across each triangle: where a wrapped u would jump from near 1 to
// near 0, the vertex is repeated with u shifted by 1.
#pragma once

#include <cstdint>
#include <vector>

#include "scene3d/core/math/qe_math.h"

namespace ko {

struct TqeMeshTable {
  std::vector<TqeTexVertexNormal> Vertices;
  std::vector<std::uint16_t> Indices;
};

// An 11 x 11 grid on z = -0.5 facing +Z, the whole texture once.
const TqeMeshTable& PlaneMeshTable();
// A box whose faces are 6 x 6 grids and whose walls are 6 segments wide and 7 bands
// high; each face has its own vertices and shows the whole texture upright.
const TqeMeshTable& CubeMeshTable();
// An icosahedron divided at frequency 6 onto the sphere of radius 0.5, mapped by
// longitude and latitude, with each pole repeated per triangle.
const TqeMeshTable& SphereMeshTable();
// A closed cylinder along X: five bands of 18 segments whose rings fill the unit square
// in Y and Z, and two caps.
const TqeMeshTable& CylinderMeshTable();
// A box with edges and corners rounded at radius 0.08, each quarter round in 3 steps.
const TqeMeshTable& RoundCubeMeshTable();
// A closed cone along X with its base at x = -0.5 and its apex at x = 0.5, 20 segments.
const TqeMeshTable& ConeMeshTable();

}  // namespace ko
