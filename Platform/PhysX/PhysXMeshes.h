#pragma once
// Cooked meshes of the physics services and the shapes over them. The cooked format of the
// original runtime is closed, so the layer reads a small format of its own and answers null for
// anything else (the callers then leave the shape out). The format, little-endian:
//   "FRMS" (4 bytes), uint32 version 1, uint32 kind (1 convex, 2 triangle mesh),
//   uint32 vertex count (3 to kMaxMeshVertices), uint32 triangle count (convex: 0; triangle mesh:
//   1 to kMaxMeshTriangles), the vertices (3 floats each), the triangles (3 uint32 indices each,
//   every one below the vertex count). Nothing may follow.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/PhysX/PhysX.h"

constexpr uint32_t kNxMeshFormatVersion = 1;
constexpr uint32_t kMaxMeshVertices = 65536;
constexpr uint32_t kMaxMeshTriangles = 1u << 20;
enum NxCookedMeshKind : uint32_t { NX_COOKED_CONVEX = 1, NX_COOKED_TRIANGLES = 2 };

// A read stream over bytes the caller keeps alive for the call.
struct NxMemoryReadBuffer {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

class NxConvexMesh {
 public:
  virtual uint32_t getNbVertices() const = 0;

 protected:
  ~NxConvexMesh() = default;
};

class NxTriangleMesh {
 public:
  virtual uint32_t getNbVertices() const = 0;
  virtual uint32_t getNbTriangles() const = 0;

 protected:
  ~NxTriangleMesh() = default;
};

enum NxMeshShapeFlag : uint32_t { NX_MESH_SMOOTH_SPHERE_COLLISIONS = 1u << 0, NX_MESH_DOUBLE_SIDED = 1u << 1 };

struct NxConvexShapeDesc : NxShapeDesc {
  NxConvexShapeDesc() : NxShapeDesc(NX_SHAPE_CONVEX) {}
  NxConvexMesh* meshData = nullptr;
  uint32_t meshFlags = 0;
};

// A moving actor collides as the mesh's convex hull; a static one with the triangles.
struct NxTriangleMeshShapeDesc : NxShapeDesc {
  NxTriangleMeshShapeDesc() : NxShapeDesc(NX_SHAPE_MESH) {}
  NxTriangleMesh* meshData = nullptr;
  uint32_t meshFlags = 0;
};

// The layer's mesh format from vertices and triangles (what a cooking tool of ours writes and the
// tests use); triangles empty for a convex mesh.
std::vector<uint8_t> NxWriteCookedMesh(NxCookedMeshKind kind, const std::vector<NxVec3>& vertices,
                                       const std::vector<uint32_t>& indices);
