// SPDX-License-Identifier: MIT
// The mesh objects: TqeCustomMesh draws its mesh data scaled to its box and picks it by
// its triangles; TqeMesh publishes the data for the user to fill; the primitives (plane,
// cube, sphere, cylinder, round cube, cone) copy a fixed table (qe_mesh_tables.h) into
// it when made and never rebuild it. The sphere, cylinder and cone make physics bodies
// of their own shape.
#pragma once

#include "scene3d/core/values/qe_mesh.h"
#include "scene3d/objects/shapes/qe_shape.h"

namespace ko {

struct TqeMeshTable;

class TqeCustomMesh : public TqeShape {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeCustomMesh(TkoComponent* Owner);
  ~TqeCustomMesh() override;

  // The object's own mesh data, which TqeMesh publishes; a primitive leaves it empty.
  TqeMeshData* GetData() const { return Data_.get(); }
  // The mesh drawn and picked: a primitive's fixed mesh, else the object's own data.
  const TqeMeshData& GetMesh() const { return Fixed_ ? *Fixed_ : *Data_; }

  void Render() override;
  // The box first, then the nearest triangle the ray crosses. Without vertices or
  // indices the box alone answers while designing, and nothing at run time.
  bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) override;

 protected:
  // A primitive draws Table's mesh, made once per process and shared by every object of
  // its class: a scene of 100,000 cubes holds one cube mesh, not 100,000 copies.
  void UseTable(const TqeMeshTable& Table);

 private:
  void DataChanged(TkoPersistent*) { Repaint(); }

  TkoOwned<TqeMeshData> Data_;
  const TqeMeshData* Fixed_ = nullptr;
};

class TqeMesh : public TqeCustomMesh {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeMesh(TkoComponent* Owner) : TqeCustomMesh(Owner) {}
  // Copies Value (Assign), which repaints.
  void SetData(const TqeMeshData* Value);
};

// Always 0.01 deep; picked by its box.
class TqePlane : public TqeCustomMesh {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqePlane(TkoComponent* Owner);
  void SetDepth(float Value) override;
  bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) override;
};

// Picked by its box.
class TqeCube : public TqeCustomMesh {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeCube(TkoComponent* Owner);
  bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) override;
};

// Picked as the ellipsoid its box holds.
class TqeSphere : public TqeCustomMesh {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeSphere(TkoComponent* Owner);
  bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) override;
  void CreateBody() override;
};

class TqeCylinder : public TqeCustomMesh {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeCylinder(TkoComponent* Owner);
  void CreateBody() override;
};

class TqeRoundCube : public TqeCustomMesh {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeRoundCube(TkoComponent* Owner);
};

class TqeCone : public TqeCustomMesh {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeCone(TkoComponent* Owner);
  void CreateBody() override;
};

}  // namespace ko
