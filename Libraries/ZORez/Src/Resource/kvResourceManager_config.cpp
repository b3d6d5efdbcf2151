// Reading the resource configuration into mounts.
#include "Log/kvLog.h"
#include "Resource/kvResourceManager.h"

namespace kv {

bool kvResourceManager::LoadConfiguration() {
  // Filled in once the data tree's XML loader is available.
  kvLog::Error(u"ResourceManager: Can't find resource root node!");
  return false;
}

}  // namespace kv
