// Loading a decoration file into a battle: the map entities of its model objects and single trees.
#include <string>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Map.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/MapEntities.h"
#include "logic/Movement/MapEntitiesFileData.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"

namespace logic {

namespace {

constexpr uint32_t kOpenForReading = 0x1;
// 256 MiB, the limit handed to ReadAll.
constexpr uint32_t kMaxDecorationBytes = 256u << 20;

// Scales near 1 and outside [0.01, 100] leave the class outline as it is.
bool ScalesOutline(float s) { return (s >= 0.01f && s < 0.99f) || (s > 1.01f && s <= 100.0f); }

}  // namespace

bool MapEntitiesFileData::Load(const kv::kvString& path, CombatState* state) {
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  if (resources == nullptr) return false;
  const int32_t handle = resources->Open(path, kOpenForReading);
  if (handle < 0) return false;
  std::string bytes;
  const bool read = resources->ReadAll(handle, bytes, kMaxDecorationBytes);
  // Closed before the result is tested, so a failed read releases the handle too.
  resources->Close(handle);
  if (!read) return false;
  if (!Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
    kv::kvLog::Error(u"%S: damaged decoration file '%s'", "MapEntitiesFileData::Load", path.c_str());
    return false;
  }
  // Reached only after a complete read. A null state leaves just names and records filled.
  if (state != nullptr) CreateEntities(*state, MapEntities::instance());
  return true;
}

void MapEntitiesFileData::CreateEntities(CombatState& state, MapEntities& classes) {
  if (!state.m_grid) return;
  Grid& grid = *state.m_grid;
  // Without a map both sizes are 0, so only an object exactly at the origin counts as inside.
  const float width = state.m_pMap != nullptr ? static_cast<float>(state.m_pMap->GetWidth()) : 0.0f;
  const float height = state.m_pMap != nullptr ? static_cast<float>(state.m_pMap->GetHeight()) : 0.0f;
  for (const auto& owned : records) {
    MapEntityFileDataBase* record = owned.get();
    if (record == nullptr) continue;
    // The index comes from the file and is checked before it is used on names. Trees need a valid
    // one too, although their key ignores the name.
    if (record->nameIndex < 0 || static_cast<size_t>(record->nameIndex) >= names.size()) continue;
    const int32_t kind = record->kind();
    kv::kvString key;
    if (kind == 1) {
      key = ModelKeyOf(names[static_cast<size_t>(record->nameIndex)]);
    } else if (kind == 3) {
      // Single trees share one class, whatever their model.
      key = u"any_tree";
    } else {
      continue;  // tree clusters, billboards and base records have no map entity
    }
    const auto* item = kind == 1 ? static_cast<const MapEntityFileData_Item*>(record) : nullptr;
    const bool tagged = item != nullptr && !item->tag.empty();
    // The tag is bound to an id before the class and position are checked, so it is set in the
    // grid even when no entity follows.
    if (tagged) {
      record->entityId = state.NextMapEntityId();
      grid.setTaggedEntity(item->tag, record->entityId);
    }
    // Elements 9 to 11 are the position row; element 10, the height, is not used here.
    const float x = record->transform[9];
    const float y = record->transform[11];
    const bool inside = x >= 0.0f && x <= width && y >= 0.0f && y <= height;
    const MapEntities::ItemData* entityClass = classes.find(key);
    // A tagged object outside the map is still added, but with no segments; an untagged one is
    // dropped.
    if (entityClass == nullptr || (!inside && !tagged)) continue;

    std::vector<GridSegment> segments;
    if (inside) {
      // A copy, because the scaling below must not alter the border shared by all objects of the
      // class.
      segments = entityClass->border;
      const float s = record->scale();
      if (ScalesOutline(s)) {
        // Scaling is about the entity's own origin: at s = 2 a segment from (1, 0) to (1, 3)
        // becomes (2, 0) to (2, 6).
        for (GridSegment& segment : segments) segment = {{segment.p0.x * s, segment.p0.y * s}, {segment.p1.x * s, segment.p1.y * s}};
      }
    }
    // Tagged records already have their id; others take one only now, so records skipped above use
    // none.
    if (record->entityId == -1) record->entityId = state.NextMapEntityId();
    record->classIndex = entityClass->index;

    Grid::MapEntityData entity(entityClass->mapProperties, record->entityId);
    entity.entityProperties = entityClass->entityProperties;
    // Starts at full hit points; the stored damage is applied once the entity is in the grid.
    entity.HP = entityClass->hp;
    entity.max_HP = entityClass->hp;
    entity.MapEntityClassID = entityClass->destroyClassId;
    entity.limits = entityClass->limits;
    entity.neighbourClassRadius = entityClass->radius;
    entity.position = {x, y, record->heading()};
    // If the grid refuses the entity, neither damage nor the fortification manager sees it.
    if (!grid.addMapEntity(entity, segments)) continue;
    state.DamageMapEntity(record->entityId, record->damage, true);
    // Damage 49 is still reported to the manager, 50 is not.
    if (record->damage < 50 && state.m_poFortificationManager) {
      state.m_poFortificationManager->onMapEntityLoaded(record->entityId, entityClass->node);
    }
  }
}

}  // namespace logic
