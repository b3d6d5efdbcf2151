// Booting: the resource configuration is read into the mount root, and each of its children
// that names a "mount_type" becomes a mount.
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeLoader.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace kv {

bool kvResourceManager::Initialize() {
  platform::CriticalSectionLock lock(m_lock);
  if (!SubsystemRegistry::Require(this, kvDataManager::Instance(), "kv::kvResourceManager::Initialize",
                                  "kvDataManager")) {
    return false;
  }
  if (m_providers.empty()) CreateProviders();
  return LoadConfiguration();
}

bool kvResourceManager::LoadConfiguration() {
  m_root = std::make_unique<kvDMNode>(u"root");
  m_root->SetAttribute(u"loader", u"XML");
  m_root->SetAttribute(u"loader_data", m_configFile.c_str());
  // No mount exists yet: the configuration comes straight from the file system.
  m_root->SetAttribute(u"use_fs", u"1");
  kvDMNodeLoader* loader = kvDataManager::Instance()->GetLoader(u"XML");
  if (loader == nullptr || !loader->Load(*m_root)) {
    kvLog::Error(u"ResourceManager: Can't find resource root node!");
    return false;
  }
  for (kvDMNode* node = m_root->GetFirstChild(); node != nullptr; node = node->GetNextSibling()) {
    const kvString* type = node->GetAttribute(u"mount_type");
    if (type == nullptr) continue;
    const kvString* path = node->GetAttribute(u"mount_path");
    auto mount = std::make_unique<kvResourceMount>();
    mount->name = kvString(std::u16string(node->GetName()));
    mount->type = *type;
    mount->path = path != nullptr ? *path : kvString();
    m_mounts.push_back(std::move(mount));
    MountOne(*m_mounts.back());
    // Later readers of the tree see the resolved form.
    node->SetAttribute(u"mount_path", m_mounts.back()->path.c_str());
  }
  return true;
}

}  // namespace kv
