/*
 * Builds the plain shader, whose constructor sets its class id.
 */
#include "engine/dx9/ShaderDX9.h"

#include "engine/Core/ClassIds.h"

namespace crv {

ShaderDX9::ShaderDX9() { setType(CRV_SHADERDX9); }

}  // namespace crv
