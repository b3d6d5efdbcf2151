/*
 * Reads the map entity classes from the data tree on the first find and serves them by lower-case
 * key or by index. load walks the items, loadItem fills one record with its border and property
 * bits, and readDestroyClass adds the damage limits. m_classes owns the records and m_list points
 * into them in index order, so the map must keep its elements in place as it grows. One recursive
 * lock covers the lookups and the load. MEProtoID archives a class by name, so a saved reference
 * does not depend on the item order.
 */
#include "logic/Movement/MapEntities.h"

#include <algorithm>
#include <cfloat>
#include <utility>

#include "logic/Movement/MapEntityKey.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/NumberText.h"

namespace logic {

namespace {

constexpr const char16_t* kItemsPath = u"/root/preferences/map_entities/items";
constexpr const char16_t* kDestroyClassPattern = u"/root/preferences/map_entities/preferences/destroy_classes/class[@name='%s']";
constexpr uint32_t kMaxBorderChildren = 2048;
// Stands both for an absent coordinate attribute and for a polyline that has no previous point
// yet.
constexpr float kMissing = FLT_MAX;

// A value may hold several bits: 0x6 is 0x2 and 0x4 together, so that one name sets or clears
// both.
struct PropertyName {
  uint32_t value;
  const char16_t* name;
};

// In ascending order of value.
constexpr PropertyName kMapProperties[] = {
    {0x1, u"impassability_infantry"},    {0x2, u"impassability_heavy_vehicle"},
    {0x4, u"impassability_light_vehicle"}, {0x6, u"impassability_vehicle"},
    {0x7, u"impassability_all"},          {0x20, u"projectile_obstacle"},
    {0x400, u"increase_fire"},            {0x800, u"decrease_speed"},
    {0x8000, u"terrain_water"},           {0x20000, u"terrain_grass"},
    {0x100000, u"terrain_swamp"},         {0x400000, u"fortification"},
    {0x800000, u"small_obstacle"},        {0x1000000, u"grow_heavy_graph"},
    {0x2000000, u"infantry_jump"},        {0x20000000, u"area_narrow_path"},
    {0x40000000, u"area_direct_move"},
};
// 0x401 likewise joins the heavy vehicle bit 0x001 and the light vehicle bit 0x400.
constexpr PropertyName kEntityProperties[] = {
    {0x001, u"destroyed_by_heavy_vehicle"}, {0x002, u"falling_tree"},
    {0x004, u"physics"},                    {0x008, u"fort_disable_activity"},
    {0x010, u"fort_die_with_units"},        {0x020, u"has_dead_body"},
    {0x040, u"self_destructive"},           {0x080, u"dead_body"},
    {0x100, u"map_entity_dead_body"},       {0x200, u"dont_remove_map_entity"},
    {0x400, u"destroyed_by_light_vehicle"}, {0x401, u"destroyed_by_vehicle"},
    {0x800, u"increase_damage_power"},
};

// An attribute's value as a float (the data tree's value conversion); fallback when missing.
float FloatAttribute(kv::kvDMNode& node, std::u16string_view name, float fallback) {
  // The fallback covers only a missing attribute; text that is present goes through the conversion
  // whatever it holds.
  const kv::kvString* text = node.GetAttribute(name);
  return text != nullptr ? kv::kvDataManager::ParseValue(*text).toFloat() : fallback;
}

kv::kvString TextAttribute(kv::kvDMNode& node, std::u16string_view name) {
  const kv::kvString* text = node.GetAttribute(name);
  return text != nullptr ? *text : kv::kvString();
}

// The children of the node with the name, in document order, at most kMaxBorderChildren.
std::vector<kv::kvDMNode*> ChildrenNamed(kv::kvDMNode& node, std::u16string_view name) {
  std::vector<kv::kvDMNode*> found;
  // The cap counts matching children, not the ones passed over.
  for (kv::kvDMNode* child = node.GetFirstChild(); child != nullptr && found.size() < kMaxBorderChildren;
       child = child->GetNextSibling()) {
    if (child->GetName() == name) found.push_back(child);
  }
  return found;
}

bool IsSeparator(char16_t c, std::u16string_view separators) { return separators.find(c) != std::u16string_view::npos; }

// The pieces of the text between separators; empty pieces skipped.
std::vector<std::u16string_view> Tokens(std::u16string_view text, std::u16string_view separators) {
  // The pieces are views into the text, so its storage must outlive them.
  std::vector<std::u16string_view> tokens;
  size_t start = 0;
  // Runs one past the last character so that a final piece without a separator after it is closed
  // too; the size is tested before text[n] is read.
  for (size_t n = 0; n <= text.size(); ++n) {
    if (n == text.size() || IsSeparator(text[n], separators)) {
      if (n > start) tokens.push_back(text.substr(start, n - start));
      start = n + 1;
    }
  }
  return tokens;
}

// Appends the segments of one polyline text: numbers alternate x and y; a token that converts
// to 0 counts only when it is one of the four spellings of zero.
void ReadPolyline(std::u16string_view text, std::vector<GridSegment>& border) {
  float previousX = kMissing;
  float previousY = kMissing;
  float x = 0.0f;
  bool haveX = false;
  for (std::u16string_view token : Tokens(text, u" ;:\t")) {
    const float value = static_cast<float>(kv::ParseLeadingDouble(token));
    if (value == 0.0f && token != u"0" && token != u"0.0" && token != u"0.00" && token != u"0.000") continue;
    if (!haveX) {
      x = value;
      haveX = true;
      continue;
    }
    haveX = false;
    // Each point after the first closes a segment: "0 0; 10 0; 10 5" gives (0,0)-(10,0) and
    // (10,0)-(10,5). The line is not closed back to its start, and a single point gives nothing.
    if (previousX != kMissing && previousY != kMissing) border.push_back({{previousX, previousY}, {x, value}});
    previousX = x;
    previousY = value;
  }
}

void ApplyOptions(kv::kvDMNode& options, MapEntities::ItemData& data) {
  // Attribute by attribute in ascending name order, so that a later name can clear bits an
  // earlier one set.
  for (const auto& [name, value] : options.GetAttributes()) {
    // Any value but "0" sets the bits, an empty one or "false" included.
    const bool set = value != u"0";
    for (const PropertyName& property : kMapProperties) {
      // With impassability_all="1" and impassability_heavy_vehicle="0" the bits become 0x7, then
      // 0x7 without 0x2, which is 0x5.
      if (name == property.name) data.mapProperties = set ? data.mapProperties | property.value : data.mapProperties & ~property.value;
    }
    for (const PropertyName& property : kEntityProperties) {
      if (name == property.name) {
        data.entityProperties = set ? data.entityProperties | property.value : data.entityProperties & ~property.value;
      }
    }
  }
}

}  // namespace

MapEntities& MapEntities::instance() {
  static MapEntities registry([](std::u16string_view path) -> kv::kvDMNode* {
    kv::kvDataManager* data = kv::kvDataManager::Instance();
    return data != nullptr ? data->GetNode(path) : nullptr;
  });
  return registry;
}

// The key must already be in lower case, as the records are filed that way. The pointer stays good
// after the lock is released, since only ResetForTests removes records.
const MapEntities::ItemData* MapEntities::find(std::u16string_view key) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (!m_loaded) load();
  auto found = m_classes.find(kv::kvString{std::u16string(key)});
  return found != m_classes.end() ? &found->second : nullptr;
}

// Does not trigger the load: before the first find every index gives null and count gives 0. A
// negative index, such as the -1 of an unset MEProtoID, gives null too.
const MapEntities::ItemData* MapEntities::findByIndex(int32_t index) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (index < 0 || static_cast<size_t>(index) >= m_list.size()) return nullptr;
  return m_list[static_cast<size_t>(index)];
}

int32_t MapEntities::count() {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return static_cast<int32_t>(m_list.size());
}

// Pointers handed out earlier dangle after this; the next find loads afresh from the same source.
void MapEntities::ResetForTests() {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  m_loaded = false;
  m_list.clear();
  m_classes.clear();
  m_destroyClasses.clear();
}

void MapEntities::load() {
  // find already holds the lock when it gets here, which is why the mutex has to be recursive.
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (m_loaded) return;
  // Set before the source is asked, so a missing items node leaves the registry empty and is not
  // tried again. The data tree must therefore be ready before the first find.
  m_loaded = true;
  kv::kvDMNode* items = m_source ? m_source(kItemsPath) : nullptr;
  if (items == nullptr) return;
  for (kv::kvDMNode* item = items->GetFirstChild(); item != nullptr; item = item->GetNextSibling()) loadItem(*item);
}

void MapEntities::loadItem(kv::kvDMNode& item) {
  const kv::kvString name = TextAttribute(item, u"name");
  const kv::kvString key = LowerCaseKey(name);
  // The first item wins: after "Barn" an item "barn" is logged and dropped, and uses up no index.
  if (m_classes.count(key) != 0) {
    kv::kvLog::Message(u"MapEntities::Initialize: duplicate item found '%s' ", key.c_str());
    return;
  }
  ItemData& data = m_classes[key];
  data.name = name;
  // The index is the place the record takes in m_list at the push below, so nothing may leave the
  // method in between.
  data.index = static_cast<int32_t>(m_list.size());
  data.hp = kv::TruncateToInt32(FloatAttribute(item, u"hp", -1.0f));
  // The record points into the data tree, whose nodes must outlive it.
  data.node = &item;
  data.destroyClass = TextAttribute(item, u"destroy_class");
  if (!data.destroyClass.empty()) readDestroyClass(data);
  m_list.push_back(&data);

  if (kv::kvDMNode* border = item.GetChild(u"border")) {
    const std::vector<kv::kvDMNode*> segments = ChildrenNamed(*border, u"item");
    for (kv::kvDMNode* segment : segments) {
      const float x1 = FloatAttribute(*segment, u"x1", kMissing);
      const float y1 = FloatAttribute(*segment, u"y1", kMissing);
      const float x2 = FloatAttribute(*segment, u"x2", kMissing);
      const float y2 = FloatAttribute(*segment, u"y2", kMissing);
      if (x1 != kMissing && y1 != kMissing && x2 != kMissing && y2 != kMissing) data.border.push_back({{x1, y1}, {x2, y2}});
    }
    // Tests the item elements, not the segments they gave: a single item with a missing coordinate
    // is dropped, yet still keeps the data lines from being read.
    if (segments.empty()) {
      for (kv::kvDMNode* line : ChildrenNamed(*border, u"data")) ReadPolyline(line->getValue().toWString(), data.border);
    }
  }
  if (kv::kvDMNode* options = item.GetChild(u"options")) ApplyOptions(*options, data);
}

void MapEntities::readDestroyClass(ItemData& data) {
  auto known = m_destroyClasses.find(data.destroyClass);
  if (known != m_destroyClasses.end()) {
    data.destroyClassId = known->second;
  } else {
    // Ids count up from 0 in order of first appearance: classes wood, stone, wood get 0, 1, 0.
    data.destroyClassId = static_cast<int32_t>(m_destroyClasses.size());
    m_destroyClasses.emplace(data.destroyClass, data.destroyClassId);
  }
  kv::kvString path;
  kv::kvDMNode* node = nullptr;
  if (m_source && kv::kvDMQuery::Build(path, kDestroyClassPattern, {std::u16string_view(data.destroyClass)})) {
    node = m_source(path);
  }
  if (node != nullptr) {
    // Kept in a named variable because the tokens are views into it.
    const kv::kvString limits = TextAttribute(*node, u"limits");
    for (std::u16string_view piece : Tokens(limits, u"\n\t ,;")) {
      data.limits.push_back(kv::ParseLeadingInt32(piece));
    }
    data.radius = FloatAttribute(*node, u"radius", 0.0f);
  }
  // The bounds 0 and 100 are there even when the class node is missing. Limits "50, 25 50" become
  // 0, 25, 50, 100; the sort has to come first, as unique drops only neighbouring duplicates.
  data.limits.push_back(0);
  data.limits.push_back(100);
  std::sort(data.limits.begin(), data.limits.end());
  data.limits.erase(std::unique(data.limits.begin(), data.limits.end()), data.limits.end());
}

void MEProtoID::Serialize(kv::Archive& ar) {
  kv::kvString name;
  if (ar.IsSaving()) {
    // An id without a class is saved as an empty name, which loads back as -1.
    if (const MapEntities::ItemData* item = MapEntities::getMapEntityDataByIndex(m_id)) name = item->name;
    ar.Member("name", name);
    return;
  }
  ar.Member("name", name);
  // Reset before the checks, so that a failed read or an unknown name does not leave the old id in
  // place.
  m_id = -1;
  if (ar.Failed() || name.empty()) return;
  // Classes are found by their lower-case key; the archive carries the name as written.
  if (const MapEntities::ItemData* item = MapEntities::getMapEntityData(LowerCaseKey(name))) m_id = item->index;
}

}  // namespace logic
