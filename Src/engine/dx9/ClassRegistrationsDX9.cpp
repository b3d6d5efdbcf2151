#include "engine/dx9/ClassRegistrationsDX9.h"

#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ShaderDX9_Ex.h"
#include "engine/dx9/TextureDX9.h"
#include "engine/dx9/VerticesDX9.h"

namespace crv {

bool RegisterDX9Classes() {
  static const bool registered = [] {
    bool ok = true;
    ok = RegisterEngineClass<Object, VerticesDX9>("crv::VerticesDX9") && ok;
    ok = RegisterEngineClass<Object, TextureDX9>("crv::TextureDX9") && ok;
    ok = RegisterEngineClass<Object, ShaderDX9>("crv::ShaderDX9") && ok;
    ok = RegisterEngineClass<Object, ShaderDX9_Effect>("crv::ShaderDX9_Effect") && ok;
    ok = RegisterEngineClass<Object, ShaderDX9_Ex>("crv::ShaderDX9_Ex") && ok;
    ok = RegisterEngineClass<Renderer, RendererDX9>("crv::RendererDX9") && ok;
    return ok;
  }();
  return registered;
}

}  // namespace crv
