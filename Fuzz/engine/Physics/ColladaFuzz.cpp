// The asset-stream tools' COLLADA physics reader over any bytes; a collection it makes is
// instantiated too, without notifications.
#include <cstddef>
#include <cstdint>

#include "platform/PhysX/NxuStream.h"
#include "platform/PhysX/PhysX.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, NxPhysicsSDKDesc{});
  if (sdk == nullptr) return 0;
  NXU::NxuPhysicsCollection* collection = NXU::loadCollection("fuzz.dae", FT_COLLADA, data, size);
  if (collection == nullptr) return 0;
  if (NxScene* scene = sdk->createScene(NxSceneDesc{})) {
    NXU::instantiateCollection(collection, *sdk, scene, nullptr, nullptr);
    sdk->releaseScene(*scene);
  }
  NXU::releaseCollection(collection);
  return 0;
}
