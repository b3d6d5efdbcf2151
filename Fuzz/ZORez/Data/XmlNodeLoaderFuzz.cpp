// XML data files read into the data tree. Every resource path names the input itself, so the
// input's own includes, links and nested loaders are followed as the game would follow them.
#include <memory>
#include <string>

#include "fuzz/Support/FuzzDataManager.h"
#include "fuzz/Support/FuzzTarget.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeXmlLoader.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

std::string g_input;

kv::kvDataManager& Manager() {
  static kv::kvDataManager& manager = fuzz::MakeDataManager(g_input, fuzz::DataManagerScope::kProcessInstance);
  return manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* xml = static_cast<kv::kvDMNodeXmlLoader*>(Manager().GetLoader(u"XML"));
  g_input.assign(reinterpret_cast<const char*>(data), size);

  kv::kvDMNode node(u"root");
  node.SetAttribute(u"loader", u"XML");
  node.SetAttribute(u"loader_data", u"game/main.xml");
  if (xml->Load(node)) {
    node.GetNode(u"//*[@link_path]");
    std::string text;
    kv::kvDMNodeXmlLoader::BuildDocument(node, true, true, text);
  }

  kv::kvMemStream stream(g_input.data(), static_cast<uint32_t>(g_input.size()), true);
  std::unique_ptr<kv::kvDMNode> loaded(xml->LoadStream(stream));
  return 0;
}
