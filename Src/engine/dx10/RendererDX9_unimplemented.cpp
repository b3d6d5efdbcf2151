// What the Direct3D 10 renderer does not do: part of an image file into a texture, and the
// immediate lines and triangles. Each says so in the log and leaves everything as it was.
#include "engine/Core/LogOutput.h"
#include "engine/dx10/RendererDX9.h"

namespace crv {

bool RendererDX9::copyRect(Texture* /*destination*/, const char16_t* /*sourceFile*/,
                           const crvRect* /*destinationRect*/, const crvRect* /*sourceRect*/) {
  crvLogOutput(u"RendererDX9::copyRect");
  return false;
}

int32_t RendererDX9::renderBuffer(const crvVec3* /*positions*/, const uint32_t* /*colours*/, int32_t /*type*/,
                                  int32_t /*count*/) {
  crvLogOutput(u"RendererDX9::renderBuffer FVF");
  return 0;
}

}  // namespace crv
