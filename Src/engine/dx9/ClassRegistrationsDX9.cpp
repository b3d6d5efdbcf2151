/*
 * Hands the Direct3D 9 vertex, texture, shader and renderer classes to RegisterBackEndClasses as
 * one type list and returns its answer.
 */
#include "engine/dx9/ClassRegistrationsDX9.h"

#include "engine/Renderer/BackEndClassRegistration.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ShaderDX9_Ex.h"
#include "engine/dx9/TextureDX9.h"
#include "engine/dx9/VerticesDX9.h"

namespace crv {

bool RegisterDX9Classes() {
  return RegisterBackEndClasses<VerticesDX9, TextureDX9, ShaderDX9, ShaderDX9_Effect, ShaderDX9_Ex, RendererDX9>();
}

}  // namespace crv
