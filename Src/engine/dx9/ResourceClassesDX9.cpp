#include "engine/dx9/ResourceClassesDX9.h"

#include "engine/Core/ClassIdFactory.h"
#include "engine/dx9/ShaderDX9_Effect.h"
#include "engine/dx9/TextureDX9.h"
#include "engine/dx9/VerticesDX9.h"

namespace crv {

void registerResourceClassesDX9(ClassIdFactory& factory) {
  factory.registerClass(CRV_VERTICESDX9, [](int32_t) -> Object* { return new VerticesDX9(); });
  // The plain and the define-mask shaders (35, 37) are made by the back end itself, never by id:
  // a request for a shader (32, remapped to 35) finds no creator.
  factory.registerClass(CRV_SHADERDX9EFFECT, [](int32_t) -> Object* { return new ShaderDX9_Effect(); });
  factory.registerClass(CRV_TEXTUREDX9, [](int32_t) -> Object* { return new TextureDX9(); });
}

}  // namespace crv
