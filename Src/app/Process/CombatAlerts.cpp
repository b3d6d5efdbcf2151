/*
 * Holds the published battle interface in an atomic pointer and the installed message box in a
 * plain one, with a logged Cancel when no box is installed.
 */
#include "app/Process/CombatAlerts.h"

#include <atomic>

#include "zorez/Log/kvLog.h"

namespace app {
namespace {

// Published where the battle window is made (the logic thread), read on the main thread.
std::atomic<CombatAlerts*> g_current{nullptr};
ToolMessageBoxFunction g_box = nullptr;

}  // namespace

CombatAlerts* CombatAlerts::Current() { return g_current.load(std::memory_order_acquire); }

void CombatAlerts::Publish(CombatAlerts* alerts) { g_current.store(alerts, std::memory_order_release); }

void CombatAlerts::Withdraw(CombatAlerts* alerts) {
  // Clears the pointer only while it still holds this object, so a late withdrawal cannot remove a
  // newer one.
  CombatAlerts* expected = alerts;
  g_current.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

MessageBoxButtons MessageBoxButtonsOf(int32_t type) {
  // Tested first because 3 also has bit 1 set: 3 gives YesNoCancel, 5 OkCancel, 4 YesNo and 2 Ok.
  if ((type & 3) == 3) return MessageBoxButtons::YesNoCancel;
  if ((type & 1) != 0) return MessageBoxButtons::OkCancel;
  if ((type & 4) != 0) return MessageBoxButtons::YesNo;
  return MessageBoxButtons::Ok;
}

void SetToolMessageBox(ToolMessageBoxFunction box) { g_box = box; }

int32_t ShowToolMessageBox(const kv::kvString& text, int32_t type) {
  if (g_box != nullptr) return g_box(text, type);
  kv::kvLog::Message(u"Message box (type %d): %s", type, text.c_str());
  return kMessageBoxCancel;
}

}  // namespace app
