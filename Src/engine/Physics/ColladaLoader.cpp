/*
 * Turns a COLLADA file name into a physics collection by checking the inputs, reading the whole
 * file into memory and passing its bytes to the NXU tools.
 */
#include "engine/Physics/ColladaLoader.h"

#include <string_view>
#include <vector>

#include "engine/Physics/PhysicsFileBytes.h"
#include "engine/Physics/PhysicsManager.h"
#include "platform/PhysX/NxuStream.h"
#include "zorez/Text/CodePage.h"

namespace crv {

NXU::NxuPhysicsCollection* colladaLoader::load(const char* fileName) {
  if (m_physics.sdk() == nullptr || m_physics.scene() == nullptr || fileName == nullptr) return nullptr;
  const std::string_view name(fileName);
  // A name of 258 bytes passes; 259 returns null before any read.
  if (name.size() > kMaxNameLength) return nullptr;
  std::vector<uint8_t> bytes;
  if (!ReadPhysicsFile(kv::NarrowToWide(name), kMaxNameLength, bytes)) return nullptr;
  return NXU::loadCollection(fileName, FT_COLLADA, bytes.data(), bytes.size());
}

}  // namespace crv
