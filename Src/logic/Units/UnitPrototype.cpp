/*
 * Turns a named unit entry of the data tree into a UnitPrototype ready for use, and answers
 * questions about its states. Static initialisers register the record types, the display patterns
 * and the weapon lookup. CreateUnitPrototypeFromDataManager then fills the fields, resolves
 * weapons, picks the primary state, reads the changeover times and ends with pvt_PostInit, which
 * binds patterns and completes derived values. The copy constructor runs the same pvt_PostInit
 * over copied values. The getters answer an index outside their range with a default instead of
 * failing.
 */
#include "logic/Units/UnitPrototype.h"

#include <string>

#include "logic/Movement/LocalTrajectoryBuilderFactory.h"
#include "dsp/Commands/AircraftCommands.h"
#include "dsp/Commands/CannonCommands.h"
#include "dsp/Commands/DestructionCommands.h"
#include "dsp/Commands/FireCommands.h"
#include "dsp/Commands/FortificationCommands.h"
#include "dsp/Commands/SceneCleanup.h"
#include "dsp/Commands/SupportCommands.h"
#include "dsp/Commands/TransportCommands.h"
#include "dsp/Commands/UnitCommands.h"
#include "dsp/Commands/UnitMotionCommands.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "logic/Core/PatternFactory.h"
#include "logic/Units/PrototypeData.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// The fields of "WeaponSetInfo".
bool EnumerateWeaponSetInfo(void* object, int index, kv::DM_FieldInfoBase** field) {
  // Indexes 0 to 3 set *field and return true; any other index returns false and leaves *field
  // alone. m_pWeapon is no field of the record: the loader resolves it from prototype afterwards.
  auto& m = *static_cast<WeaponSetInfo*>(object);
  switch (index) {
    case 0: *field = kv::NamedField(kv::NewString(&m.prototype), u"prototype"); return true;
    case 1: *field = kv::NamedField(kv::NewInt(&m.weaponID), u"weaponID"); return true;
    case 2: *field = kv::NamedField(kv::NewInt(&m.parentID), u"parentID"); return true;
    case 3: *field = kv::NamedField(kv::NewFloat(&m.base_angle), u"base_angle"); return true;
    default: return false;
  }
}

// The fields of "UnitStateInfo".
bool EnumerateUnitStateInfo(void* object, int index, kv::DM_FieldInfoBase** field) {
  // The key can differ from the member: is_default is bound as "default" and m_weapons as
  // "weapons". The container at index 12 names its element type by the string under which
  // WeaponSetInfo is registered below, so the two must stay equal.
  auto& s = *static_cast<UnitStateInfo*>(object);
  switch (index) {
    case 0: *field = kv::NamedField(kv::NewString(&s.name), u"@name"); return true;
    case 1: *field = kv::NamedField(kv::NewInt(&s.hidden), u"hidden"); return true;
    case 2: *field = kv::NamedField(kv::NewInt(&s.is_default), u"default"); return true;
    case 3: *field = kv::NamedField(kv::NewInt(&s.min_danger), u"min_danger"); return true;
    case 4: *field = kv::NamedField(kv::NewInt(&s.max_danger), u"max_danger"); return true;
    case 5: *field = kv::NamedField(kv::NewFloat(&s.angular_velocity), u"angular_velocity"); return true;
    case 6: *field = kv::NamedField(kv::NewFloat(&s.acceleration), u"acceleration"); return true;
    case 7: *field = kv::NamedField(kv::NewFloat(&s.velocity), u"velocity"); return true;
    case 8: *field = kv::NamedField(kv::NewInt(&s.land_orientation), u"land_orientation"); return true;
    case 9: *field = kv::NamedField(kv::NewFloat(&s.armor_front), u"armor_front"); return true;
    case 10: *field = kv::NamedField(kv::NewFloat(&s.armor_rear), u"armor_rear"); return true;
    case 11: *field = kv::NamedField(kv::NewFloat(&s.armor_side), u"armor_side"); return true;
    case 12:
      *field = kv::NamedField(new kv::DM_FieldInfoContainer<std::vector<WeaponSetInfo>>(&s.m_weapons, u"WeaponSetInfo"), u"weapons");
      return true;
    default: return false;
  }
}

// The fields of "UnitPrototype", in the order of its description.
bool EnumerateUnitPrototype(void* object, int index, kv::DM_FieldInfoBase** field) {
  // name, m_baseName, m_primaryState and m_changeoverTime are missing here because the loader sets
  // them itself after the fill. A new field needs the next free index, since an index without a
  // case returns false.
  auto& u = *static_cast<UnitPrototype*>(object);
  switch (index) {
    case 0: *field = kv::NamedField(kv::NewInt(&u.max_HP), u"max_HP"); return true;
    case 1: *field = kv::NamedField(kv::NewString(&u.description), u"description"); return true;
    case 2: *field = kv::NamedField(kv::NewFloat(&u.radius), u"radius"); return true;
    case 3: *field = kv::NamedField(kv::NewFloat(&u.coupling_distance), u"coupling_distance"); return true;
    case 4: *field = kv::NamedField(kv::NewFloat(&u.width), u"width"); return true;
    case 5: *field = kv::NamedField(kv::NewFloat(&u.height), u"height"); return true;
    case 6: *field = kv::NamedField(kv::NewFloat(&u.selection_radius), u"selection_radius"); return true;
    case 7: *field = kv::NamedField(kv::NewString(&u.model), u"model"); return true;
    case 8: *field = kv::NamedField(kv::NewInt(&u.unit_class), u"unit_class"); return true;
    case 9: *field = kv::NamedField(kv::NewFloat(&u.aware_distance), u"aware_distance"); return true;
    case 10: *field = kv::NamedField(kv::NewInt(&u.ready_time), u"ready_time"); return true;
    case 11: *field = kv::NamedField(kv::NewFloat(&u.value), u"value"); return true;
    case 12: *field = kv::NamedField(kv::NewString(&u.dead_body), u"dead_body"); return true;
    case 13: *field = kv::NamedField(kv::NewInt(&u.statistic_class), u"statistic_class"); return true;
    case 14:
      *field = kv::NamedField(new kv::DM_FieldInfoContainer<std::vector<UnitStateInfo>>(&u.m_states, u"UnitStateInfo"), u"states");
      return true;
    case 15: *field = kv::NamedField(kv::NewString(&u.dsp_Create), u"dsp_Create"); return true;
    case 16: *field = kv::NamedField(kv::NewString(&u.dsp_Destroy), u"dsp_Destroy"); return true;
    case 17: *field = kv::NamedField(kv::NewString(&u.dsp_Fire), u"dsp_Fire"); return true;
    case 18: *field = kv::NamedField(kv::NewString(&u.dsp_Idle), u"dsp_Idle"); return true;
    case 19: *field = kv::NamedField(kv::NewString(&u.dsp_WeaponHit), u"dsp_WeaponHit"); return true;
    case 20: *field = kv::NamedField(kv::NewString(&u.dsp_Move), u"dsp_Move"); return true;
    case 21: *field = kv::NamedField(kv::NewString(&u.dsp_State), u"dsp_State"); return true;
    case 22: *field = kv::NamedField(kv::NewString(&u.traj_builder), u"traj_builder"); return true;
    default: return false;
  }
}

// The && chain stops at the first registration that returns false, so the later types are then not
// registered. The names must match those used in the containers above and in the FillObject call
// below.
const bool g_typesRegistered =
    kv::kvDataManager::RegisterType(u"WeaponSetInfo", EnumerateWeaponSetInfo, kv::CreateDataRecord<WeaponSetInfo>,
                                    kv::DestroyDataRecord<WeaponSetInfo>) &&
    kv::kvDataManager::RegisterType(u"UnitStateInfo", EnumerateUnitStateInfo, kv::CreateDataRecord<UnitStateInfo>,
                                    kv::DestroyDataRecord<UnitStateInfo>) &&
    kv::kvDataManager::RegisterType(u"UnitPrototype", EnumerateUnitPrototype, kv::CreateDataRecord<UnitPrototype>,
                                    kv::DestroyDataRecord<UnitPrototype>);

// The display-command patterns, under the names unit prototypes and the battle ask for, in the
// catalogue's order; patterns of classes still to come add their rows in place.
bool RegisterDefaultDisplayPatterns() {
  auto& factory = PatternFactory<dsp::CmdBase>::instance();
  bool all = true;
  // With &= the right side runs even when all is already false, so one refused name does not keep
  // the later patterns from being registered; && would skip them. The string is the key that unit
  // data must use, and it may differ from the class: ChangeStateBase is found as "StateBase".
  all &= factory.Register(dsp::cmd::SceneCleanup(), "SceneCleanup");
  all &= factory.Register(dsp::cmd::Create(), "CreateBase");
  all &= factory.Register(dsp::cmd::CreateUniqUnit(), "CreateUniqUnit");
  all &= factory.Register(dsp::cmd::DestroyBase(), "DestroyBase");
  all &= factory.Register(dsp::cmd::DestroyByDamage(), "DestroyByDamage");
  all &= factory.Register(dsp::cmd::DestroyWithVibration(), "DestroyWithVibration");
  all &= factory.Register(dsp::cmd::DestroyInfantry(), "DestroyInfantry");
  all &= factory.Register(dsp::cmd::MoveBase(), "MoveBase");
  all &= factory.Register(dsp::cmd::MoveInfantry(), "MoveInfantry");
  all &= factory.Register(dsp::cmd::UnmovableInfantry(), "UnmovableInfantry");
  all &= factory.Register(dsp::cmd::NotMove(), "NotMove");
  all &= factory.Register(dsp::cmd::MoveWheelVehicle(), "MoveWheelVehicle");
  all &= factory.Register(dsp::cmd::WeaponHitUnit(), "WeaponHitUnit");
  all &= factory.Register(dsp::cmd::WeaponHitME(), "WeaponHitME");
  all &= factory.Register(dsp::cmd::FireBase(), "FireBase");
  all &= factory.Register(dsp::cmd::FireInfantry(), "FireInfantry");
  all &= factory.Register(dsp::cmd::FireVerticalPointing(), "FireZorvet");
  all &= factory.Register(dsp::cmd::IdleBase(), "IdleBase");
  all &= factory.Register(dsp::cmd::IdleInfantry(), "IdleInfantry");
  all &= factory.Register(dsp::cmd::ChangeStateBase(), "StateBase");
  all &= factory.Register(dsp::cmd::ChangeStateInfantry(), "StateInfantry");
  all &= factory.Register(dsp::cmd::ChangeStatePassiveAttacker(), "StatePassiveAttacker");
  all &= factory.Register(dsp::cmd::TransportLoading(), "TransportLoading");
  all &= factory.Register(dsp::cmd::TransportLeaving(), "TransportLeaving");
  all &= factory.Register(dsp::cmd::Disappear(), "Disappear");
  all &= factory.Register(dsp::cmd::FluentlyShowHide(), "FluentlyShowHide");
  all &= factory.Register(dsp::cmd::FortOccupy(), "FortOccupy");
  all &= factory.Register(dsp::cmd::FortLeave(), "FortLeave");
  all &= factory.Register(dsp::cmd::DestroyUniqUnit(), "DestroyUniqUnit");
  all &= factory.Register(dsp::CmdAircraftDeath(), "DestroyAircraft");
  all &= factory.Register(dsp::cmd::FireFirepoint(), "FireFirepoint");
  all &= factory.Register(dsp::cmd::CreateCannon(), "CreateCannon");
  all &= factory.Register(dsp::cmd::DestroyCannon(), "DestroyCannon");
  all &= factory.Register(dsp::cmd::ChangeStateCannon(), "StateCannon");
  all &= factory.Register(dsp::cmd::ChangeStateAntiaircraft(), "StateAntiaircraft");
  all &= factory.Register(dsp::cmd::MoveCannon(), "MoveCannon");
  all &= factory.Register(dsp::cmd::IdleCannon(), "IdleCannon");
  all &= factory.Register(dsp::cmd::FireCannon(), "FireCannon");
  return all;
}
// Initialised after g_typesRegistered, because variables of one source file are initialised in the
// order of their definitions.
const bool g_displayPatternsRegistered = RegisterDefaultDisplayPatterns();

// The support marker's smoke names its weapon prototype; the display commands cannot reach the
// prototype store themselves.
int32_t WeaponIndexByName(const char16_t* name) {
  // A null name and a name without a weapon prototype both give -1, so the caller needs only one
  // check.
  const UnitWeaponInfo* weapon = name != nullptr ? GetWeaponPrototype(kv::kvString(name)) : nullptr;
  return weapon != nullptr ? static_cast<int32_t>(weapon->prototypeID) : -1;
}
// The comma expression makes the call for its effect and yields true, which lets the lookup be
// installed during static initialisation.
const bool g_weaponLookupInstalled = (dsp::cmd::SupportMarker::SetWeaponLookup(WeaponIndexByName), true);

// The root object is built on the first call, not at program start, and then shared by later
// calls.
PrototypeDataRoot& UnitsRoot() {
  static PrototypeDataRoot root(u"/root/preferences/prototypes/units");
  return root;
}

// Binds *slot to a new T from the display pattern of that name.
template <class T>
void BindPattern(std::unique_ptr<T>& slot, const kv::kvString& patternName) {
  // instance starts null, so the slot ends up empty if the factory sets nothing. The reset also
  // deletes a pattern the slot held before. The name is narrowed because the patterns are
  // registered under narrow strings.
  T* instance = nullptr;
  PatternFactory<dsp::CmdBase>::instance().getPatternInstance(instance, patternName.ToNarrow());
  slot.reset(instance);
}

// The changeover times of the entry's "changeover_time" node; a 0 x 0 matrix without one.
void ReadChangeoverTimes(kv::kvDMNode& entry, UnitPrototype& unit) {
  kv::kvDMNode* node = entry.GetChild(u"changeover_time");
  if (node == nullptr) return;
  // The "default" time fills every cell first, the diagonal included, so a change from a state to
  // itself also costs that time unless a special entry says otherwise.
  const int32_t fallback = node->GetValueByPath(u"default", Variant::fromInt(0)).toInt();
  const uint32_t n = static_cast<uint32_t>(unit.m_states.size());
  unit.m_changeoverTime.rows = n;
  unit.m_changeoverTime.columns = n;
  unit.m_changeoverTime.cells.assign(static_cast<size_t>(n) * n, fallback);
  uint32_t specials = 0;
  // The limit counts "special" children only, including those skipped below for a missing or
  // unknown state name; other children do not use it up.
  for (kv::kvDMNode* child = node->GetFirstChild(); child != nullptr && specials < kv::kMaxContainerElements;
       child = child->GetNextSibling()) {
    if (child->GetName() != u"special") continue;
    ++specials;
    const kv::kvString from = child->GetValueByPath(u"from", Variant::fromWString(kv::kvString())).toWString();
    const kv::kvString to = child->GetValueByPath(u"to", Variant::fromWString(kv::kvString())).toWString();
    // An empty name must not reach getStateIndex, where it would match a state that has no name.
    if (from.empty() || to.empty()) continue;
    const int32_t row = unit.getStateIndex(from);
    const int32_t column = unit.getStateIndex(to);
    if (row < 0 || column < 0) continue;
    // Rows are the state left, columns the state entered: with three states, a change from state 1
    // to state 2 is cell 1 x 3 + 2 = 5. A repeated pair overwrites the earlier time, and an entry
    // without "time" keeps the default.
    unit.m_changeoverTime.cells[static_cast<size_t>(row) * n + static_cast<size_t>(column)] =
        child->GetValueByPath(u"time", Variant::fromInt(fallback)).toInt();
  }
}

}  // namespace

// Only reports the two results; the registration itself happens in the static initialisers above.
bool UnitDisplayPatternsRegistered() { return g_typesRegistered && g_displayPatternsRegistered; }

// A mount that is not read from the tree, such as the one pvt_PostInit adds to an empty prototype,
// keeps this dummy weapon.
WeaponSetInfo::WeaponSetInfo() : m_pWeapon(GetDummyWeaponPrototype()) {}

// The patterns and the builder sit in unique_ptr members, which cannot be copied; they start null
// and are bound anew from the copied names. width and height start at 0 because a negative value
// would make pvt_PostInit derive them from radius.
UnitPrototype::UnitPrototype(const UnitPrototype& other)
    : dsp_Fire(other.dsp_Fire),
      dsp_Idle(other.dsp_Idle),
      dsp_Create(other.dsp_Create),
      dsp_Destroy(other.dsp_Destroy),
      dsp_WeaponHit(other.dsp_WeaponHit),
      dsp_State(other.dsp_State),
      dsp_Move(other.dsp_Move),
      traj_builder(other.traj_builder),
      max_HP(other.max_HP),
      radius(other.radius),
      coupling_distance(other.coupling_distance),
      width(0.0f),
      height(0.0f),
      selection_radius(other.selection_radius),
      description(other.description),
      name(other.name),
      m_baseName(other.m_baseName),
      model(other.model),
      unit_class(other.unit_class),
      aware_distance(other.aware_distance),
      ready_time(other.ready_time),
      value(other.value),
      m_primaryState(other.m_primaryState),
      statistic_class(other.statistic_class),
      m_states(other.m_states),
      m_changeoverTime(other.m_changeoverTime) {
  // Needs the copied names and states, so it runs after the initialiser list. The source's values
  // follow it because it recomputes the layer class from unit_class, which would lose a layer
  // class that had been changed on the source.
  pvt_PostInit();
  m_layerClass = other.m_layerClass;
  width = other.width;
  height = other.height;
  dead_body = other.dead_body;
}

// Frees the patterns and the builder through their owners; the weapons the mounts point to stay
// with the store.
UnitPrototype::~UnitPrototype() = default;

// The names, unit_class, radius and states must be final before this runs, since everything here
// is derived from them and later changes to them are not picked up.
void UnitPrototype::pvt_PostInit() {
  UnitDisplayPatternsRegistered();
  BindPattern(m_pCreate, dsp_Create);
  BindPattern(m_pDestroy, dsp_Destroy);
  BindPattern(m_pWeaponHitUnit, kv::kvString(u"WeaponHitUnit"));
  BindPattern(m_pFire, dsp_Fire);
  BindPattern(m_pIdle, dsp_Idle);
  BindPattern(m_pMove, dsp_Move);
  BindPattern(m_pChangeState, dsp_State);
  // Whatever the factory returns, the prototype owns it as a LocalTrajectoryBuilder.
  auto builder = CreateLocalTrajectoryBuilder(traj_builder);
  m_pTrajBuilder = std::unique_ptr<LocalTrajectoryBuilder>(std::move(builder));
  // The low four bits: a unit_class of 35 (32 + 3) gives layer class 3.
  m_layerClass = unit_class & 15;
  // One negative value replaces both: width 3 with height -1 loses the 3. A radius of 7 gives a
  // width of about 8 and a height of about 20.
  if (width < 0.0f || height < 0.0f) {
    width = radius * 1.1428572f;
    height = radius * 2.857143f;
  }
  // Afterwards the list holds at least one state. The added state has one mount with the dummy
  // weapon, but m_primaryState is not touched. The dummy prototype is expected to have no states
  // and so logs no error.
  if (m_states.empty()) {
    if (!IsDummyUnitPrototype(this))
      kv::kvLog::ErrorA("%s: '%s' - empty states", "logic::UnitPrototype::pvt_PostInit", name.ToNarrow().c_str());
    m_states.emplace_back();
    m_states.back().m_weapons.emplace_back();
  }
  // In a copy dead_body is still empty here; the constructor assigns it afterwards.
  dead_body.MakeLower();
}

int32_t UnitPrototype::getStateIndex(const kv::kvString& stateName) const {
  // Searches in list order, so of two states with the same name the later one cannot be reached by
  // name.
  for (size_t i = 0; i < m_states.size(); ++i)
    if (m_states[i].name == stateName) return static_cast<int32_t>(i);
  return -1;
}

int32_t UnitPrototype::getStateChangeoverTime(uint32_t from, uint32_t to) const {
  // The indexes are unsigned, so a -1 from getStateIndex arrives as 4294967295 and gives 0 as
  // well. A prototype without a "changeover_time" node has a 0 x 0 matrix and gives 0 for every
  // pair.
  if (from >= m_changeoverTime.rows || to >= m_changeoverTime.columns) return 0;
  return m_changeoverTime.cells[static_cast<size_t>(from) * m_changeoverTime.columns + to];
}

int32_t UnitPrototype::getMapLayerIndex() const {
  // Reads m_layerClass, not unit_class, so a copy follows the layer class it took from its source.
  // The default unit_class of 2 gives layer 1.
  if (m_layerClass == 1) return 0;
  if (m_layerClass == 3) return 2;
  return 1;
}

const UnitStateInfo& UnitPrototype::getDefaultStateInfo() const {
  // Static, so the returned reference stays valid after the call. A unit read without any armed
  // state gets it too, although it has states, because its m_primaryState remains -1.
  static const UnitStateInfo shared;
  if (m_primaryState >= 0 && static_cast<size_t>(m_primaryState) < m_states.size())
    return m_states[static_cast<size_t>(m_primaryState)];
  return shared;
}

const UnitStateInfo& UnitPrototype::getState(int32_t index) const {
  static const UnitStateInfo standing;
  // The negative test comes first: cast to size_t, a negative index would turn into a huge number.
  // A returned list state lives only as long as the prototype.
  if (index < 0 || static_cast<size_t>(index) >= m_states.size()) return standing;
  return m_states[static_cast<size_t>(index)];
}

const UnitWeaponInfo* UnitPrototype::getDefaultWeaponPrototype() const {
  // The caller never owns the result: it is either this static weapon or the pointer held by the
  // mount. Without a primary state, the shared state has no mounts and the static weapon is
  // returned.
  static const UnitWeaponInfo shared;
  const UnitStateInfo& state = getDefaultStateInfo();
  return state.m_weapons.empty() ? &shared : state.m_weapons.front().m_pWeapon;
}

std::unique_ptr<UnitPrototype> CreateUnitPrototypeFromDataManager(const kv::kvString& name) {
  // Held until return, over the tree access and the weapon lookups. The mutex is recursive, so a
  // caller that already holds it on this thread can call in without a deadlock.
  std::lock_guard<std::recursive_mutex> lock(PrototypeStoreLock());
  if (name.empty()) return nullptr;
  kv::kvDMNode* root = UnitsRoot().Get();
  if (root == nullptr) {
    kv::kvLog::Error(u"CreateUnitPrototypeFromDataManager: Invalid app preferences.");
    return nullptr;
  }
  kv::kvDMNode* entry = FindPrototypeEntry(root, u"//unit[@name='%s']", name);
  if (entry == nullptr) {
    kv::kvLog::Error(u"CreateUnitPrototypeFromDataManager: Unknown unit prototype - %s", name.c_str());
    return nullptr;
  }
  UnitDisplayPatternsRegistered();
  auto unit = std::make_unique<UnitPrototype>();
  // Fills the object by the type name registered above. Everything below works on the filled
  // values, so this has to come first.
  kv::kvDataManager::FillObject(entry, u"UnitPrototype", unit.get());
  unit->prototypeID = -1;
  int32_t firstArmed = -1;
  // Finds the primary state among the armed ones. With state 0 unarmed and states 1 and 2 armed, a
  // default flag on 2 selects 2; without a flag, or with it on state 0, the result is 1.
  for (size_t i = 0; i < unit->m_states.size(); ++i) {
    UnitStateInfo& state = unit->m_states[i];
    // Runs before the armed test and for every state, so the mounts of hidden or non-default
    // states are resolved too.
    for (WeaponSetInfo& mount : state.m_weapons) mount.m_pWeapon = GetWeaponPrototype(mount.prototype);
    if (state.m_weapons.empty()) continue;
    if (firstArmed < 0) firstArmed = static_cast<int32_t>(i);
    // No break here: if several armed states carry the flag, the last one wins.
    if (state.is_default != 0) unit->m_primaryState = static_cast<int32_t>(i);
  }
  // With no armed state firstArmed is -1 too, so the primary state stays unset.
  if (unit->m_primaryState < 0) unit->m_primaryState = firstArmed;
  // An unarmed unit (a truck) has no primary weapon to deduce; only an armed one whose default
  // state carries none is worth a line.
  if (firstArmed >= 0 && (unit->m_primaryState < 0 ||
                          unit->m_states[static_cast<size_t>(unit->m_primaryState)].m_weapons.empty()))
    kv::kvLog::MessageOn(18, u"Can't deduce primary weapon for unit %s", name.c_str());
  // The name comes from the entry's own attribute, not from the argument; both name and m_baseName
  // start with it.
  const kv::kvString* entryName = entry->GetAttribute(u"name");
  unit->name = entryName != nullptr ? *entryName : kv::kvString();
  unit->m_baseName = unit->name;
  // Needs the filled states for the matrix size and the name lookups. It runs before pvt_PostInit,
  // so a state added there for an empty list gets no row.
  ReadChangeoverTimes(*entry, *unit);
  unit->pvt_PostInit();
  return unit;
}

}  // namespace logic
