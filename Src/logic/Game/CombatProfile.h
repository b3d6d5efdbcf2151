#pragma once
// The local viewer's colours per side. ColorProfile is the data record of one relation's colours
// ("ColorProfile" nodes under "preferences/combat_profile/profiles"); CombatProfileDataStorage
// loads them once per run; a CombatProfile maps every combatant of the scenario to the profile of
// its relation to one viewer (player, ally, enemy; -1 the neutral one) and answers colour queries.
// Rules: the storage is loaded on the logic thread by the first CombatProfile and only read after;
// a CombatProfile does not change after construction, so its getters run on any thread.
#include <cstdint>
#include <map>
#include <vector>

namespace logic {

// One relation's colours: twelve int32 values, colours with alpha in the top byte.
struct ColorProfile {
  // Relations, the keys of the storage ("CT_PLAYER", "CT_NEUTRAL", "CT_ALLY", "CT_ENEMY").
  static constexpr int32_t kPlayer = 0;
  static constexpr int32_t kNeutral = 1;
  static constexpr int32_t kAlly = 2;
  static constexpr int32_t kEnemy = 3;
  // Opaque black: every colour's default.
  static constexpr int32_t kDefaultColor = static_cast<int32_t>(0xff000000u);
  // A node without "combatType": not one of the relations, so the storage skips it.
  static constexpr int32_t kNoCombatType = -1;

  int32_t combatType = kNoCombatType;
  int32_t colorDefault = kDefaultColor;
  int32_t cpMarkerTextureIdx = 0;
  int32_t colorControlPoint = kDefaultColor;
  int32_t colorBaseMinimap = kDefaultColor;
  int32_t colorSelectedMinimap = kDefaultColor;
  int32_t colorUnitMarker = kDefaultColor;
  int32_t colorUnitSelection = kDefaultColor;
  int32_t colorFireRangePrimary = kDefaultColor;
  int32_t colorFireRangeSecond = kDefaultColor;
  int32_t colorHotTrackSelected = kDefaultColor;
  int32_t colorHotTrack = kDefaultColor;
};

// Whether the data type "ColorProfile" is registered (it is, by a static initialiser).
bool ColorProfileTypeRegistered();

class CombatProfileDataStorage {
 public:
  // The storage, loaded from the data tree on the first call: profiles by combatType, a later
  // node of a type replacing an earlier one. No profile gives the four defaults under 0 to 3; any
  // count but four logs "CombatProfileDataStorage::getInstance invalid xml data".
  static CombatProfileDataStorage& getInstance();
  // Forgets the loaded profiles so that the next getInstance loads again (tests only).
  static void ResetForTests();

  // The profile of the relation, null when the data had none.
  const ColorProfile* Find(int32_t combatType) const;
  const std::map<int32_t, ColorProfile>& GetProfiles() const { return m_profiles; }

 private:
  CombatProfileDataStorage() = default;
  void Load();

  std::map<int32_t, ColorProfile> m_profiles;
};

class CombatProfile {
 public:
  // The profile of viewer for the scenario node with id scenarioNodeId: the viewer's node (by its
  // position viewer among "combat/combatants/*") names its enemies ("1" when there is no such
  // node); the viewer is the player, enemies are enemies, every other listed id an ally, and -1
  // is neutral.
  CombatProfile(int32_t viewer, int32_t scenarioNodeId);

  int32_t GetViewer() const { return m_viewer; }
  // Colours of the combatant's relation; the defaults (0xff000000, texture 0) for an id the
  // scenario does not list or a relation without a profile.
  int32_t GetControlPointColor(int32_t combatant) const;
  int32_t GetControlPointMarkerTexture(int32_t combatant) const;
  int32_t GetHotTrackColor(int32_t combatant) const;
  int32_t GetBaseMinimapColor(int32_t combatant) const;
  int32_t GetSelectedMinimapColor(int32_t combatant) const;
  int32_t GetUnitMarkerColor(int32_t combatant) const;
  int32_t GetUnitSelectionColor(int32_t combatant) const;
  int32_t GetFireRangePrimaryColor(int32_t combatant) const;
  int32_t GetFireRangeSecondColor(int32_t combatant) const;
  int32_t GetHotTrackSelectedColor(int32_t combatant) const;

 private:
  // The combatant's profile, the all-defaults one when none is mapped.
  const ColorProfile& ProfileOf(int32_t combatant) const;

  int32_t m_viewer;
  std::map<int32_t, const ColorProfile*> m_profiles;  // null: a relation the storage lacks
};

}  // namespace logic
