// The computer opponent's groups of companies in mission data: XML read into the data tree, then
// every "group" node filled as a GROUP record (companies, unit places, fortifications) and freed,
// as the computer player's group creation reads them.
#include <string>

#include "fuzz/Support/FuzzDataManager.h"
#include "fuzz/Support/FuzzTarget.h"
#include "logic/AI/AIDataTypes.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"

namespace {

std::string g_input;

kv::kvDataManager& Manager() {
  static kv::kvDataManager& manager = fuzz::MakeDataManager(g_input, fuzz::DataManagerScope::kOwn);
  return manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!logic::AIDataTypesRegistered()) return 0;
  g_input.assign(reinterpret_cast<const char*>(data), size);
  kv::kvDataManager& manager = Manager();
  if (!manager.LoadRoot(u"groups.xml")) return 0;
  kv::kvDMNodeCollection groups;
  manager.FindNodes(u"//group", groups);
  const kv::DataType* type = kv::kvDataManager::GetType(u"GROUP");
  for (kv::kvDMNode* node : groups) {
    void* object = kv::kvDataManager::CreateObject(node, u"GROUP");
    if (object == nullptr) continue;
    size_t places = 0;
    for (const logic::COMPANY& company : static_cast<logic::GROUP*>(object)->companies) places += company.shape.size();
    (void)places;
    type->destroy(&object);
  }
  return 0;
}
