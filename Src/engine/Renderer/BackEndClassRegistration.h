#pragma once
// The saved form's names of a device back end's own classes, one list for every device back end:
// each registers its vertex sets, textures, effect shaders and renderer under the Direct3D 9
// build's names, so that a saved game holds the same names whichever program wrote it and either
// program reads the other's.
// Rules: main thread, after crv::RegisterEngineClasses and before any archive is read or written;
// the program that links the back end calls its registration.
#include <type_traits>

#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/Renderer/Renderer.h"

namespace crv {

// Registers the back end's classes on the first call of each instantiation; answers whether every
// one registered, the same answer on every later call, which registers nothing again. A back end
// whose effect shaders have no plain shader class of their own gives void for PlainShader.
template <class VerticesClass, class TextureClass, class PlainShader, class EffectShader, class MaskShader,
          class RendererClass>
bool RegisterBackEndClasses() {
  static const bool registered = [] {
    bool ok = true;
    ok = RegisterEngineClass<Object, VerticesClass>("crv::VerticesDX9") && ok;
    ok = RegisterEngineClass<Object, TextureClass>("crv::TextureDX9") && ok;
    if constexpr (!std::is_void_v<PlainShader>) ok = RegisterEngineClass<Object, PlainShader>("crv::ShaderDX9") && ok;
    ok = RegisterEngineClass<Object, EffectShader>("crv::ShaderDX9_Effect") && ok;
    ok = RegisterEngineClass<Object, MaskShader>("crv::ShaderDX9_Ex") && ok;
    ok = RegisterEngineClass<Renderer, RendererClass>("crv::RendererDX9") && ok;
    return ok;
  }();
  return registered;
}

}  // namespace crv
