#include "dsp/Commands/TransportCommands.h"

#include "dsp/Commands/CmdDispatcherBase.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp::cmd {

TransportLoading::~TransportLoading() {
  if (!m_bIsInitialized || m_pDispatcher == nullptr) return;
  m_pDispatcher->ReleaseUnitChannel(m_nTrailedLogicalUnitID, 0, this);
  m_pDispatcher->ReleaseUnitChannel(m_nTrailedLogicalUnitID, 3, this);
}

bool TransportLoading::Process(CmdDispatcherBase* dispatcher) {
  if (dispatcher == nullptr) return true;
  m_pDispatcher = dispatcher;
  return dispatcher->Step(*this);
}

bool TransportLeaving::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void TransportLoading::Interrupt(int32_t channel) {
  (void)channel;
  m_bUnfinishState = false;
}

void TransportLoading::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_nTransportLogicalUnitID", m_nTransportLogicalUnitID)
      .Member("m_nTrailedLogicalUnitID", m_nTrailedLogicalUnitID)
      .Member("m_rPasengerDistance", m_rPasengerDistance)
      .Member("m_rTransportDistance", m_rTransportDistance)
      .Member("m_bFrontTransport", m_bFrontTransport)
      .Member("m_rIdealPassengerVector", kv::Array(m_rIdealPassengerVector, 2))
      .Member("m_bUnfinishState", m_bUnfinishState)
      .Member("m_bIsInitialized", m_bIsInitialized)
      .Member("m_rIdealPassengerAngle", m_rIdealPassengerAngle)
      .Member("m_PassengerPointAtTheLastFrame", kv::Array(m_PassengerPointAtTheLastFrame, 2))
      .Member("m_rTransportPositionAtTheLastFrame", kv::Array(m_rTransportPositionAtTheLastFrame, 3))
      .Member("m_rlastFrameTime", m_rlastFrameTime)
      .Member("m_bEntryPassenger", m_bEntryPassenger)
      .Member("m_bForcedPlayDefaultAnimation", m_bForcedPlayDefaultAnimation);
}

void TransportLeaving::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_nTransportLogicalUnitID", m_nTransportLogicalUnitID)
      .Member("m_nTrailedLogicalUnitID", m_nTrailedLogicalUnitID)
      .Member("m_PassengerPosition", kv::Array(m_PassengerPosition, 3))
      .Member("m_bInfantry", m_bInfantry);
}

}  // namespace dsp::cmd
