// The data manager's service to the resource manager below it: the resource configuration read
// with the XML loader before any mount exists.
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"

namespace kv {

bool kvDataManager::ReadResourceConfig(const kvString& file, std::vector<kvResourceMount>& mounts) {
  kvDMNode root(u"root");
  root.SetAttribute(u"loader", u"XML");
  root.SetAttribute(u"loader_data", file.c_str());
  // No mount exists yet: the configuration comes straight from the file system.
  root.SetAttribute(u"use_fs", u"1");
  kvDMNodeLoader* loader = GetLoader(u"XML");
  if (loader == nullptr || !loader->Load(root)) return false;
  for (kvDMNode* node = root.GetFirstChild(); node != nullptr; node = node->GetNextSibling()) {
    const kvString* type = node->GetAttribute(u"mount_type");
    if (type == nullptr) continue;
    const kvString* path = node->GetAttribute(u"mount_path");
    kvResourceMount mount;
    mount.name = kvString(std::u16string(node->GetName()));
    mount.type = *type;
    mount.path = path != nullptr ? *path : kvString();
    mounts.push_back(std::move(mount));
  }
  return true;
}

}  // namespace kv
