#include "platform/Graphics/GraphicsAdapter.h"

namespace platform {

GraphicsAdapterInfo QueryGraphicsAdapter() {
  // No display server is used yet: the software device the engine draws with offers shader
  // model 3.0 and has no video memory figure of its own.
  return GraphicsAdapterInfo{};
}

ScreenSize DesktopSize() { return ScreenSize{1024, 768}; }

}  // namespace platform
