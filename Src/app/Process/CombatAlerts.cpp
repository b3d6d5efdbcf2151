#include "app/Process/CombatAlerts.h"

#include "zorez/Log/kvLog.h"

namespace app {
namespace {

CombatAlerts* g_current = nullptr;
ToolMessageBoxFunction g_box = nullptr;

}  // namespace

CombatAlerts* CombatAlerts::Current() { return g_current; }

void CombatAlerts::Publish(CombatAlerts* alerts) { g_current = alerts; }

void CombatAlerts::Withdraw(CombatAlerts* alerts) {
  if (g_current == alerts) g_current = nullptr;
}

MessageBoxButtons MessageBoxButtonsOf(int32_t type) {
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
