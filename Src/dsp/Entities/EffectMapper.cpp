/*
 * Turns a prototype or model name plus an effect kind into one effect id, picked at random from
 * the candidates listed in the data tree. The first query loads three tables, and later ones read
 * them from memory. Units and weapons are keyed by prototype index, and an index without an entry
 * gets one derived from its base prototype. Decorations are keyed by lower-case name. Every
 * failure ends in -1.
 */
#include "dsp/Entities/EffectMapper.h"

#include <algorithm>

#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Entities/DataValues.h"
#include "logic/Core/DataLock.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"

namespace dsp {
namespace {

int32_t ListsOf(bool units, bool weapons) {
  return units ? EffectMapper::kUnitKinds : weapons ? EffectMapper::kWeaponKinds : EffectMapper::kDecorationKinds;
}

// The prototype index of the name (the lookup makes the prototype on first use); -1 when none.
int32_t UnitIndex(const kv::kvString& name) {
  const logic::UnitPrototype* prototype = logic::GetUnitPrototype(name, false);
  return prototype != nullptr ? prototype->prototypeID : -1;
}
int32_t WeaponIndex(const kv::kvString& name) {
  const logic::UnitWeaponInfo* weapon = logic::GetWeaponPrototype(name);
  // A weapon returned under a different name than the one asked for counts as unknown.
  return weapon != nullptr && weapon->name == name ? weapon->prototypeID : -1;
}

}  // namespace

void EffectMapper::LoadAll() {
  // Set before the loading, so a load that finds no data manager is not repeated by each query.
  m_bLoaded = true;
  Load(u"/root/preferences/effects/units/unit", Kind::kUnits);
  Load(u"/root/preferences/effects/weapons/weapon", Kind::kWeapons);
  Load(u"/root/preferences/effects/decorations/decoration", Kind::kDecorations);
}

void EffectMapper::Load(const char16_t* path, Kind kind) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return;
  // Held for the whole load, because the nodes and the values read from them belong to the data
  // tree.
  logic::DataLock lock(*data);
  kv::kvDMNodeCollection nodes;
  data->FindNodes(path, nodes);
  const int32_t lists = ListsOf(kind == Kind::kUnits, kind == Kind::kWeapons);
  for (uint32_t n = 0; n < nodes.Count(); ++n) {
    kv::kvDMNode& node = *nodes.getItem(n);
    kv::kvString name = data::String(node, u"prototype", u"");
    Entry* entry = nullptr;
    if (kind == Kind::kDecorations) {
      name.MakeLower();
      // The first entry of a name wins; later duplicates are logged and skipped.
      if (m_decorations.count(name) != 0) {
        kv::kvLog::Error(u"EffectMapper: duplicated decoration found '%s", name.c_str());
        continue;
      }
      entry = &m_decorations[name];
    } else {
      std::map<int32_t, Entry>& table = kind == Kind::kUnits ? m_units : m_weapons;
      const int32_t index = kind == Kind::kUnits ? UnitIndex(name) : WeaponIndex(name);
      if (index < 0) {
        kv::kvLog::Error(u"EffectMapper: unknown prototype '%s'", name.c_str());
        continue;
      }
      if (table.count(index) != 0) {
        kv::kvLog::Error(u"EffectMapper: duplicated prototype found '%s", name.c_str());
        continue;
      }
      entry = &table[index];
    }
    // Every kind gets a list, even an empty one, so the entry's size equals its number of kinds.
    entry->assign(static_cast<size_t>(lists), {});
    kv::kvDMNodeCollection items;
    node.FindNodes(u"item", items);
    for (uint32_t k = 0; k < items.Count(); ++k) {
      kv::kvDMNode& item = *items.getItem(k);
      const kv::kvString effectPath = data::String(item, u"path", u"");
      // An item without a type goes to list 0.
      const int32_t type = data::Int(item, u"type", 0);
      // Without graphics every item resolves to -1 and is dropped, so the graphics must be set
      // before the first query.
      const int32_t effect = m_graphics != nullptr ? m_graphics->FindEffect(effectPath.c_str(), 0) : -1;
      if (effect < 0) {
        kv::kvLog::Error(u"Unknown effect: '%s'", effectPath.c_str());
        continue;
      }
      // A kind beyond the last list, or a negative one, goes to the last list.
      const int32_t list = type >= 0 && type < lists ? type : lists - 1;
      (*entry)[static_cast<size_t>(list)].push_back(effect);
    }
  }
}

const EffectMapper::Entry& EffectMapper::EntryOf(std::map<int32_t, Entry>& table, int32_t index, Kind kind) {
  // An entry that was loaded is final, even if all its lists are empty; the base is consulted only
  // for an index with no entry.
  if (const auto found = table.find(index); found != table.end()) return found->second;
  Entry derived(static_cast<size_t>(ListsOf(kind == Kind::kUnits, kind == Kind::kWeapons)));
  // A prototype made under another index (a modified copy) shares the entry of its base's name.
  {
    // Locked by hand because the manager may be null; the lock covers just the prototype lookups,
    // not the table access below.
    kv::kvDataManager* data = kv::kvDataManager::Instance();
    if (data != nullptr) data->LockData();
    int32_t source = -1;
    // The name the prototype was read under: a modified copy answers as its base.
    const auto baseName = [](const auto* prototype) {
      return prototype == nullptr ? kv::kvString() : prototype->m_baseName.empty() ? prototype->name : prototype->m_baseName;
    };
    if (kind == Kind::kUnits) {
      source = UnitIndex(baseName(logic::GetUnitPrototypeByID(static_cast<uint32_t>(index))));
    } else {
      source = WeaponIndex(baseName(logic::GetWeaponPrototypeByID(static_cast<uint32_t>(index))));
    }
    if (data != nullptr) data->UnlockData();
    // Load never stores a negative index, so a source of -1 finds nothing and the derived entry
    // keeps its empty lists.
    if (const auto found = table.find(source); found != table.end()) derived = found->second;
  }
  // Stored even when empty, so the base is looked up once per index. Map nodes do not move, so the
  // returned reference survives later insertions.
  return table.emplace(index, std::move(derived)).first->second;
}

// An effect listed twice has two places in the list, and so twice the chance of one listed once.
int32_t EffectMapper::Pick(const Entry& entry, int32_t kind) {
  if (kind < 0 || static_cast<size_t>(kind) >= entry.size()) return -1;
  const std::vector<int32_t>& list = entry[static_cast<size_t>(kind)];
  if (list.empty()) return -1;
  const int32_t at = app::SingletonRandom::Instance().Next(static_cast<int32_t>(list.size()));
  // The clamp keeps the index inside the list whatever the generator returns: with 3 effects, 3
  // becomes 2.
  return list[static_cast<size_t>(std::clamp(at, 0, static_cast<int32_t>(list.size()) - 1))];
}

int32_t EffectMapper::GetUnitEffect(int32_t unitPrototype, int32_t kind) {
  if (!m_bLoaded) LoadAll();
  // The range checks come before EntryOf, so a negative index never gets an entry in the table.
  if (!GetGameTweakables().effects.load() || kind < 0 || kind >= kUnitKinds || unitPrototype < 0) return -1;
  return Pick(EntryOf(m_units, unitPrototype, Kind::kUnits), kind);
}

int32_t EffectMapper::GetWeaponEffect(int32_t weaponPrototype, int32_t kind) {
  if (!m_bLoaded) LoadAll();
  if (!GetGameTweakables().effects.load() || kind < 0 || kind >= kWeaponKinds || weaponPrototype < 0) return -1;
  return Pick(EntryOf(m_weapons, weaponPrototype, Kind::kWeapons), kind);
}

int32_t EffectMapper::GetDecorationEffect(const char16_t* modelName, int32_t kind) {
  if (!m_bLoaded) LoadAll();
  if (!GetGameTweakables().effects.load() || kind < 0 || kind >= kDecorationKinds || modelName == nullptr) return -1;
  kv::kvString name(modelName);
  // Reduces a model path to its bare name: "Trees\Oak.01.mdl" becomes "oak", cut at the first dot,
  // not the last. Names from the data are only lower-cased, so one containing a slash or a dot is
  // never matched.
  const size_t slash = name.find_last_of(u"\\/");
  if (slash != kv::kvString::npos) name.erase(0, slash + 1);
  name.MakeLower();
  const size_t dot = name.find(u'.');
  if (dot != kv::kvString::npos) name.erase(dot);
  const auto found = m_decorations.find(name);
  // Decorations have no base to derive from, so an unknown name gives -1 and adds nothing to the
  // table.
  return found != m_decorations.end() ? Pick(found->second, kind) : -1;
}

}  // namespace dsp
