// The Direct3D 9 renderer's frame values in a saved game (the rest is every back end's:
// BackEndRenderer_archive.cpp).
#include "engine/dx9/RendererDX9.h"

namespace crv {

void RendererDX9::serializeFrameValues(kv::Archive& ar) {
  archiveFrameValues(ar, m_frameValues, m_firstPassFlag, m_frameMatrices.view, m_frameMatrices.projection);
}

}  // namespace crv
