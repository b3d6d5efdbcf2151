#pragma once
// dsp::EffectMapper: which effect of the graphics back end the display plays for a unit effect
// kind of a unit prototype (UE_ constants 0..13), a weapon effect kind of a weapon prototype (WE_
// constants 0..9) and a decoration effect kind of a map entity's model (DE_ constants 0..15),
// chosen at random among the effects the data lists ("/root/preferences/effects/units/unit",
// ".../weapons/weapon", ".../decorations/decoration", each with "item" children of "path" and
// "type"). All three tables load at the first query; a prototype without an entry answers from a
// copy of the entry under its name's prototype, kept under the queried index.
// Rules: main thread; the data tree is read under the data lock. -1 means no effect.
#include <cstdint>
#include <map>
#include <vector>

#include "zorez/Text/kvString.h"

namespace dsp {

class InterfaceGraphic;

class EffectMapper {
 public:
  static constexpr int32_t kUnitKinds = 14;
  static constexpr int32_t kWeaponKinds = 10;
  static constexpr int32_t kDecorationKinds = 16;
  // One list of effect ids per kind, in the data's order.
  using Entry = std::vector<std::vector<int32_t>>;

  // The back end names the effects (FindEffect); null makes every item of the data unknown.
  explicit EffectMapper(InterfaceGraphic* graphics) : m_graphics(graphics) {}

  int32_t GetUnitEffect(int32_t unitPrototype, int32_t kind);
  int32_t GetWeaponEffect(int32_t weaponPrototype, int32_t kind);
  int32_t GetDecorationEffect(const char16_t* modelName, int32_t kind);

  bool IsLoaded() const { return m_bLoaded; }
  // The entries held (tests and tools).
  const std::map<int32_t, Entry>& Units() const { return m_units; }
  const std::map<int32_t, Entry>& Weapons() const { return m_weapons; }
  const std::map<kv::kvString, Entry>& Decorations() const { return m_decorations; }

 private:
  enum class Kind { kUnits, kWeapons, kDecorations };
  void LoadAll();
  void Load(const char16_t* path, Kind kind);
  // The entry of the index, derived from its prototype's name when there is none.
  const Entry& EntryOf(std::map<int32_t, Entry>& table, int32_t index, Kind kind);
  static int32_t Pick(const Entry& entry, int32_t kind);

  InterfaceGraphic* m_graphics;
  std::map<int32_t, Entry> m_units;
  std::map<int32_t, Entry> m_weapons;
  std::map<kv::kvString, Entry> m_decorations;
  bool m_bLoaded = false;
};

}  // namespace dsp
