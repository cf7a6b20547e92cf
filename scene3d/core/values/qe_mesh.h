// SPDX-License-Identifier: MIT
// TqeMeshData: the vertices and triangle indices of a mesh. Streams hold them in the
// binary property "Mesh" (little-endian: vertex count, vertices of 32 bytes, index
// count, 16-bit indices); the four text properties are editable forms that streams never
// hold. Callers may fill both arrays directly.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scene3d/core/math/qe_math.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/events.h"
#include "vector/core/objects/persistent.h"

namespace ko {

class TqeMeshData : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // "Mesh", written when there is at least one vertex. Reading checks the counts against
  // the data and every index against the vertex count, and refuses a damaged value with
  // EStreamError, leaving the mesh as it was.
  void DefineProperties(TkoFiler& Filer) override;
  // From another mesh: both arrays, then OnChange.
  void Assign(const TkoPersistent& Source) override;

  // The "Mesh" bytes, and reading them (throws EStreamError on damaged data; fires nothing).
  std::string WriteMeshBytes() const;
  void ReadMeshBytes(std::string_view Bytes);

  // "x y z  " per vertex, and likewise for the normals; "u v  " per vertex; "i " per index
  // with one more blank after every third.
  std::string GetPoints() const;
  std::string GetNormals() const;
  std::string GetTexCoordinates() const;
  std::string GetTriangleIndices() const;
  // Read as far as the numbers convert (blanks and commas separate them); the array takes
  // as many elements as the text has and OnChange fires. Points, normals and texture
  // coordinates share the vertices, so each setter also sets their number.
  void SetPoints(const std::string& Text);
  void SetNormals(const std::string& Text);
  void SetTexCoordinates(const std::string& Text);
  void SetTriangleIndices(const std::string& Text);

  // The normal of every indexed vertex becomes the sum of the unit normals of its
  // triangles (not normalised again); indices beyond the vertices are skipped.
  void CalcNormals();
  // The same over a triangle list of its own, whose indices may reach past 16 bits.
  void CalcNormals(std::span<const std::uint32_t> TriangleIndices);
  // Every index names a vertex.
  bool IndicesInRange() const;

  std::vector<TqeTexVertexNormal> Vertices;
  std::vector<std::uint16_t> Indices;
  TkoNotifyEvent OnChange;
};

}  // namespace ko
