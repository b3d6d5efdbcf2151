// Cooked meshes of the physics services: the layer's own small format (PhysXMeshes.h), read with
// every count and index checked before use.
#include <btBulletDynamicsCommon.h>

#include <cstring>

#include "platform/PhysX/BulletPhysics.inl"

namespace nxbullet {
namespace {

// Reads and writes a cooked mesh as a fixed header followed by three floats per vertex and three
// indices per triangle. NxWriteCookedMesh lays the bytes out and Mesh::read accepts only a block
// of exactly that shape, so a change to the layout has to be made in both.
constexpr char kMagic[4] = {'F', 'R', 'M', 'S'};
// 20 bytes: the magic, then version, kind, vertex count and triangle count.
constexpr size_t kHeaderBytes = 4 + 4 * 4;

// Lowest byte first, on any host: bytes 1, 2, 0, 0 give 513. The casts before the shifts keep a
// high top byte out of the sign bit.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::shared_ptr<Mesh> Mesh::read(const NxMemoryReadBuffer& stream, NxCookedMeshKind kind) {
  const uint8_t* p = stream.data;
  if (p == nullptr || stream.size < kHeaderBytes || std::memcmp(p, kMagic, 4) != 0) return nullptr;
  if (U32(p + 4) != kNxMeshFormatVersion || U32(p + 8) != kind) return nullptr;
  const uint32_t vertexCount = U32(p + 12);
  const uint32_t triangleCount = U32(p + 16);
  if (vertexCount < 3 || vertexCount > kMaxMeshVertices) return nullptr;
  // A convex mesh is stored as points alone; the other kinds need at least one triangle.
  if (kind == NX_COOKED_CONVEX ? triangleCount != 0 : triangleCount == 0 || triangleCount > kMaxMeshTriangles) {
    return nullptr;
  }
  // Summed in 64 bits so that large counts cannot wrap. Three vertices and one triangle give 20 +
  // 36 + 12 = 68. The exact match lets the loops below read without further bounds checks.
  const uint64_t size = kHeaderBytes + uint64_t{vertexCount} * 12 + uint64_t{triangleCount} * 12;
  if (size != stream.size) return nullptr;
  auto mesh = std::make_shared<Mesh>();
  const uint8_t* at = p + kHeaderBytes;
  mesh->m_vertices.resize(size_t{vertexCount} * 3);
  for (btScalar& value : mesh->m_vertices) {
    float f = 0.0f;
    // Goes through a float because btScalar may be a double, and by memcpy because the data may be
    // unaligned.
    std::memcpy(&f, at, 4);
    at += 4;
    if (!std::isfinite(f)) return nullptr;
    value = f;
  }
  mesh->m_indices.resize(size_t{triangleCount} * 3);
  for (int& index : mesh->m_indices) {
    const uint32_t v = U32(at);
    at += 4;
    if (v >= vertexCount) return nullptr;
    index = static_cast<int>(v);
  }
  return mesh;
}

}  // namespace nxbullet

std::vector<uint8_t> NxWriteCookedMesh(NxCookedMeshKind kind, const std::vector<NxVec3>& vertices,
                                       const std::vector<uint32_t>& indices) {
  std::vector<uint8_t> out(nxbullet::kMagic, nxbullet::kMagic + 4);
  nxbullet::PutU32(out, kNxMeshFormatVersion);
  nxbullet::PutU32(out, kind);
  nxbullet::PutU32(out, static_cast<uint32_t>(vertices.size()));
  nxbullet::PutU32(out, static_cast<uint32_t>(indices.size() / 3));
  for (const NxVec3& v : vertices) {
    for (const float f : {v.x, v.y, v.z}) {
      uint32_t bits = 0;
      std::memcpy(&bits, &f, 4);
      nxbullet::PutU32(out, bits);
    }
  }
  // Rounds down to whole triangles, in step with the count in the header: 7 indices store 2
  // triangles and write 6.
  for (size_t i = 0; i < indices.size() / 3 * 3; ++i) nxbullet::PutU32(out, indices[i]);
  return out;
}
