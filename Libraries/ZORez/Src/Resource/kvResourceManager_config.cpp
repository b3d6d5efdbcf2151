// Booting: the resource configuration is read by the data manager's XML loader, and each of its
// entries that names a "mount_type" becomes a mount.
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceConfigReader.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace kv {

bool kvResourceManager::Initialize() {
  platform::CriticalSectionLock lock(m_lock);
  kvResourceConfigReader* reader = SubsystemRegistry::Find<kvResourceConfigReader>();
  // The error names the data manager as the boot lines always have.
  if (!SubsystemRegistry::Require(this, dynamic_cast<Subsystem*>(reader), "kv::kvResourceManager::Initialize",
                                  "kvDataManager")) {
    return false;
  }
  if (m_providers.empty()) CreateProviders();
  return LoadConfiguration(reader);
}

bool kvResourceManager::LoadConfiguration(kvResourceConfigReader* reader) {
  std::vector<kvResourceMount> mounts;
  if (reader == nullptr || !reader->ReadResourceConfig(m_configFile, mounts)) {
    kvLog::Error(u"ResourceManager: Can't find resource root node!");
    return false;
  }
  for (kvResourceMount& mount : mounts) {
    m_mounts.push_back(std::make_unique<kvResourceMount>(std::move(mount)));
    MountOne(*m_mounts.back());
  }
  return true;
}

}  // namespace kv
