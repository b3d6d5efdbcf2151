/*
 * Gives display commands their defaults: finish at once, ignore a lost channel, clone with only
 * the bucket copied.
 */
#include "dsp/Commands/CmdBase.h"

namespace dsp {

bool CmdBase::Process(CmdDispatcherBase* /*dispatcher*/) { return true; }

void CmdBase::Interrupt(int32_t /*channel*/) {}

CmdBase* CmdBase::Clone() const {
  auto* copy = new CmdBase();
  copy->m_Bucket = m_Bucket;
  return copy;
}

void CmdBase::Serialize(kv::Archive& ar) { ar.Member("m_pvt_CallCount", m_pvt_CallCount); }

}  // namespace dsp
