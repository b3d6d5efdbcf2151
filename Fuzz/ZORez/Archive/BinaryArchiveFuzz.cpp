// BinaryArchive loading a saved object that holds data-tree nodes; what loads is queried and
// saved again, as a loaded game would use it.
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "fuzz/ZORez/Archive/ArchiveFuzzHolder.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ArchiveHolder holder;
  kv::Archive* archive = holder.CreateBinary();
  fuzz::NodeHolder loaded;
  if (!kv::LoadRoot(*archive, stream, loaded)) return 0;
  if (loaded.picked) loaded.picked->GetTarget();
  if (loaded.tree) loaded.tree->GetNode(u"//*[@id]");
  kv::kvMemStream again;
  kv::SaveRoot(*archive, again, loaded);
  return 0;
}
