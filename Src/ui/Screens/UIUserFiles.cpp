/*
 * Writes user files through the resource manager's folder mounts: one function turns a mount path
 * into a real one and writes bytes there, the other puts a replay macro through it.
 */
#include "ui/Screens/UIUserFiles.h"

#include <string>
#include <vector>

#include "logic/Game/ReplayManager.h"
#include "platform/System/Files.h"
#include "ui/Screens/UIDialogs.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Stream/kvMemStream.h"

namespace ui {

bool WriteResourceFileAtomically(const kv::kvString& folder, const kv::kvString& name, std::string_view bytes) {
  // Checked before the folder is looked up, so a refused name does not create a folder either.
  if (!IsPlainFileName(name)) return false;
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  kv::kvString real;
  if (resources == nullptr || !resources->GetMountedFolder(folder, real, true)) return false;
  return platform::WriteFileAtomically(platform::JoinPath(real.ToUtf8(), name.ToUtf8()), bytes);
}

bool SaveReplayMacro(const kv::kvString& name, const std::multimap<int32_t, std::unique_ptr<logic::ReplayData>>& records) {
  logic::ReplayManager* replay = logic::ReplayManager::Instance();
  kv::kvMemStream file;
  // The records go to memory first; when they cannot be written out, the file on disk is not
  // touched.
  bool saved = replay != nullptr && replay->WriteRecords(file, records);
  if (saved) {
    // This vector must outlive the write, since the view below only points into it.
    const std::vector<uint8_t> bytes = file.ToBytes();
    saved = WriteResourceFileAtomically(kv::kvString(u"replay"), name,
                                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  if (!saved) {
    kv::kvLog::Error(u"UICombatantHuman: Can't save the replay channel to '%s' file!",
                     kv::kvString::Format(u"replay/%s", name.c_str()).c_str());
  }
  return saved;
}

}  // namespace ui
