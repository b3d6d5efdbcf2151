#include "dsp/Commands/CmdBase.h"

#include "dsp/Commands/SceneCleanup.h"

namespace dsp {
namespace {

// Both here: this file reaches every program that has display commands, so a saved queue always
// finds its classes.
const bool g_sceneCleanupRegistered = kv::PatternFactory<CmdBase>::getInstance().Register<cmd::SceneCleanup>("SceneCleanup");
const bool g_baseRegistered = kv::PatternFactory<CmdBase>::getInstance().Register<CmdBase>("CmdBase");

}  // namespace

bool CmdBase::Process(CmdDispatcherBase* /*dispatcher*/) { return true; }

void CmdBase::Interrupt(int32_t /*channel*/) {}

CmdBase* CmdBase::Clone() const {
  auto* copy = new CmdBase();
  copy->m_Bucket = m_Bucket;
  return copy;
}

void CmdBase::Serialize(kv::Archive& ar) { ar.Member("m_pvt_CallCount", m_pvt_CallCount); }

}  // namespace dsp
