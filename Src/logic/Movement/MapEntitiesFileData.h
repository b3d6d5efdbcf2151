#pragma once
// logic::MapEntitiesFileData: the loaded contents of one map-entity file (the static objects of a
// battlefield: trees, walls, other items). The battle enters its entities into the combat state and
// hands the data to the display layer to build. The entities themselves come with the map-entity
// reader; until then the data holds the file's name and the ids its entities took.
// Rules: logic thread while loading; then owned by the display command that carries it.
#include <cstdint>
#include <vector>

#include "zorez/Text/kvString.h"

namespace logic {

class MapEntitiesFileData {
 public:
  kv::kvString m_fileName;
  std::vector<int32_t> m_entityIds;  // in loading order, from CombatState::NextMapEntityId
};

}  // namespace logic
