#include "dsp/Commands/CmdBase.h"

namespace dsp {

bool CmdBase::Process(CmdDispatcherBase* /*dispatcher*/) { return true; }

void CmdBase::Interrupt(int32_t /*channel*/) {}

CmdBase* CmdBase::Clone() const {
  auto* copy = new CmdBase();
  copy->m_Bucket = m_Bucket;
  return copy;
}

}  // namespace dsp
