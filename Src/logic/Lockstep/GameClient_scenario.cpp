// The game client's scenario: finding it by name, for the handshake's answer and for a saved game.
#include "logic/Lockstep/GameClient.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"

namespace logic {

kv::kvDMNode* GameClient::FindScenarioNode(const kv::kvString& name) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  kv::kvString query;
  if (data == nullptr ||
      !kv::kvDMQuery::Build(query, u"/root/game/scenarios/*/scenario[@name='%s']", {std::u16string_view(name)}))
    return nullptr;
  return data->GetNode(query);
}

}  // namespace logic
