#pragma once
// The display commands through which the transport squads show passengers getting on and off:
// a soldier climbs into a vehicle or a gun is hooked to its tractor (TransportLoading, which then
// keeps the passenger with its vehicle every frame), and a passenger is set down again
// (TransportLeaving). Their steps on the display entities are the dispatcher's
// (dsp/Units/TransportSteps.cpp); without a display each is finished at once.
// Rules: created and filled on the logic thread, pushed under the queue's lock, run on the main
// thread (dsp/Commands/CmdBase.h).
#include <cstdint>

#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

// A passenger attaches to a vehicle: it rides inside, or it trails on the tow bar.
class TransportLoading : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::TransportLoading";
  // Runs after the frame's movement commands have moved the vehicle.
  TransportLoading() { m_Bucket = 1; }
  // Once started, gives the passenger's channels 0 and 3 back where this command still holds them.
  ~TransportLoading() override;
  TransportLoading(const TransportLoading&) = delete;
  TransportLoading& operator=(const TransportLoading&) = delete;
  CmdBase* Clone() const override { return new TransportLoading(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h); the dispatcher is kept for the
  // destructor.
  bool Process(CmdDispatcherBase* dispatcher) override;
  // The command goes on no longer.
  void Interrupt(int32_t channel) override;
  // "BaseClass<CmdBase>(*this)", "m_nTransportLogicalUnitID", "m_nTrailedLogicalUnitID",
  // "m_rPasengerDistance", "m_rTransportDistance", "m_bFrontTransport", "m_rIdealPassengerVector",
  // "m_bUnfinishState", "m_bIsInitialized", "m_rIdealPassengerAngle",
  // "m_PassengerPointAtTheLastFrame", "m_rTransportPositionAtTheLastFrame", "m_rlastFrameTime",
  // "m_bEntryPassenger", "m_bForcedPlayDefaultAnimation".
  void Serialize(kv::Archive& ar) override;

  int32_t m_nTransportLogicalUnitID = -1;           // the vehicle
  int32_t m_nTrailedLogicalUnitID = -1;             // the passenger
  float m_rPasengerDistance = 0.0f;                 // tow bar: attachment point to passenger
  float m_rTransportDistance = 0.0f;                // attachment point behind the vehicle's position
  bool m_bFrontTransport = false;                   // the passenger faces away from its tow bar
  bool m_bEntryPassenger = false;                   // rides inside, waiting at the attachment point
  bool m_bForcedPlayDefaultAnimation = false;       // start with the motion animation
  float m_rIdealPassengerVector[2] = {0.0f, 0.0f};  // direction while reversing; (0, 0): its start heading
  bool m_bUnfinishState = true;                     // cleared by Interrupt
  // Display-side progress, saved with the display queue.
  bool m_bIsInitialized = false;
  float m_rIdealPassengerAngle = 0.0f;
  float m_PassengerPointAtTheLastFrame[2] = {0.0f, 0.0f};
  float m_rTransportPositionAtTheLastFrame[3] = {0.0f, 0.0f, 0.0f};
  float m_rlastFrameTime = 0.0f;
  CmdDispatcherBase* m_pDispatcher = nullptr;  // the one that last ran it; not saved
};

// A passenger leaves its vehicle at a place.
class TransportLeaving : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::TransportLeaving";
  CmdBase* Clone() const override { return new TransportLeaving(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "m_nTransportLogicalUnitID", "m_nTrailedLogicalUnitID",
  // "m_PassengerPosition", "m_bInfantry".
  void Serialize(kv::Archive& ar) override;

  int32_t m_nTransportLogicalUnitID = -1;             // the vehicle
  int32_t m_nTrailedLogicalUnitID = -1;               // the soldier or gun
  float m_PassengerPosition[3] = {0.0f, 0.0f, 0.0f};  // logic x, y and heading where it comes out
  bool m_bInfantry = false;
};

}  // namespace dsp::cmd
