// What the Direct3D 10 renderer does not do: part of an image file into a texture, the immediate
// lines and triangles, the material map, the top-down map and the top-down snapshot. Each says so
// in the log and leaves everything as it was (a snapshot request is dropped, so that it is logged
// once).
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

void RendererDX9::renderSceneMaterialMap(SceneManager* /*scene*/) { crvLogOutput(u"SceneMaterialMap not impemented"); }

void RendererDX9::renderTopDownMap(SceneManager* /*scene*/) { crvLogOutput(u"RendererDX9::renderTopDownMap"); }

void RendererDX9::renderSceneUpSnapshot(SceneManager* /*scene*/) {
  if (upSnapshot().requested == 0) return;
  crvLogOutput(u"UPSHOT not impemented");
  upSnapshotDone();
}

}  // namespace crv
