/*
 * Maps the engine's stored format and pool codes to typed device values through two switches, used
 * by TextureDX9::load when it rebuilds a texture from its saved image.
 */
#include "engine/dx9/TextureFormatsDX9.h"

#include "engine/Core/LogOutput.h"

namespace crv {

platform::d3d9::Format convertToDX_FORMAT(int32_t format) {
  using platform::d3d9::Format;
  switch (format) {
    case 21: return Format::A8R8G8B8;
    case 22: return Format::X8R8G8B8;
    case 34: return Format::G16R16;
    case 75: return Format::D24S8;
    case 111: return Format::R16F;
    case 114: return Format::R32F;
    // The caller always gets a usable value, so a substitution shows only in the log.
    default:
      crvLogOutput(u"convertToDX_FORMAT -> unknown texture format");
      return Format::A8R8G8B8;
  }
}

platform::d3d9::Pool convertToDX_POOL(int32_t pool) {
  using platform::d3d9::Pool;
  switch (pool) {
    case 0: return Pool::Default;
    case 1: return Pool::Managed;
    default:
      crvLogOutput(u"convertToDX_POOL -> unknown POOL type");
      return Pool::Default;
  }
}

}  // namespace crv
