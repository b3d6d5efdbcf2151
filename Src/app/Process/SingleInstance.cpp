#include "app/Process/SingleInstance.h"

#include "app/Process/hrxApplication.h"
#include "platform/System/MessageBox.h"
#include "platform/Window/Window.h"

namespace app {

bool CheckSingleInstance(const hrxApplication& application, const TextLookup& localise) {
  if (application.IsFirstInstance()) return true;
  auto text = [&](const char* key) { return localise ? localise(key) : kv::kvString(key); };
  platform::ShowMessageBox(text("MSG_APP_ALREADY_STARTED"), text("MSG_WARNING_CAPTION"),
                           platform::MessageBoxIcon::Warning, platform::MessageBoxButtons::Ok);
  // The first copy may not have opened its window yet; then there is nothing to bring forward.
  platform::BringWindowToFront(application.GetProductText());
  return false;
}

}  // namespace app
