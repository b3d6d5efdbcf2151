#pragma once
// dsp::UnitEntity: the display side of one unit: its ids, its item controller, its animation
// state, its movement and firing flags, its selection and fire-range rings, a small scratch store
// the unit commands keep between steps, and the id of its 3D sound source. Created by the unit
// creation commands, registered with the dispatcher under the unit's logical id
// (dsp/Display/DisplayServices.h), driven through its command channels by the unit commands and
// destroyed by the destruction commands or with the whole display state.
// Display randomness (animation choice, speed spread) comes from app::SingletonRandom: it differs
// between clients and never reaches the battle.
// Rules: main thread, except Serialize, which runs with the dispatcher's between frames. The
// entity is not locked. Sound goes through dsp::DisplaySound (dsp/Entities/DisplaySound.h):
// without it the unit is silent and its source id stays -1.
#include <array>
#include <cstdint>
#include <vector>

#include "dsp/Entities/CommandChannels.h"
#include "dsp/Entities/UnitAnimationConfig.h"
#include "zorez/Containers/kvMapVector.h"

namespace kv {
class Archive;
}

namespace dsp {

class BaseController;
class CmdDispatcher;
class SoundStateObject;

class UnitEntity : public CommandChannels {
 public:
  static constexpr const char* kTypeName = "class dsp::UnitEntity";

  // Attachment bits.
  static constexpr int32_t kSelected = 0x1;
  static constexpr int32_t kHotTrack = 0x2;
  static constexpr int32_t kFireRanges = 0x4;
  // Scratch indexes run 0..100; blocks 0, 1 and 2 have fixed sizes (the unit commands' own).
  static constexpr int32_t kMaxSimpleDataIndex = 100;
  // PlayAnimationKind flags.
  static constexpr int32_t kUseLastAnimation = 0x2;
  static constexpr int32_t kNoTransition = 0x1000;
  static constexpr int32_t kKeepIfPlaying = 0x2000;

  struct dspAnimationData {
    static constexpr const char* kTypeName = "struct dsp::UnitEntity::dspAnimationData";
    const UnitAnimationConfig* pConfig = nullptr;  // not saved; set with the first controller
    int32_t stateID = 0;
    int32_t currentSubset = 0;
    int32_t lastAnimationIdx = -1;
    void Serialize(kv::Archive& ar);
  };
  struct dspMovementData {
    static constexpr const char* kTypeName = "struct dsp::UnitEntity::dspMovementData";
    bool isMoving = false;
    bool isCrawling = false;
    int32_t MoveFlags = 0;
    float fAnimationRatio = 1.0f;
    void Serialize(kv::Archive& ar);
  };
  struct dspFiringData {
    static constexpr const char* kTypeName = "struct dsp::UnitEntity::dspFiringData";
    bool isFiring = false;
    float uptime = 0.0f;
    void Serialize(kv::Archive& ar);
  };
  struct dspFireRangeData {
    static constexpr const char* kTypeName = "struct dsp::UnitEntity::dspFireRangeData";
    float min_range = -1.0f;
    float max_range = -1.0f;
    float fire_sector = 0.0f;
    bool IsValid() const;
    void Serialize(kv::Archive& ar);
  };

  UnitEntity() = default;
  UnitEntity(const UnitEntity&) = delete;
  UnitEntity& operator=(const UnitEntity&) = delete;
  // Takes the controller back (SetItemController(null)) and deletes it.
  virtual ~UnitEntity();

  // Plays the current state's animation of a kind (1..25) with its transition; the index played,
  // or a negative value when nothing plays.
  virtual int32_t PlayAnimationKind(int32_t kind, int32_t flags);

  // The dispatcher whose colour profile, animation store and effect mapper the entity uses; the
  // dispatcher sets itself when it takes the entity. Without one the active dispatcher is used.
  void SetDispatcher(CmdDispatcher* dispatcher) { m_pDispatcher = dispatcher; }
  CmdDispatcher* GetDispatcher() const;

  // Replaces the controller and returns the previous one, which the caller now owns: the rings
  // and the selection are hidden on it and its own colours come back. The first controller
  // brings the prototype's animation configuration.
  BaseController* SetItemController(BaseController* controller);
  BaseController* GetItemController() const { return m_pItemCtrl; }
  // m_Attachments = (m_Attachments & ~mask) | set, then the rings and the selection are shown.
  void ApplyStateFlags(int32_t set, int32_t mask);
  // Stores the prototype id and takes the rings from the weapons of the prototype's states.
  void InitFireRanges(int32_t prototypeId);
  // Plays the effect mapper's effect of the prototype for a unit effect kind.
  void PlayMappedEffect(int32_t kind, bool flag);

  // The animation record of a state (negative: the current one; out of range: state 0 with a
  // record). Null without a configuration.
  const UnitAnimationConfig::State* getStateAnimations(int32_t state) const;
  void SetState(int32_t state);
  AnimationEntry GetAnimationInfo(int32_t kind, int32_t state) const;
  AnimationEntry GetTransitionInfo(int32_t kindFrom, int32_t stateFrom, int32_t kindTo, int32_t stateTo) const;
  int32_t PlayAnimation(int32_t index, float speed, float speedSpread, float blendTime, int32_t mode);
  int32_t PlayAnimation(const AnimationEntry& entry, int32_t mode) {
    return PlayAnimation(entry.animation, entry.speed, entry.speedDeviation, entry.blend, mode);
  }
  int32_t PlayAnimationKinds(int32_t mode, int32_t kind1, int32_t kind2, int32_t kind3);
  void SetMoving(bool moving);
  int32_t GetMotionAnimationKind() const;
  int32_t GetCurrentAnimation(bool useLast) const;

  // The sound-state helpers of the unit's 3D source (nothing without a sound system, source or
  // state object): the state word = (word & ~mask) | set; bits 3-4 the motion; the low 3 bits the
  // state id. With apply, a changed word is notified and becomes the applied one.
  SoundStateObject* GetSoundState() const;
  void SetSoundStateBits(uint32_t set, uint32_t mask, bool apply);
  void SetSoundMotion(int32_t mode, bool apply);
  void SetSoundStateId(int32_t state, bool apply);
  void ApplySoundState();
  // The weapon's word (0 when new) = (word & ~mask) | set; with apply it is played and reset.
  void SetWeaponSoundState(int32_t weapon, uint32_t set, uint32_t mask, bool apply);

  // Stores a copy of the block under the index 0..100 (replacing one stored there) and returns
  // the copy; outside 0..100 nothing is stored and null is returned.
  uint8_t* SetSimpleData(int32_t index, const void* block, uint32_t size);
  // The stored copy or null; GetSimpleDataSize gives its size (0 when none).
  uint8_t* GetSimpleData(int32_t index);
  uint32_t GetSimpleDataSize(int32_t index) const;

  // The saved form (see the .cpp): the channels, the animation, movement and firing records, the
  // ids, the attachments, the scratch blocks, the rings, the prototypes by name, the controller.
  // A loaded controller is set again, which clears the attachments and finds the animations.
  void Serialize(kv::Archive& ar);

  dspAnimationData m_Animation;
  dspMovementData m_Movement;
  dspFiringData m_FireState;
  int32_t m_logicalID = -1;
  int32_t m_prototypeID = -1;
  int32_t m_companyPrototypeID = -1;
  int32_t m_companyID = -1;  // -1: the unit is dying or gone; its commands finish
  int32_t m_combatantID = -1;
  int32_t m_Attachments = 0;
  std::array<dspFireRangeData, 2> m_WeaponFireRanges{};
  int32_t m_soundSourceID = -1;

 private:
  BaseController* m_pItemCtrl = nullptr;
  kv::kvMapVector<std::vector<uint8_t>> m_SimpleDataStorage;
  CmdDispatcher* m_pDispatcher = nullptr;
};

// The fixed size of scratch block 0 (x, y, heading), 1 and 2 (one word each); 0 for the others.
uint32_t SimpleDataBlockSize(int32_t index);

}  // namespace dsp
