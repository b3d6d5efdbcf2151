#pragma once
// logic::UnitPrototype: the shared, read-only description of one kind of unit (hit points, size,
// class, its states with their speeds, armour and weapon mounts, the changeover times between
// states, the display patterns that show it and the local trajectory builder that moves it), read
// by the prototype store from "/root/preferences/prototypes/units" the first time its name is
// asked for.
// Rules: created and copied under the store lock; complete once pvt_PostInit has run and not
// changed afterwards (modifiers change unregistered copies); read from any thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/Commands/UnitCommands.h"
#include "logic/Movement/LocalTrajectoryBuilder.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace logic {

// One weapon mount of a unit state.
class WeaponSetInfo {
 public:
  static constexpr const char* kTypeName = "class logic::WeaponSetInfo";
  WeaponSetInfo();
  // A saved game enters the mount as a cross-reference target only.
  void Serialize(kv::Archive&) {}

  kv::kvString prototype;  // the weapon prototype's name
  int32_t weaponID = 0;
  int32_t parentID = -1;
  float base_angle = 0.0f;
  const UnitWeaponInfo* m_pWeapon;  // owned by the store; the dummy weapon by default
};

// One state of a unit prototype.
class UnitStateInfo {
 public:
  static constexpr const char* kTypeName = "class logic::UnitStateInfo";

  kv::kvString name;
  int32_t hidden = 0;
  int32_t is_default = 0;  // the state's "default" flag
  int32_t min_danger = 0;
  int32_t max_danger = 100;
  float angular_velocity = 0.0f;
  float acceleration = 0.0f;
  float velocity = 0.0f;
  int32_t land_orientation = 0;
  float armor_front = 1.0f;
  float armor_rear = 1.0f;
  float armor_side = 1.0f;
  std::vector<WeaponSetInfo> m_weapons;  // in tree order
};

// Game milliseconds a change from state row to state column takes.
struct ChangeoverMatrix {
  std::vector<int32_t> cells;  // rows x columns, row by row
  uint32_t rows = 0;
  uint32_t columns = 0;
};

class UnitPrototype {
 public:
  static constexpr const char* kTypeName = "class logic::UnitPrototype";

  UnitPrototype() = default;
  // Copies what the tree gave, the states with their mounts, the changeover matrix, the primary
  // state and statistic_class; the copy binds patterns and a trajectory builder of its own and keeps
  // the source's layer class, width, height and dead_body; no index.
  UnitPrototype(const UnitPrototype& other);
  UnitPrototype& operator=(const UnitPrototype&) = delete;
  ~UnitPrototype();

  // A saved game enters the prototype as a cross-reference target only.
  void Serialize(kv::Archive&) {}

  // Binds the seven display patterns and the trajectory builder, and completes the layer class,
  // the size and the states; run once on every new prototype (read, copied or the dummy).
  void pvt_PostInit();

  // Index of the first state of exactly that name; -1 when none.
  int32_t getStateIndex(const kv::kvString& stateName) const;
  // The changeover time from one state to another; 0 outside the matrix.
  int32_t getStateChangeoverTime(uint32_t from, uint32_t to) const;
  // The passability layer: 0 for layer class 1, 2 for layer class 3, else 1.
  int32_t getMapLayerIndex() const;
  // The primary state; a shared default state when there is none.
  const UnitStateInfo& getDefaultStateInfo() const;
  // The state at index, or a standing state (no speed, no turning) for an index outside the list.
  const UnitStateInfo& getState(int32_t index) const;
  // The weapon of the primary state's first mount; a shared default weapon (index -1, no rules,
  // not the store's dummy) when that state has no mount.
  const UnitWeaponInfo* getDefaultWeaponPrototype() const;

  // The state choosers (UnitStateChoosers.cpp): the index of the prototype's best state by one
  // rule. State 0 is the start and wins ties; with skipHidden later hidden states are passed
  // over. Each chooser fixes its answer per prototype on the first call, whatever skipHidden later
  // calls pass. Logic thread only; a null prototype gives 0.
  // Highest velocity x 100, truncated.
  static int32_t getFastestStateIndex(const UnitPrototype* prototype, bool skipHidden);
  // Highest truncated velocity x 100 among states with armor_front above 1.0.
  static int32_t getFastestArmouredStateIndex(const UnitPrototype* prototype, bool skipHidden);
  // Always 0.
  static int32_t getFirstStateIndex(const UnitPrototype* prototype, bool skipHidden);
  // Highest sum of burst_shots x direct_damage_none over the state's weapons.
  static int32_t getMaxFirepowerStateIndex(const UnitPrototype* prototype, bool skipHidden);
  // As above among states that move (velocity above 0).
  static int32_t getMaxMovingFirepowerStateIndex(const UnitPrototype* prototype, bool skipHidden);
  // The first state named "FLAK".
  static int32_t getFlakStateIndex(const UnitPrototype* prototype, bool skipHidden);
  // The first state named "Attack_Rocket".
  static int32_t getRocketAttackStateIndex(const UnitPrototype* prototype, bool skipHidden);
  // The first state named "WaitingForTransport".
  static int32_t getWaitingForTransportStateIndex(const UnitPrototype* prototype, bool skipHidden);
  // The first state named "InTransport".
  static int32_t getInTransportStateIndex(const UnitPrototype* prototype, bool skipHidden);

  int32_t prototypeID = -1;  // index in the prototype store; -1 until registered
  std::unique_ptr<dsp::cmd::Create> m_pCreate;
  std::unique_ptr<dsp::cmd::DestroyBase> m_pDestroy;
  std::unique_ptr<dsp::cmd::WeaponHitUnit> m_pWeaponHitUnit;
  std::unique_ptr<dsp::cmd::FireBase> m_pFire;
  std::unique_ptr<dsp::cmd::IdleBase> m_pIdle;
  std::unique_ptr<dsp::cmd::ChangeStateBase> m_pChangeState;
  std::unique_ptr<dsp::cmd::MoveBase> m_pMove;
  kv::kvString dsp_Fire = u"FireBase";
  kv::kvString dsp_Idle = u"IdleBase";
  kv::kvString dsp_Create = u"CreateBase";
  kv::kvString dsp_Destroy = u"DestroyBase";
  kv::kvString dsp_WeaponHit = u"WeaponHitUnit";  // kept; the hit pattern is always "WeaponHitUnit"
  kv::kvString dsp_State = u"StateBase";
  kv::kvString dsp_Move = u"MoveBase";
  std::unique_ptr<LocalTrajectoryBuilder> m_pTrajBuilder;
  kv::kvString traj_builder = u"TrajBuilderCommon";
  int32_t max_HP = 10;
  float radius = 1.0f;  // base size, the source of the width and height defaults
  float coupling_distance = 0.0f;
  float width = -1.0f;   // negative: derived from radius
  float height = -1.0f;  // negative: derived from radius
  float selection_radius = 1.0f;
  kv::kvString description;
  kv::kvString name;        // the store key
  kv::kvString m_baseName;  // the name it was read under; differs from name in modified copies
  kv::kvString model;
  kv::kvString dead_body;   // lower case
  int32_t unit_class = 2;   // UC_DEFAULT; bits 0-3 layer class, 4-7 armour class
  int32_t m_layerClass = 0; // unit_class & 15
  float aware_distance = 0.0f;
  int32_t ready_time = 0;
  float value = 1.0f;       // the company strength weight
  int32_t m_primaryState = -1;
  int32_t statistic_class = 0;  // one of the SUC_ values
  std::vector<UnitStateInfo> m_states;
  ChangeoverMatrix m_changeoverTime;
};

// A state chooser as task forces take it: (prototype, skip hidden states) -> state index.
using UnitStateChooser = int32_t (*)(const UnitPrototype* prototype, bool skipHidden);

// A new, unregistered unit prototype read from the data tree, or null: an empty name (silently),
// no data root or no entry (each with its error record). Under the store lock.
std::unique_ptr<UnitPrototype> CreateUnitPrototypeFromDataManager(const kv::kvString& name);

// True once the default display patterns of the unit commands are registered (static
// initialisation registers them; the call also keeps them linked into every program with units).
bool UnitDisplayPatternsRegistered();

}  // namespace logic
