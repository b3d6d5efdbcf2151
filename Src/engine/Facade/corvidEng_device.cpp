// The facade's device calls: the framework's device reset, state and back buffer, and the
// renderer's device, display modes and one-off drawing.
#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/DisplaySettings.h"
#include "engine/Renderer/EffectDevice.h"
#include "engine/Renderer/Renderer.h"
#include "platform/D3D9/FrameworkFrame.h"

using crv::facade::EngineFor;
using crv::facade::EnginePointer;

namespace {

// The renderer of the running engine, or null after reporting it under its own pointer's name.
crv::Renderer* RendererFor(const char16_t* call) {
  // pRenderer is static and can be read without an engine, so the engine is tested first and a
  // renderer pointer counts only while an engine is there. Either gap ends in the same report,
  // which names the renderer even when it is the engine that is absent.
  crv::Renderer* renderer = EnginePointer() != nullptr ? crvMain::pRenderer : nullptr;
  if (renderer == nullptr) crv::facade::ReportMissing(u"Renderer::pRenderer", call);
  return renderer;
}

// The renderer the "needs the renderer" calls use; they answer null or nothing without one.
crv::Renderer* RunningRenderer() { return EnginePointer() != nullptr ? crvMain::pRenderer : nullptr; }

}  // namespace

int32_t corvidEngResetDevice() { return static_cast<int32_t>(platform::d3d9::ResetDevice()); }
bool corvidEngIsDeviceWindowActive() { return platform::d3d9::IsDeviceWindowActive(); }
const platform::d3d9::SurfaceDesc* corvidEngGetBackBufferDesc() { return platform::d3d9::GetBackBufferSurfaceDesc(); }

// The result is 0 on both paths, so callers must judge by the list and not by the return value.
int32_t corvidEngEnumDisplayModes(int32_t minWidth, int32_t minHeight, std::vector<crv::DisplayMode>& modes) {
  if (crvMain* engine = EnginePointer()) {
    engine->enumDisplayModes(minWidth, minHeight, modes);
  } else {
    // Emptying the list keeps old entries from passing as an answer: a vector that arrives with 5
    // modes leaves with none when there is no engine.
    modes.clear();
  }
  return 0;
}

bool corvidEngIsFeatureSupported() {
  const crv::Renderer* renderer = RunningRenderer();
  // False covers both an absent renderer and a feature the renderer denies; nothing is reported in
  // either case.
  return renderer != nullptr && renderer->isFeatureSupported();
}

void* corvidEngGetD3DDevice() {
  crv::Renderer* renderer = RunningRenderer();
  // The pointer is handed on as the renderer gives it; no reference is added here.
  return renderer != nullptr ? renderer->getDevice() : nullptr;
}

std::shared_ptr<platform::d3d9::EffectStateManager> corvidEngGetEffectStateManager() {
  crv::Renderer* renderer = RunningRenderer();
  // The shared pointer is returned by value, so a caller that keeps it shares ownership of the
  // manager. Without a renderer it is empty and must be tested before use.
  return renderer != nullptr ? renderer->effectDevice().stateManager : nullptr;
}

void* corvidEngGetDeviceSurface() {
  crv::Renderer* renderer = RunningRenderer();
  return renderer != nullptr ? renderer->getDeviceSurface() : nullptr;
}

int32_t corvidEngRenderFrameNow(int32_t value) {
  crv::Renderer* renderer = RunningRenderer();
  return renderer != nullptr ? renderer->renderFrameNow(0, value) : 0;
}

void corvidEngPrintResourceStats() {
  if (crv::Renderer* renderer = RunningRenderer()) renderer->printResourceStats();
}

void corvidEngClearRenderLists() {
  if (crv::Renderer* renderer = RunningRenderer()) renderer->clearRenderLists();
}

int32_t corvidEngSaveScreen(const char16_t* file, int32_t format) {
  crv::Renderer* renderer = RendererFor(u"saveScreen(fname,format)");
  return renderer != nullptr ? renderer->saveScreen(file, format) : 0;
}

// Saves one screenshot into another folder by switching the renderer's folder setting for the
// length of the call. Every later saveScreen sees the old folder again.
int32_t corvidEngSaveScreenIn(const std::string& folder, const char16_t* file, int32_t format) {
  crv::Renderer* renderer = RendererFor(u"saveScreen(fname,format)");
  if (renderer == nullptr) return 0;
  // Held as a string of its own, not a reference, so the old name outlives the setter call below.
  const std::string kept = renderer->screenshotFolder();
  renderer->setScreenshotFolder(folder);
  // The result is stored first because the folder must be put back before returning, whether or
  // not the save worked.
  const int32_t saved = renderer->saveScreen(file, format);
  renderer->setScreenshotFolder(kept);
  return saved;
}

int32_t corvidEngRenderBuffer(const crvVec3* vertices, const uint32_t* colours, int32_t type, int32_t count) {
  crv::Renderer* renderer = RendererFor(u"renderBuffer(pVertList,pColorList,type,vert_num)");
  return renderer != nullptr ? renderer->renderBuffer(vertices, colours, type, count) : 0;
}

int32_t corvidEngHideCursor() {
  crv::Renderer* renderer = RendererFor(u"hideCursor()");
  return renderer != nullptr ? renderer->hideCursor() : 0;
}

int32_t corvidEngShowCursor() {
  crv::Renderer* renderer = RendererFor(u"showCursor()");
  return renderer != nullptr ? renderer->showCursor() : 0;
}

void corvidEngClearAllCursorsImages() {
  // Only the engine goes through the reporting lookup; a null renderer is then passed over
  // silently, unlike in the cursor calls above.
  if (EngineFor(u"clearAllCursorsImages()") == nullptr) return;
  if (crvMain::pRenderer != nullptr) crvMain::pRenderer->clearAllCursorsImages();
}
