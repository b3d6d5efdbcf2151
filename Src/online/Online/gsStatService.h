#pragma once
// gs::StatService: the statistics service of Internet matches. Here yet it keeps the current
// combat report and counts the sends; the transfer to the statistics server comes with online
// play.
// Rules: any thread under GetLock (after the online engine's lock).
#include <cstdint>
#include <memory>

#include "app/Transport/CombatReport.h"

namespace gs {

class StatService : public app::CombatStatistics {
 public:
  std::recursive_mutex& GetLock() override { return m_lock; }
  // A new, empty report in place of the current one.
  CombatReport& NewCombatReport() override;
  // Counts the send; the report stays as sent.
  void SendCombatReport() override { ++m_sent; }

  CombatReport& GetCombatReport() { return *m_report; }
  int32_t GetSentCount() const { return m_sent; }

 private:
  std::recursive_mutex m_lock;
  std::unique_ptr<CombatReport> m_report = std::make_unique<CombatReport>();
  int32_t m_sent = 0;
};

}  // namespace gs
