#include "platform/Graphics/GraphicsAdapter.h"

namespace platform {

GraphicsAdapterInfo QueryGraphicsAdapter() {
  // No display server is used yet: the stand-in device passes the start checks (shader model
  // 3.0, no video memory figure of its own) and says that it is one.
  GraphicsAdapterInfo info;
  info.standIn = true;
  return info;
}

ScreenSize DesktopSize() { return ScreenSize{1024, 768}; }

}  // namespace platform
