#include "online/Online/gsSBWrapper.h"

namespace gs {

void SBWrapper::Start() {
  LocableGuard guard(this, true);
  m_started = true;
}

bool SBWrapper::IsStarted() {
  LocableGuard guard(this, true);
  return m_started;
}

}  // namespace gs
