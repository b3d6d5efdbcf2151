#include "dsp/Commands/CmdBase.h"

#include <typeinfo>

#include "zorez/Log/kvLog.h"

namespace dsp {

bool CmdBase::Process(CmdDispatcherBase* /*dispatcher*/) { return true; }

void CmdBase::Interrupt(int32_t /*channel*/) {}

CmdBase* CmdBase::Clone() const {
  auto* copy = new CmdBase();
  copy->m_Bucket = m_Bucket;
  return copy;
}

void CmdBase::Serialize(kv::Archive& ar) { ar.Member("m_pvt_CallCount", m_pvt_CallCount); }

bool HasSavedForm(const CmdBase& command) {
  const auto* record = kv::PatternFactory<CmdBase>::getInstance().GetFactoryInfoOf(&command);
  return record != nullptr && record->ExactType() == typeid(command);
}

void SaveCommandList(kv::Archive& ar, CmdBase* first, const char* where) {
  uint32_t count = 0;
  for (CmdBase* command = first; command; command = command->m_pNext) {
    if (HasSavedForm(*command)) {
      ++count;
    } else {
      kv::kvLog::WarningA("%s: a command of class %s has no saved form and is left out of the save", where,
                          typeid(*command).name());
    }
  }
  ar.Unnamed(count);
  for (CmdBase* command = first; command && !ar.Failed(); command = command->m_pNext) {
    if (!HasSavedForm(*command)) continue;
    CmdBase* saved = command;
    ar.Unnamed(kv::Owner(saved));
  }
}

}  // namespace dsp
