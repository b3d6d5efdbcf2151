// The physics services' cooked mesh reader over any bytes, as both mesh kinds.
#include <cstddef>
#include <cstdint>

#include "platform/PhysX/PhysX.h"
#include "platform/PhysX/PhysXMeshes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, NxPhysicsSDKDesc{});
  if (sdk == nullptr) return 0;
  const NxMemoryReadBuffer stream{data, size};
  if (NxConvexMesh* convex = sdk->createConvexMesh(stream)) sdk->releaseConvexMesh(*convex);
  if (NxTriangleMesh* triangles = sdk->createTriangleMesh(stream)) sdk->releaseTriangleMesh(*triangles);
  return 0;
}
