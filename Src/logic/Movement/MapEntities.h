#pragma once
// MapEntities: the process-wide registry of map entity classes, read once from the preferences
// ("/root/preferences/map_entities/items", destroy classes under
// "/root/preferences/map_entities/preferences/destroy_classes") on the first lookup by name and
// never changed afterwards. Each class turns its options into two bit sets (map properties and
// entity properties), its border into segments in the entity's own frame, and its destroy class
// into a number, a list of limits and a neighbour radius.
// Rules: lookups take the registry lock (any thread); the records never move or change after
// the load, so they are read without it. Keys are lower-cased with the fixed table of
// logic/Movement/MapEntityKey.h.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "logic/Movement/Grid.h"
#include "zorez/Text/kvString.h"

namespace kv {
class kvDMNode;
}

namespace logic {

class MapEntities {
 public:
  // One class.
  struct ItemData {
    uint32_t mapProperties = 0;
    uint32_t entityProperties = 0;
    std::vector<GridSegment> border;   // in the entity's own frame
    int32_t hp = -1;                   // negative: not worn down by hits
    kv::kvDMNode* node = nullptr;      // the class's node (not owned; the data tree outlives us)
    kv::kvString name;                 // "name" as written; empty when missing
    int32_t index = -1;                // position in load order
    kv::kvString destroyClass;
    int32_t destroyClassId = -1;
    std::vector<int32_t> limits;       // ascending, no duplicates
    float radius = 0.0f;               // neighbour radius of the destroy class
  };

  // Finds a node of the preferences by path; null when missing.
  using NodeSource = std::function<kv::kvDMNode*(std::u16string_view path)>;

  // A registry that loads from the source on its first lookup by name.
  explicit MapEntities(NodeSource source) : m_source(std::move(source)) {}

  // The class of the lower-case key (compared exactly), loading the classes first when that has
  // not happened yet; null when none.
  const ItemData* find(std::u16string_view key);
  // The class at the load-order index; null out of range and before the first find.
  const ItemData* findByIndex(int32_t index);
  // Reads every class once (the loaded flag is set first, so a failed load is not retried).
  void load();
  int32_t count();
  // Test support: forgets every class, so that the next lookup reads the preferences again.
  // Records handed out before are gone.
  void ResetForTests();

  // The process registry over the data manager's tree.
  static MapEntities& instance();
  static const ItemData* getMapEntityData(std::u16string_view key) { return instance().find(key); }
  static const ItemData* getMapEntityDataByIndex(int32_t index) { return instance().findByIndex(index); }

 private:
  void loadItem(kv::kvDMNode& item);
  void readDestroyClass(ItemData& data);

  NodeSource m_source;
  std::recursive_mutex m_lock;
  bool m_loaded = false;
  std::map<kv::kvString, ItemData> m_classes;  // by key; records never move
  std::vector<ItemData*> m_list;               // load order
  std::map<kv::kvString, int32_t> m_destroyClasses;
};

// A map entity class named by its load-order index; archives carry the class name and read the
// index back by name (-1 when no class has it).
struct MEProtoID {
  static constexpr const char* kTypeName = "struct logic::MEProtoID";
  int32_t m_id = -1;
  // "name".
  void Serialize(kv::Archive& ar);
};

}  // namespace logic
