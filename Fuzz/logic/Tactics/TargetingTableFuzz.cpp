// The targeting table read from a targeting file (its name lists and nested defines), against a
// fixed prototype tree, then looked up as the attacker squads and weapon rules do.
#include <memory>
#include <string>

#include "fuzz/Support/FuzzDataManager.h"
#include "fuzz/Support/FuzzTarget.h"
#include "logic/Tactics/TargetingTable.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeXmlLoader.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

// The prototypes the names may resolve to; the store keeps their data roots for the run, so this
// tree never changes.
constexpr const char* kPrototypes = R"(<root><preferences><prototypes>
<weapons><weapon name="gun"><max_range>100</max_range></weapon><weapon name="mg"/></weapons>
<units><unit name="tank"><states><state name="A"/></states></unit><unit name="squad"/></units>
</prototypes></preferences></root>)";

kv::kvDataManager& Manager() {
  static const std::string prototypes = kPrototypes;
  static kv::kvDataManager& manager = [] () -> kv::kvDataManager& {
    kv::kvDataManager& made = fuzz::MakeDataManager(prototypes, fuzz::DataManagerScope::kProcessInstance);
    made.LoadRoot(u"prototypes.xml");
    return made;
  }();
  return manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* xml = static_cast<kv::kvDMNodeXmlLoader*>(Manager().GetLoader(u"XML"));
  std::string input(reinterpret_cast<const char*>(data), size);
  kv::kvMemStream stream(input.data(), static_cast<uint32_t>(input.size()), true);
  std::unique_ptr<kv::kvDMNode> targeting(xml->LoadStream(stream));
  // The document's element "targeting", else whatever the document is, as the preferences would hold it.
  kv::kvDMNode* node = targeting ? targeting->GetChild(u"targeting") : nullptr;
  TargetingTable table;
  table.Load(node != nullptr ? node : targeting.get());
  for (int32_t weapon = -1; weapon < 4; ++weapon) {
    for (int32_t unit = -1; unit < 4; ++unit) {
      table.GetPriority(weapon, unit, 50.0f);
      table.GetHitChance(weapon, unit);
    }
  }
  return 0;
}
