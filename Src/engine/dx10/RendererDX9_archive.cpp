// The Direct3D 10 renderer's frame values in a saved game (the rest is every back end's:
// BackEndRenderer_archive.cpp), in the Direct3D 9 renderer's form.
#include "engine/dx10/RendererDX9.h"

namespace crv {

void RendererDX9::serializeFrameValues(kv::Archive& ar) {
  bool firstPass = false;
  STRIDE_FLOAT16 view = viewMatrix(), projection = projectionMatrix();
  archiveFrameValues(ar, m_frameValues, firstPass, view.m, projection.m);
}

}  // namespace crv
