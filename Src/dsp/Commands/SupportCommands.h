#pragma once
// The display commands of called-in support:
// - ArtilleryShot: the far-off firing sound of one incoming shell, played after a delay 10000
//   units back from where it lands, along the direction it comes from.
// - SupportMarker: the smoke marker at the point a strike is called on, with a floating countdown
//   of the seconds left until it lands.
// The marker's record lives in the dispatcher's support markers (which the floating markers read)
// from the command's construction to its end: the id is known before any save.
// Rules: created on the logic thread, run on the main thread (dsp/Commands/CmdBase.h).
#include <cstdint>

#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

class ArtilleryShot : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ArtilleryShot";

  ArtilleryShot() = default;
  // A shell landing at (x, y), coming from fromDirection (radians), fired by the weapon prototype,
  // heard timeDelay ms from now.
  ArtilleryShot(float x, float y, float fromDirection, int32_t weaponPrototypeID, int32_t timeDelay);

  // A new default command, not a copy.
  CmdBase* Clone() const override { return new ArtilleryShot(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // Nothing holds a channel.
  void Interrupt(int32_t) override {}
  // "BaseClass<CmdBase>(*this)", "m_ToPoint", "m_rFromDirection", "m_timeDelay",
  // "ProtoID(m_nWeaponPrototypeID)", "m_FromPoint", "m_rActionTyme", "m_bInitialized".
  void Serialize(kv::Archive& ar) override;

  float m_ToPoint[2] = {0.0f, 0.0f};    // where the shell lands
  float m_rFromDirection = 0.0f;        // radians: where it comes from
  int32_t m_timeDelay = 0;              // ms until the sound
  int32_t m_nWeaponPrototypeID = -1;    // weapon prototype index
  float m_FromPoint[2] = {0.0f, 0.0f};  // computed by the display
  float m_rActionTyme = 0.0f;           // game time of the sound, computed by the display
  bool m_bInitialized = false;
};

class SupportMarker : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::SupportMarker";
  // The weapon prototype whose explosion is the smoke at the target point.
  static constexpr const char16_t* kSmokeWeapon = u"SMOKE_MARKER_ARTILLERY";
  // The weapon prototype index of a name, -1 when unknown. The commands sit below the prototype
  // store, so the logic installs the lookup at start-up; without one there is no smoke.
  using WeaponLookup = int32_t (*)(const char16_t* name);
  static void SetWeaponLookup(WeaponLookup lookup);

  SupportMarker() = default;
  // A marker at (x, y) for the combatant, counting delay seconds down, of the support's company
  // prototype. Queues the smoke (under the queue's lock) and adds the marker's record to the
  // registered dispatcher's support markers at once.
  SupportMarker(float x, float y, int32_t combatantID, float delay, int32_t supportPrototypeID);
  SupportMarker(const SupportMarker&) = delete;
  SupportMarker& operator=(const SupportMarker&) = delete;
  // Removes the marker's record when the countdown has not ended it.
  ~SupportMarker() override;

  // A new default command, not a copy.
  CmdBase* Clone() const override { return new SupportMarker(); }
  // Counts the record down by the frame time; done when it drops below 0 or is missing.
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "combatantId", "center", "markerEntityId", "delay". The support
  // prototype is not saved.
  void Serialize(kv::Archive& ar) override;

  int32_t combatantId = -1;
  int32_t supportPrototypeID = -1;  // company prototype index
  float center[2] = {-10000.0f, -10000.0f};
  int32_t markerEntityId = -1;  // its marker in the display's support markers; -1 none
  float delay = 0.0f;           // seconds of the countdown
};

}  // namespace dsp::cmd
