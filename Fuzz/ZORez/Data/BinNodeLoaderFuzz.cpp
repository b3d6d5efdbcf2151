// Binary node files ("FW_DMNODE_0001" archives) read into a node, as the user's settings are.
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeBinLoader.h"
#include "zorez/Stream/kvMemStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  kv::kvDMNode node(u"settings");
  if (kv::kvDMNodeBinLoader::LoadFromStream(node, stream)) {
    node.GetNode(u"//*[@loader]");
    kv::kvMemStream out;
    kv::kvDMNodeBinLoader::SaveToStream(node, out);
  }
  return 0;
}
