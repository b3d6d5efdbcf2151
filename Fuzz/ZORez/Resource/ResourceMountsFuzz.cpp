// The resource mounts built from a configuration file (rm_data.xml, or the file a -rm switch
// names): the input is the configuration, read by the data manager's XML loader as the boot
// does, each entry mounted as the boot mounts it; every mount is then asked to open, list and
// resolve a path. Mounting a folder creates it when missing, so every folder mount's path is
// taken inside a scratch folder of the target ("..": "__"), which goes after each input.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Resource/kvResourceManager.h"

namespace {

kv::kvDataManager& Data() {
  static kv::kvDataManager* manager = [] {
    auto* made = new kv::kvDataManager();
    made->Initialize();
    return made;
  }();
  return *manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteScratchFile(data, size, ".xml");
  std::vector<kv::kvResourceMount> mounts;
  if (!Data().ReadResourceConfig(kv::kvString::FromUtf8(path), mounts)) return 0;
  const std::string folders = path + ".mounts";
  for (kv::kvResourceMount& mount : mounts) {
    if (mount.type != u"file") continue;
    std::string inside = mount.path.ToUtf8();
    for (size_t at; (at = inside.find("..")) != std::string::npos;) inside.replace(at, 2, "__");
    mount.path = kv::kvString::FromUtf8(folders + "/" + inside);
  }
  kv::kvResourceManager resources;
  if (!resources.CreateProviders()) return 0;
  for (const kv::kvResourceMount& mount : mounts) resources.AddMount(mount.name, mount.type, mount.path);
  for (const kv::kvResourceMount& mount : mounts) {
    const kv::kvString file = mount.name + u"/main.xml";
    const int32_t handle = resources.Open(file, 0x1);
    if (handle >= 0) resources.Close(handle);
    std::vector<kv::kvString> list;
    resources.Enumerate(mount.name + u"/", u"*", &list, false);
    kv::kvString folder;
    resources.GetMountedFolder(file, folder, false);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folders, ignored);
  return 0;
}
