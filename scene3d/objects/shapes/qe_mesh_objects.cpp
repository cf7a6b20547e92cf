// SPDX-License-Identifier: MIT
#include "scene3d/objects/shapes/qe_mesh_objects.h"

#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "scene3d/objects/shapes/qe_mesh_tables.h"
#include "vector/core/objects/class_info.h"

namespace ko {

namespace {

constexpr float PlaneDepth = 0.01f;

TqeVector WorldHit(TqeVisualObject& Object, const TqeVector& Local) {
  const TqePoint World = Object.LocalToAbsolute(qePointFromVector(Local));
  return {World.X, World.Y, World.Z, 1};
}

}  // namespace

// --- TqeCustomMesh ---

const TkoClassInfo TqeCustomMesh::ClassInfo = DefineClass<TqeCustomMesh, TqeShape>("TqeCustomMesh", {});

// Each object owns its data. OnChange is bound to DataChanged, so every change made to the data
// repaints the object.
TqeCustomMesh::TqeCustomMesh(TkoComponent* Owner) : TqeShape(Owner), Data_(new TqeMeshData) {
  Data_->OnChange = TkoNotifyEvent::Bind<&TqeCustomMesh::DataChanged>(this);
}

TqeCustomMesh::~TqeCustomMesh() = default;

void TqeCustomMesh::UseTable(const TqeMeshTable& Table) {
  // Each table's mesh, never freed (reachable to the end); objects are made on one thread.
  static auto& Meshes = *new std::map<const TqeMeshTable*, const TqeMeshData*>;
  // Mesh refers to the map's slot: the first call for a table inserts null and fills it. Later
  // calls for the same table address get the same mesh.
  const TqeMeshData*& Mesh = Meshes[&Table];
  if (!Mesh) {
    auto Made = std::make_unique<TqeMeshData>();
    Made->Vertices = Table.Vertices;
    Made->Indices = Table.Indices;
    Mesh = Made.release();
  }
  // Once Fixed_ is set, GetMesh returns the shared mesh and Data_ stays unused for drawing and
  // picking.
  Fixed_ = Mesh;
}

void TqeCustomMesh::Render() {
  if (TqeCanvas* Canvas = GetCanvas())
    Canvas->FillMesh({0, 0, 0, 1}, {GetWidth(), GetHeight(), GetDepth(), 1}, GetMesh(), GetAbsoluteOpacity());
}

bool TqeCustomMesh::RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  TqeVector Entry;
  // The ray must enter the object's box before any triangle is tested; a miss there returns false
  // without touching the mesh.
  if (!qeRayBoxEntry(RayPos, RayDir, {GetWidth(), GetHeight(), GetDepth(), 0}, 0.501f, Entry)) return false;
  const TqeMeshData& Mesh = GetMesh();
  if (Mesh.Vertices.empty() || Mesh.Indices.empty()) {
    // An empty mesh is picked by its box entry point only while the scene is being designed.
    if (!SceneDesigning()) return false;
    Hit = WorldHit(*this, Entry);
    return true;
  }
  const TqeVector Size{GetWidth(), GetHeight(), GetDepth(), 1};
  // Mesh vertices are unit-sized, and each corner is scaled by the object's width, height and
  // depth.
  const auto Corner = [&](std::uint16_t I) {
    const TqeTexVertexNormal& V = Mesh.Vertices[I];
    return TqeVector{V.X * Size.X, V.Y * Size.Y, V.Z * Size.Z, 1};
  };
  // The nearest triangle crossed, not the first listed: a closed mesh lists faces
  // behind the one seen as well.
  float Nearest = std::numeric_limits<float>::infinity();
  std::optional<TqeVector> Found;
  for (std::size_t T = 0; T + 2 < Mesh.Indices.size(); T += 3) {
    const std::uint16_t A = Mesh.Indices[T], B = Mesh.Indices[T + 1], C = Mesh.Indices[T + 2];
    // Triangles with an index past the vertex list are skipped rather than read.
    if (A >= Mesh.Vertices.size() || B >= Mesh.Vertices.size() || C >= Mesh.Vertices.size()) continue;
    TqeVector P;
    if (!qeRayTriangleIntersect(RayPos, RayDir, Corner(A), Corner(B), Corner(C), &P)) continue;
    // Squared distance is enough to order hits and saves a square root.
    const float Distance = qeVectorLengthSquared(qeVectorSubtract(P, RayPos));
    if (Distance < Nearest) {
      Nearest = Distance;
      Found = P;
    }
  }
  // The box was entered but no triangle was crossed, so there is no hit.
  if (!Found) return false;
  Hit = WorldHit(*this, *Found);
  return true;
}

// --- TqeMesh ---

const TkoClassInfo TqeMesh::ClassInfo =
    DefineClass<TqeMesh, TqeCustomMesh>("TqeMesh", {ObjectProp("Data", &TqeCustomMesh::GetData)});

void TqeMesh::SetData(const TqeMeshData* Value) {
  // A null Value leaves the current data as it is.
  if (Value) GetData()->Assign(*Value);
}

// --- TqePlane ---

const TkoClassInfo TqePlane::ClassInfo = DefineClass<TqePlane, TqeCustomMesh>(
    "TqePlane", {Redeclared(FloatProp("Depth", &TqeVisualObject::GetDepth, &TqeVisualObject::SetDepth,
                                      std::optional(PlaneDepth)))});

TqePlane::TqePlane(TkoComponent* Owner) : TqeCustomMesh(Owner) {
  UseTable(PlaneMeshTable());
  // The qualified call stores PlaneDepth; the redeclared Depth property defaults to the same
  // value.
  TqePlane::SetDepth(PlaneDepth);
}

// The argument is ignored, so the plane is always PlaneDepth deep.
void TqePlane::SetDepth(float) { TqeCustomMesh::SetDepth(PlaneDepth); }

bool TqePlane::RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  return RayCastBox(*this, RayPos, RayDir, Hit);
}

// --- TqeCube ---

const TkoClassInfo TqeCube::ClassInfo = DefineClass<TqeCube, TqeCustomMesh>("TqeCube", {});

TqeCube::TqeCube(TkoComponent* Owner) : TqeCustomMesh(Owner) { UseTable(CubeMeshTable()); }

bool TqeCube::RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  return RayCastBox(*this, RayPos, RayDir, Hit);
}

// --- TqeSphere ---

const TkoClassInfo TqeSphere::ClassInfo = DefineClass<TqeSphere, TqeCustomMesh>("TqeSphere", {});

TqeSphere::TqeSphere(TkoComponent* Owner) : TqeCustomMesh(Owner) { UseTable(SphereMeshTable()); }

bool TqeSphere::RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  const float RX = GetWidth() / 2, RY = GetHeight() / 2, RZ = GetDepth() / 2;
  // A flat axis would divide by zero below, so such a sphere is never hit.
  if (RX == 0 || RY == 0 || RZ == 0) return false;
  // In the space where the ellipsoid is the unit sphere.
  const TqeVector Origin{RayPos.X / RX, RayPos.Y / RY, RayPos.Z / RZ, 1};
  // Dividing the ray by the radii maps the ellipsoid onto the unit sphere. The direction is
  // normalized after the division because the division changes its length.
  const TqeVector Direction = qeVectorNormalize({RayDir.X / RX, RayDir.Y / RY, RayDir.Z / RZ, 0});
  TqeVector Near, Far;
  if (qeRaySphereIntersect(Origin, Direction, {0, 0, 0, 1}, 1, &Near, &Far) == 0) return false;
  // Near, the first crossing, is scaled back by the radii to local space and then made absolute.
  Hit = WorldHit(*this, {Near.X * RX, Near.Y * RY, Near.Z * RZ, 1});
  return true;
}

// Builds the physics body through the engine's sphere creator; the cylinder and cone below do the
// same with their own creators.
void TqeSphere::CreateBody() { MakeBody(&TqePhysics::CreateSphereBody, false); }

// --- TqeCylinder ---

const TkoClassInfo TqeCylinder::ClassInfo = DefineClass<TqeCylinder, TqeCustomMesh>("TqeCylinder", {});

TqeCylinder::TqeCylinder(TkoComponent* Owner) : TqeCustomMesh(Owner) { UseTable(CylinderMeshTable()); }

void TqeCylinder::CreateBody() { MakeBody(&TqePhysics::CreateCylinderBody, false); }

// --- TqeRoundCube ---

const TkoClassInfo TqeRoundCube::ClassInfo = DefineClass<TqeRoundCube, TqeCustomMesh>("TqeRoundCube", {});

TqeRoundCube::TqeRoundCube(TkoComponent* Owner) : TqeCustomMesh(Owner) { UseTable(RoundCubeMeshTable()); }

// --- TqeCone ---

const TkoClassInfo TqeCone::ClassInfo = DefineClass<TqeCone, TqeCustomMesh>("TqeCone", {});

TqeCone::TqeCone(TkoComponent* Owner) : TqeCustomMesh(Owner) { UseTable(ConeMeshTable()); }

void TqeCone::CreateBody() { MakeBody(&TqePhysics::CreateConeBody, false); }

}  // namespace ko
