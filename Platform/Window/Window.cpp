#include "platform/Window/Window.h"

namespace platform {

bool BringWindowToFront(std::u16string_view /*title*/) {
  // Headless: no display connection exists, so there is no window to find.
  return false;
}

}  // namespace platform
