/*
 * Swaps in a fresh report; references to the old one dangle.
 */
#include "online/Online/gsStatService.h"

namespace gs {

CombatReport& StatService::NewCombatReport() {
  m_report = std::make_unique<CombatReport>();
  return *m_report;
}

}  // namespace gs
