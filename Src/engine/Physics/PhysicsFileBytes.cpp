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
  const std::u16string path(name);
  uint8_t* data = nullptr;
  int32_t size = 0;
  const int32_t read = crv::EngineServices::callHeld<&crv::EngineServices::getFile>(
      u"getFile(in_file_name,out_pBuffer,out_i_size)", path.c_str(), &data, &size);
  const std::unique_ptr<uint8_t[]> owned(data);
  if (read <= 0 || size <= 0 || data == nullptr) return false;
  bytes.assign(data, data + size);
  return true;
}

}  // namespace crv
