/*
 * Runs the display of one unit by turning changes of its state into calls on its item controller
 * and its sound source. SetItemController ties these together: it clears the marks on the old
 * controller, finds the animation configuration and opens a sound source, so the prototype and
 * company ids have to be set before it. An animation request goes from PlayAnimationKind through a
 * random choice in GetAnimationInfo and a transition lookup to PlayAnimation, which records the
 * clip for the next request to start from. Serialize keeps one fixed field order and ends a load
 * by passing the controller through SetItemController.
 */
#include "dsp/Entities/UnitEntity.h"

#include <numbers>
#include <string>
#include <utility>

#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/DisplaySound.h"
#include "dsp/Entities/EffectMapper.h"
#include "logic/Game/CombatProfile.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/PrototypeData.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Archive/kvMapVectorArchive.h"
#include "zorez/Log/kvLog.h"

namespace dsp {

namespace {

constexpr float kMinFireSector = 1.1920929e-07f;
// A weapon's minimum range below this shows as no inner ring.
constexpr float kShownMinRange = 10.0f;
constexpr int32_t kFirstKind = 1;
constexpr int32_t kLastKind = 25;
constexpr int32_t kStateCount = UnitAnimationConfig::kStates;

// UA_ kinds the motion choice names.
constexpr int32_t kUaDefault = 1;
constexpr int32_t kUaRun = 9;
constexpr int32_t kUaTurnLeft = 10;
constexpr int32_t kUaTurnRight = 11;
constexpr int32_t kUaFiringDefault = 13;

// Its animation of -1 is how the lookups below say that there is nothing to play.
const AnimationEntry kNoAnimation{};

// Returns a reference, to the prototype's own name or to a static empty one, so it can be used
// without a null check.
const kv::kvString& UnitPrototypeName(int32_t id) {
  static const kv::kvString kNone;
  const logic::UnitPrototype* prototype = logic::GetUnitPrototypeByID(static_cast<uint32_t>(id));
  return prototype != nullptr ? prototype->name : kNone;
}

}  // namespace

// 0 means that the index has no fixed size, not that its block is empty; Serialize checks loaded
// blocks against these sizes.
uint32_t SimpleDataBlockSize(int32_t index) {
  switch (index) {
    case 0:
      return 12;
    case 1:
    case 2:
      return 4;
    default:
      return 0;
  }
}

// A ring never filled in has ranges of -1 and fails here, which is how ApplyStateFlags skips the
// rings a prototype does not define.
bool UnitEntity::dspFireRangeData::IsValid() const {
  return min_range >= 0.0f && max_range >= 0.0f && fire_sector >= kMinFireSector;
}

void UnitEntity::dspAnimationData::Serialize(kv::Archive& ar) {
  ar.Member("stateID", stateID).Member("currentSubset", currentSubset).Member("lastAnimationIdx", lastAnimationIdx);
}

void UnitEntity::dspMovementData::Serialize(kv::Archive& ar) {
  ar.Member("isMoving", isMoving)
      .Member("MoveFlags", MoveFlags)
      .Member("fAnimationRatio", fAnimationRatio)
      .Member("isCrawling", isCrawling);
}

void UnitEntity::dspFiringData::Serialize(kv::Archive& ar) { ar.Member("isFiring", isFiring).Member("uptime", uptime); }

void UnitEntity::dspFireRangeData::Serialize(kv::Archive& ar) {
  ar.Member("min_range", min_range).Member("max_range", max_range).Member("fire_sector", fire_sector);
}

UnitEntity::~UnitEntity() {
  // Hiding the rings and the selection goes through GetDispatcher, so a dispatcher set on the
  // entity must still exist when the entity is destroyed.
  delete SetItemController(nullptr);
  // A source left without a controller goes too.
  DisplaySound* sound = DisplaySound::Find();
  if (sound != nullptr && sound->IsSource(m_soundSourceID)) sound->DeleteSource(m_soundSourceID);
}

CmdDispatcher* UnitEntity::GetDispatcher() const {
  return m_pDispatcher != nullptr ? m_pDispatcher : CmdDispatcher::Active();
}

BaseController* UnitEntity::SetItemController(BaseController* controller) {
  // Has to run while the old controller is still in place, because ApplyStateFlags works on
  // m_pItemCtrl; after the swap the old one would be handed back with its rings and selection
  // showing.
  ApplyStateFlags(0, 0xFFFF);
  BaseController* old = m_pItemCtrl;
  if (old != nullptr) old->Highlight(nullptr, nullptr, true);
  m_pItemCtrl = controller;
  // Looked up once and then kept when controllers are swapped. A unit whose prototype id is still
  // negative at its first controller gets the shared empty configuration, and setting the id later
  // does not replace it.
  if (m_Animation.pConfig == nullptr && controller != nullptr) {
    CmdDispatcher* dispatcher = GetDispatcher();
    if (m_prototypeID < 0 || dispatcher == nullptr) {
      // This table stays empty: Load answers a negative index before it touches the table, which
      // is passed just to fill the parameter.
      static UnitAnimationConfig::Table shared;
      m_Animation.pConfig = UnitAnimationConfig::Load(shared, -1, controller);
    } else {
      m_Animation.pConfig = UnitAnimationConfig::Load(dispatcher->GetAnimationConfigs(), m_prototypeID, controller);
    }
  }
  DisplaySound* sound = DisplaySound::Find();
  if (controller == nullptr) {
    if (sound != nullptr && sound->IsSource(m_soundSourceID)) sound->DeleteSource(m_soundSourceID);
    m_soundSourceID = -1;
    return old;
  }
  if (sound == nullptr) return old;
  // A replaced controller's source would stay in the sound system's table, playing, for good.
  if (sound->IsSource(m_soundSourceID)) sound->DeleteSource(m_soundSourceID);
  // Cleared before the new source is requested, so that a failed creation leaves -1 and not the id
  // of the deleted source.
  m_soundSourceID = -1;
  const logic::CompanyPrototype* company =
      logic::GetCompanyPrototypeByID(static_cast<uint32_t>(m_companyPrototypeID));
  const kv::kvString companyName = company != nullptr ? company->name : kv::kvString();
  // A unit's sounds are found under its prototype's name.
  const int32_t source = sound->CreateUnitSource(m_companyID, companyName, UnitPrototypeName(m_prototypeID));
  if (source < 0) return old;
  m_soundSourceID = source;
  // The source gets its position and direction before its first sound is started; a controller
  // without a transform skips the placing but still plays it.
  if (const crvMat34* transform = controller->GetTransform()) sound->PlaceSource(source, transform->translation, transform->z);
  sound->PlaySourceWork(source, u"create");
  if (company != nullptr) sound->SetSourceText(source, u"race", company->race);
  return old;
}

// The id is checked against the sound system on each call, since a source can be gone while the
// entity still holds its id.
SoundStateObject* UnitEntity::GetSoundState() const {
  DisplaySound* sound = DisplaySound::Find();
  return sound != nullptr && sound->IsSource(m_soundSourceID) ? sound->GetSoundState(m_soundSourceID) : nullptr;
}

void UnitEntity::SetSoundStateBits(uint32_t set, uint32_t mask, bool apply) {
  if (SoundStateObject* state = GetSoundState()) state->SetState(set, mask, apply);
}

void UnitEntity::SetSoundMotion(int32_t mode, bool apply) {
  // The mode is cut to two bits and moved to bits 3-4: mode 2 becomes 0x10, and mode 5 becomes
  // 0x08 like mode 1. The mask 0x18 leaves the state id in the low bits alone.
  SetSoundStateBits((static_cast<uint32_t>(mode) & 3u) << 3, 0x18u, apply);
}

void UnitEntity::SetSoundStateId(int32_t state, bool apply) {
  // Just the low three bits of the state count, so state 9 is sent as 1; the motion bits stay as
  // they are.
  SetSoundStateBits(static_cast<uint32_t>(state) & 7u, 7u, apply);
}

void UnitEntity::ApplySoundState() {
  if (SoundStateObject* state = GetSoundState()) state->Commit();
}

void UnitEntity::SetWeaponSoundState(int32_t weapon, uint32_t set, uint32_t mask, bool apply) {
  if (SoundStateObject* state = GetSoundState()) state->SetWeaponState(weapon, set, mask, apply);
}

// The flags are stored even when there is no controller or profile to show them on. Bits of set
// count also outside the mask: attachments 0x4 with set 0x1 and mask 0x3 become 0x5, so the rings
// stay and the unit is selected.
void UnitEntity::ApplyStateFlags(int32_t set, int32_t mask) {
  m_Attachments = (m_Attachments & ~mask) | set;
  CmdDispatcher* dispatcher = GetDispatcher();
  const logic::CombatProfile* profile = dispatcher != nullptr ? dispatcher->GetCombatProfile() : nullptr;
  if (m_pItemCtrl == nullptr || profile == nullptr) return;
  const auto primary = static_cast<uint32_t>(profile->GetFireRangePrimaryColor(m_combatantID));
  const auto second = static_cast<uint32_t>(profile->GetFireRangeSecondColor(m_combatantID));
  // Rings belong to unit items; other items show only the selection.
  if (auto* unit = dynamic_cast<UnitController*>(m_pItemCtrl)) {
    if ((m_Attachments & kFireRanges) != 0) {
      const dspFireRangeData& a = m_WeaponFireRanges[0];
      const dspFireRangeData& b = m_WeaponFireRanges[1];
      if (a.IsValid()) unit->AddFireRange(a.min_range, a.max_range, a.fire_sector, primary);
      if (b.IsValid()) unit->AddFireRange(b.min_range, b.max_range, b.fire_sector, second);
    } else {
      // Rings are removed by colour alone, so these must be the colours they were added with; the
      // combatant id they are derived from should not change while rings are shown.
      unit->RemoveFireRange(primary);
      unit->RemoveFireRange(second);
    }
  }
  // The order of the two tests makes the selection colour win over the hot-track colour. A colour
  // of 0 stands for unmarked, so a profile colour of 0 also switches the mark off.
  uint32_t colour = 0;
  if ((m_Attachments & kHotTrack) != 0) colour = static_cast<uint32_t>(profile->GetHotTrackColor(m_combatantID));
  if ((m_Attachments & kSelected) != 0) colour = static_cast<uint32_t>(profile->GetUnitSelectionColor(m_combatantID));
  m_pItemCtrl->SetSelected(colour != 0, colour);
}

// The id is stored before the lookup and stays set when no prototype is found. Rings are not reset
// first: a ring keeps its former values unless a weapon here claims its slot.
void UnitEntity::InitFireRanges(int32_t prototypeId) {
  m_prototypeID = prototypeId;
  const logic::UnitPrototype* prototype = logic::GetUnitPrototypeByID(static_cast<uint32_t>(prototypeId));
  if (prototype == nullptr) return;
  // From the last state to the first, so that the earliest state's rings win.
  for (auto state = prototype->m_states.rbegin(); state != prototype->m_states.rend(); ++state) {
    // Within one state the mounts run forwards, so of two weapons claiming the same ring the later
    // one wins.
    for (const logic::WeaponSetInfo& mount : state->m_weapons) {
      const logic::UnitWeaponInfo* weapon = mount.m_pWeapon;
      if (weapon == nullptr) continue;
      // The value is packed: the lowest four bits choose the ring (0 none, 1 the first, 2 the
      // second), and a non-zero digit in bits 8-11 asks for a full circle. So 0x101 gives the
      // first ring as a full circle, while 0x002 gives the second ring twice the weapon's sector,
      // 1.0 for a sector of 0.5.
      const int32_t ui = weapon->fire_range_ui;
      dspFireRangeData ring;
      ring.fire_sector = (ui & 0xF00) != 0 ? 2.0f * std::numbers::pi_v<float> : 2.0f * weapon->fire_sector;
      ring.min_range = weapon->min_range < kShownMinRange ? 0.0f : weapon->min_range;
      ring.max_range = weapon->max_range;
      switch (ui & 0xF) {
        case 0:
          break;
        case 1:
          m_WeaponFireRanges[0] = ring;
          break;
        case 2:
          m_WeaponFireRanges[1] = ring;
          break;
        default:
          kv::kvLog::Error(u"%s invalid 'fire_range_ui' value", prototype->name.c_str());
          break;
      }
    }
  }
}

void UnitEntity::PlayMappedEffect(int32_t kind, bool flag) {
  CmdDispatcher* dispatcher = GetDispatcher();
  if (m_pItemCtrl == nullptr || dispatcher == nullptr) return;
  m_pItemCtrl->PlayEffect(dispatcher->GetEffectMapper().GetUnitEffect(m_prototypeID, kind), flag ? 1 : 0, 0.0f);
}

// A negative argument is replaced by the stored state before the range check, so a stored state
// that is itself out of range is logged too and answered with state 0.
const UnitAnimationConfig::State* UnitEntity::getStateAnimations(int32_t state) const {
  if (state < 0) state = m_Animation.stateID;
  if (state < 0 || state >= kStateCount) {
    kv::kvLog::Error(u"UnitEntity::getStateAnimations unit:%s, state=%d", UnitPrototypeName(m_prototypeID).c_str(),
                     state);
    state = 0;
  }
  return m_Animation.pConfig != nullptr ? m_Animation.pConfig->GetState(state) : nullptr;
}

// The state is stored unchecked, and an id out of range is logged again at later lookups. The
// subset is then lowered to what the state offers: subset 3 in a state with two subsets becomes 1.
void UnitEntity::SetState(int32_t state) {
  m_Animation.stateID = state;
  const UnitAnimationConfig::State* record = getStateAnimations(state);
  if (record == nullptr) return;
  const uint32_t last = record->subsetCount - 1;
  // Compared as unsigned, so a negative subset counts as very large and also becomes the last one.
  // The count starts at 1, which keeps the subtraction above from wrapping.
  if (static_cast<uint32_t>(m_Animation.currentSubset) > last) m_Animation.currentSubset = static_cast<int32_t>(last);
}

// Draws at random from the list, so two calls with the same arguments can give different clips; a
// caller has to keep the entry it got and not ask again.
AnimationEntry UnitEntity::GetAnimationInfo(int32_t kind, int32_t state) const {
  if (kind < kFirstKind || kind > kLastKind) return kNoAnimation;
  const UnitAnimationConfig::State* record = getStateAnimations(state);
  if (record == nullptr) return kNoAnimation;
  uint32_t subset = record->subsetCount - 1;
  if (static_cast<uint32_t>(m_Animation.currentSubset) < subset) subset = static_cast<uint32_t>(m_Animation.currentSubset);
  // The subset count can exceed the number of lists, because Build counts the subset as written in
  // the data. With a count of 6 and a current subset of 5, this brings 5 down to list 3, where
  // Build put those clips.
  if (subset > UnitAnimationConfig::kSubsets - 1) subset = UnitAnimationConfig::kSubsets - 1;
  const UnitAnimationConfig::List& list = record->lists[static_cast<size_t>(kind)][subset];
  if (list.empty()) return kNoAnimation;
  const int32_t pick = app::SingletonRandom::Instance().Next(static_cast<int32_t>(list.size()));
  return list[static_cast<size_t>(pick)];
}

// Both ends are fresh random choices and need not be the clip now playing; PlayAnimationKind
// therefore looks up its transition from the current clip instead. A pair without a blend gives
// animation -1.
AnimationEntry UnitEntity::GetTransitionInfo(int32_t kindFrom, int32_t stateFrom, int32_t kindTo,
                                             int32_t stateTo) const {
  const AnimationEntry from = GetAnimationInfo(kindFrom, stateFrom);
  const AnimationEntry to = GetAnimationInfo(kindTo, stateTo);
  if (from.animation < 0 || to.animation < 0 || m_Animation.pConfig == nullptr) return kNoAnimation;
  const AnimationEntry* cell = m_Animation.pConfig->GetTransition(from.animation, to.animation);
  return cell != nullptr ? *cell : kNoAnimation;
}

int32_t UnitEntity::PlayAnimation(int32_t index, float speed, float speedSpread, float blendTime, int32_t mode) {
  if (index < 0) return -1;
  const auto x = static_cast<float>(app::SingletonRandom::Instance().NextUnit());
  // Spreads the speed evenly around its base: speed 1.0, spread 0.2 and x = 0.75 give 1.0 + 0.5 *
  // 0.2 = 1.1.
  const float playing = speed + (2.0f * x - 1.0f) * speedSpread;
  if (auto* actor = dynamic_cast<ActorController*>(m_pItemCtrl)) {
    // The low byte is the mode; the higher bits carry the PlayAnimationKind flags, which may still
    // be set here and must not disturb the choice.
    switch (mode & 0xFF) {
      case 1:
        actor->PlayAnimation(index, true, playing, blendTime);
        break;
      case 2:
        actor->PlayAnimation(index, false, playing, blendTime);
        break;
      case 3:
        actor->StopAnimation();
        actor->PlayAnimation(index, false, playing, blendTime);
        break;
      default:
        break;
    }
  }
  // Recorded and returned also when no actor controller is present or the mode is unknown, so this
  // is the clip last asked for, not proof that it was played.
  m_Animation.lastAnimationIdx = index;
  return index;
}

int32_t UnitEntity::PlayAnimationKind(int32_t kind, int32_t flags) {
  if (kind < kFirstKind || kind > kLastKind) return -1;
  const AnimationEntry target = GetAnimationInfo(kind, -1);
  if (target.animation < 0) return target.animation;
  // kUseLastAnimation is the same bit that modes 2 and 3 contain, so those modes start from the
  // last clip asked for, while mode 1 asks the controller what is playing.
  const int32_t current = GetCurrentAnimation((flags & kUseLastAnimation) != 0);
  if ((flags & kKeepIfPlaying) != 0 && current == target.animation) return current;
  if ((flags & kNoTransition) == 0 && current >= 0 && m_Animation.pConfig != nullptr) {
    if (const AnimationEntry* transition = m_Animation.pConfig->GetTransition(current, target.animation)) {
      // A transition clip takes the caller's mode and the target follows in mode 2. A cell of 0
      // plays the target alone, also in mode 2; with -1 the target keeps the caller's flags.
      if (transition->animation > 0) {
        PlayAnimation(*transition, flags);
        return PlayAnimation(target, 2);
      }
      if (transition->animation == 0) return PlayAnimation(target, 2);
    }
  }
  return PlayAnimation(target, flags);
}

// The caller's mode goes to the first kind that has a clip, and the kinds after it use mode 2.
// With mode 1 and no clip for kind1, kind2 gets mode 1 and kind3 gets 2. Since mode 2 starts from
// the last clip, each transition is looked up from the clip just requested. The result is that of
// kind3 alone and can be negative although earlier kinds played.
int32_t UnitEntity::PlayAnimationKinds(int32_t mode, int32_t kind1, int32_t kind2, int32_t kind3) {
  const int32_t first = PlayAnimationKind(kind1, mode);
  const int32_t second = PlayAnimationKind(kind2, first < 0 ? mode : 2);
  return PlayAnimationKind(kind3, first < 0 && second < 0 ? mode : 2);
}

void UnitEntity::SetMoving(bool moving) {
  // Repeating the same value changes nothing. Stopping clears the move flags, because
  // GetMotionAnimationKind reads them without looking at isMoving and would go on choosing a run
  // or a turn.
  if (m_Movement.isMoving == moving) return;
  m_Movement.isMoving = moving;
  if (!moving) m_Movement.MoveFlags = 0;
}

// Running comes before turning and turning before firing: flags 0x0A give the run because of bit
// 0x02, and 0x0C gives the left turn, as bit 0x08 is tested first.
int32_t UnitEntity::GetMotionAnimationKind() const {
  const int32_t flags = m_Movement.MoveFlags;
  if ((flags & 0x42) != 0) return kUaRun;
  if ((flags & 0x0C) != 0) return (flags & 0x08) != 0 ? kUaTurnLeft : kUaTurnRight;
  if (m_FireState.isFiring) return kUaFiringDefault;
  return kUaDefault;
}

int32_t UnitEntity::GetCurrentAnimation(bool useLast) const {
  auto* actor = dynamic_cast<ActorController*>(m_pItemCtrl);
  if (useLast || actor == nullptr) return m_Animation.lastAnimationIdx;
  const int32_t playing = actor->GetCurrentAnimation();
  // A negative answer means that the controller names no current clip; the recorded one then
  // stands in, which is -1 before the first request.
  return playing >= 0 ? playing : m_Animation.lastAnimationIdx;
}

uint8_t* UnitEntity::SetSimpleData(int32_t index, const void* block, uint32_t size) {
  if (index < 0 || index > kMaxSimpleDataIndex) return nullptr;
  const auto* bytes = static_cast<const uint8_t*>(block);
  // A null block gives zeroed bytes of the requested size. The copy is made before the insert, so
  // the source may be the very block that is being replaced.
  std::vector<uint8_t> copy = bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>(size);
  m_SimpleDataStorage.InsertAt(index, std::move(copy));
  return m_SimpleDataStorage.Find(index)->data();
}

// A block stored with size 0 gives null, just like an index without a block.
uint8_t* UnitEntity::GetSimpleData(int32_t index) {
  std::vector<uint8_t>* block = m_SimpleDataStorage.Find(index);
  return block != nullptr && !block->empty() ? block->data() : nullptr;
}

uint32_t UnitEntity::GetSimpleDataSize(int32_t index) const {
  const std::vector<uint8_t>* block = m_SimpleDataStorage.Find(index);
  return block != nullptr ? static_cast<uint32_t>(block->size()) : 0;
}

// The order of the calls is the saved format, so a field has to be added at the same place for
// saving and loading. The sound source is not saved; a loaded controller gets a new one.
void UnitEntity::Serialize(kv::Archive& ar) {
  constexpr const char* kWhere = "dsp::UnitEntity::Serialize";
  // Loading replaces the whole entity: a controller it had goes first.
  if (ar.IsLoading()) delete SetItemController(nullptr);
  ar.BaseClass<CommandChannels>(*this);
  ar.Member("m_Animation", m_Animation).Member("m_Movement", m_Movement).Member("m_FireState", m_FireState);
  ar.Member("m_logicalID", m_logicalID).Member("m_combatantID", m_combatantID).Member("m_companyID", m_companyID);
  // Archived through an unsigned copy, which is written back to the member after a load that has
  // not failed.
  auto attachments = static_cast<uint32_t>(m_Attachments);
  ar.Member("m_Attachments", attachments);
  ar.Member("m_SimpleDataStorage", m_SimpleDataStorage);
  if (ar.IsLoading() && !ar.Failed()) {
    m_Attachments = static_cast<int32_t>(attachments);
    // The commands read their blocks at the fixed sizes: a block of another size, or one under an
    // index no command uses, would be read past its end.
    for (auto it = m_SimpleDataStorage.begin(); it != m_SimpleDataStorage.end(); ++it) {
      const uint32_t expected = SimpleDataBlockSize(it.id());
      const auto size = static_cast<uint32_t>(it.value().size());
      // Indexes without a fixed size accept a block of whatever length; block 1 with 8 bytes
      // instead of 4 fails the load.
      if (it.id() <= kMaxSimpleDataIndex && (expected == 0 || size == expected)) continue;
      // The archive writes the one record of the failure.
      const std::string what =
          it.id() > kMaxSimpleDataIndex
              ? "scratch block index " + std::to_string(it.id()) + " is outside 0..100"
              : "scratch block " + std::to_string(it.id()) + " holds " + std::to_string(size) + " bytes, not " +
                    std::to_string(expected);
      ar.MarkFailed(kWhere, what.c_str());
      return;
    }
  }
  ar.Member("m_WeaponFireRanges", kv::Array(m_WeaponFireRanges.data(), static_cast<int32_t>(m_WeaponFireRanges.size())));
  if (ar.Failed()) return;
  // The prototypes travel by name, so that a game loads into a prototype table with other ids.
  if (ar.IsSaving()) {
    // An entity without a prototype of the data (the lookup's stand-in answers for it) saves no
    // name: the stand-in's name is no prototype a load could find.
    const logic::UnitPrototype* prototype = logic::GetUnitPrototypeByID(static_cast<uint32_t>(m_prototypeID));
    std::u16string unitName = prototype != nullptr && !logic::IsDummyUnitPrototype(prototype) ? std::u16string(prototype->name)
                                                                                             : std::u16string();
    const logic::CompanyPrototype* company = logic::GetCompanyPrototypeByID(static_cast<uint32_t>(m_companyPrototypeID));
    std::u16string companyName = company != nullptr ? std::u16string(company->name) : std::u16string();
    ar.Write(unitName);
    ar.Write(companyName);
  } else {
    std::u16string unitName;
    std::u16string companyName;
    ar.Read(unitName);
    ar.Read(companyName);
    if (ar.Failed()) return;
    const logic::UnitPrototype* unit = unitName.empty() ? nullptr : logic::GetUnitPrototype(kv::kvString(unitName), true);
    const logic::CompanyPrototype* company = logic::GetCompanyPrototype(kv::kvString(companyName), true);
    // The ids are taken from the prototypes found in the present table, and a name not found gives
    // -1. This has to happen before the controller is set, which uses both ids for the animations
    // and the sounds.
    m_prototypeID = unit != nullptr ? unit->prototypeID : -1;
    m_companyPrototypeID = company != nullptr ? company->prototypeID : -1;
  }
  if (ar.IsSaving()) {
    ar.Member("m_pItemCtrl", kv::Owner(m_pItemCtrl));
    return;
  }
  // Loaded into a local, so that on failure a partly loaded controller can be deleted here while
  // m_pItemCtrl stays null.
  BaseController* loaded = nullptr;
  ar.Member("m_pItemCtrl", kv::Owner(loaded));
  if (ar.Failed()) {
    delete loaded;
    return;
  }
  // The configuration belonged to the former prototype id. Only a null pointer makes
  // SetItemController look up the one for the id just read.
  m_Animation.pConfig = nullptr;
  if (loaded != nullptr) {
    // The loaded controller is both the old and the new one: it stays, the attachments go and the
    // animations are found again.
    m_pItemCtrl = loaded;
    // The returned previous controller is the loaded one itself, so unlike elsewhere it must not
    // be deleted.
    SetItemController(loaded);
  }
}

}  // namespace dsp
