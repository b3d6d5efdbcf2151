/*
 * Copies a whole file into the caller's vector once its name passes the length and path checks.
 * The vector is emptied first, so a refused or unreadable name leaves no bytes from an earlier
 * call.
 */
#include "engine/Physics/PhysicsFileBytes.h"

#include <memory>
#include <string>

#include "engine/Core/EngineServices.h"
#include "zorez/Resource/ResourcePath.h"

namespace crv {

bool ReadPhysicsFile(std::u16string_view name, size_t maxLength, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (name.empty() || name.size() > maxLength) return false;
  if (!kv::IsContainedRelativePath(kv::NormaliseResourcePath(name))) return false;
  const FileContents file = EngineServices::readHeldFile(std::u16string(name).c_str());
  if (!file) return false;
  bytes.assign(file.data.get(), file.data.get() + file.size);
  return true;
}

}  // namespace crv
