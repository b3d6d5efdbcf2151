#include "online/Online/gsStatService.h"

namespace gs {

app::CombatReport& StatService::NewCombatReport() {
  m_report = app::CombatReport();
  return m_report;
}

}  // namespace gs
