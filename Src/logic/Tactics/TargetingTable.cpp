#include "logic/Tactics/TargetingTable.h"

#include <set>
#include <string_view>
#include <vector>

#include "logic/Units/Prototypes.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/Words.h"
#include "zorez/Text/kvString.h"

namespace {

using Names = std::vector<kv::kvString>;
using Messages = std::set<kv::kvString>;

// Where the names of a name list end.
constexpr std::u16string_view kNameSeparators = u",.; \n\t\\/";

// The names of the text, in order; runs of separators count as one.
void SplitNames(const kv::kvString& text, Names& names) {
  for (std::u16string_view word : kv::SplitWords(text, kNameSeparators)) names.emplace_back(word);
}

// The define of that name below the targeting node, or null.
kv::kvDMNode* FindDefine(kv::kvDMNode& targeting, const kv::kvString& name) {
  kv::kvString query;
  if (!kv::kvDMQuery::Build(query, u"defines/item[@name='%s']", {std::u16string_view(name)})) return nullptr;
  return targeting.GetNode(query);
}

// The names of the text with every define replaced by its names (appended at the end, in the
// order the defines are met). Each define is expanded once per list: a define that names itself,
// directly or through others, adds its names once and is then dropped.
Names ExpandNames(kv::kvDMNode& targeting, const kv::kvString& text) {
  Names names;
  SplitNames(text, names);
  std::set<kv::kvString> expanded;
  size_t i = 0;
  while (i < names.size()) {
    kv::kvDMNode* define = FindDefine(targeting, names[i]);
    if (define == nullptr) {
      ++i;
      continue;
    }
    kv::kvString name = std::move(names[i]);
    names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
    if (expanded.insert(std::move(name)).second) SplitNames(define->getValue().toWString(), names);
  }
  return names;
}

kv::kvString Text(kv::kvDMNode& item, std::u16string_view key) {
  return item.GetValueByPath(key, Variant::fromWString(kv::kvString())).toWString();
}

float Number(kv::kvDMNode& item, std::u16string_view key, float fallback) {
  return item.GetValueByPath(key, Variant::fromFloat(fallback)).toFloat();
}

// Calls visit(item) for every "<group>/item" of the targeting node, in document order.
template <class Visit>
void ForEachItem(kv::kvDMNode& targeting, std::u16string_view group, Visit visit) {
  for (kv::kvDMNode* list = targeting.GetFirstChild(); list != nullptr; list = list->GetNextSibling()) {
    if (list->GetName() != group) continue;
    for (kv::kvDMNode* item = list->GetFirstChild(); item != nullptr; item = item->GetNextSibling())
      if (item->GetName() == u"item") visit(*item);
  }
}

kv::kvString Message(const kv::kvString& subject, std::u16string_view what) {
  kv::kvString text = subject;
  text += u" - ";
  text += what;
  text += u" [targeting.xml]";
  return text;
}

// Calls store(weapon index, unit index) for every valid pair of the item's names; reports the
// names that no prototype bears.
template <class Store>
void ForEachPair(kv::kvDMNode& targeting, kv::kvDMNode& item, Messages& messages, Store store) {
  const Names weapons = ExpandNames(targeting, Text(item, u"weapon"));
  const Names targets = ExpandNames(targeting, Text(item, u"target"));
  for (const kv::kvString& weapon : weapons) {
    const int32_t weaponIndex = logic::GetWeaponPrototype(weapon)->prototypeID;
    if (weaponIndex == -1) messages.insert(Message(weapon, u"Invalid weapon name"));
    for (const kv::kvString& target : targets) {
      const int32_t unitIndex = logic::GetUnitPrototype(target, true)->prototypeID;
      if (unitIndex == -1) messages.insert(Message(target, u"Invalid unit name"));
      if (weaponIndex != -1 && unitIndex != -1) store(weaponIndex, unitIndex);
    }
  }
}

}  // namespace

void TargetingTable::Load() {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) {
    Load(nullptr);
    return;
  }
  // The preferences are read under the data lock (which a prototype lookup takes first anyway).
  kv::kvDataManager::DataLockGuard lock(*data);
  Load(data->GetNode(u"/root/preferences/targeting"));
}

void TargetingTable::Load(kv::kvDMNode* targeting) {
  m_loaded = true;
  m_priorities.clear();
  m_hitChances.clear();
  if (targeting == nullptr) {
    kv::kvLog::Error(u"targeting.xml not found");
    return;
  }
  Messages messages;
  ForEachItem(*targeting, u"priorities", [&](kv::kvDMNode& item) {
    const std::array<float, 3> values = {Number(item, u"range_near", 1.0f), Number(item, u"range_medium", 1.0f),
                                         Number(item, u"range_far", 1.0f)};
    ForEachPair(*targeting, item, messages,
                [&](int32_t weapon, int32_t unit) { m_priorities[{weapon, unit}] = values; });
  });
  ForEachItem(*targeting, u"hit_chances", [&](kv::kvDMNode& item) {
    const float hitChance = Number(item, u"hit_chance", -1.0f);
    if (!(hitChance >= 0.0f)) {  // missing, negative or not a number
      kv::kvString subject = Text(item, u"weapon");
      subject += Text(item, u"target");
      messages.insert(Message(subject, u"Invalid hit_chance"));
      return;
    }
    ForEachPair(*targeting, item, messages, [&](int32_t weapon, int32_t unit) { m_hitChances[{weapon, unit}] = hitChance; });
  });
  for (const kv::kvString& message : messages) kv::kvLog::Error(u"%s", message.c_str());
}

void TargetingTable::SetPriority(int32_t weaponIndex, int32_t unitIndex, float nearValue, float mediumValue,
                                 float farValue) {
  m_priorities[{weaponIndex, unitIndex}] = {nearValue, mediumValue, farValue};
}

void TargetingTable::SetHitChance(int32_t weaponIndex, int32_t unitIndex, float hitChance) {
  m_hitChances[{weaponIndex, unitIndex}] = hitChance;
}

const std::array<float, 3>* TargetingTable::FindPriorities(int32_t weaponIndex, int32_t unitIndex) const {
  const auto entry = m_priorities.find({weaponIndex, unitIndex});
  return entry != m_priorities.end() ? &entry->second : nullptr;
}

const float* TargetingTable::FindHitChance(int32_t weaponIndex, int32_t unitIndex) const {
  const auto entry = m_hitChances.find({weaponIndex, unitIndex});
  return entry != m_hitChances.end() ? &entry->second : nullptr;
}

float TargetingTable::GetPriority(int32_t weaponIndex, int32_t unitIndex, float distance) const {
  const std::array<float, 3>* values = FindPriorities(weaponIndex, unitIndex);
  if (values == nullptr) return 1.0f;
  const float range = logic::GetWeaponPrototypeByID(static_cast<uint32_t>(weaponIndex))->max_range;
  if (distance <= 0.2f * range) return (*values)[0];
  if (distance <= 0.7f * range) return (*values)[1];
  if (distance <= range) return (*values)[2];
  return 1.0f;
}

float TargetingTable::GetHitChance(int32_t weaponIndex, int32_t unitIndex) const {
  if (const float* stored = FindHitChance(weaponIndex, unitIndex)) return *stored;
  return logic::GetWeaponPrototypeByID(static_cast<uint32_t>(weaponIndex))->hit_chance;
}
