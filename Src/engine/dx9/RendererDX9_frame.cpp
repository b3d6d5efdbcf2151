// The frame of the Direct3D 9 renderer: the framework's frame move, the scene update, the render
// passes with the engine events between them, the camera matrices and the shared light and cloud
// values.
#include "engine/Core/LogOutput.h"
#include "engine/Core/Timer.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Core/EngineMessages.h"
#include "engine/Main/crvMain.h"
#include "engine/Scene/EffectsFactory.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Renderer/tB_Sun.h"
#include "engine/dx9/CameraViewport.h"
#include "engine/dx9/FrameMoveSteps.h"
#include "engine/dx9/ParametersBinderDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/crvStateManagerDX9.h"
#include "platform/D3D9/FrameworkTimes.h"
#include "platform/D3D9/SampleFramework.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

d3d::Matrix ToMatrix(const STRIDE_FLOAT16& m) {
  d3d::Matrix out;
  for (int i = 0; i < 16; ++i) out.m[i / 4][i % 4] = m.m[i];
  return out;
}

}  // namespace

bool RendererDX9::deviceLost() const {
  return m_device == nullptr || m_device->TestCooperativeLevel() == d3d::Result::DeviceLost;
}

void RendererDX9::frame() {
  const platform::FrameworkTimeValues times = platform::GetFrameworkTimes();
  // A lost device still moves the frame (event 25 alone); the framework then looks after the
  // loss, and resets the device once it may.
  if (deviceLost()) frameMove(times.time, times.elapsedTime);
  m_framework->Render3DEnvironment(times.elapsedTime);
}

void RendererDX9::frameMove(double time, float /*elapsed*/) { runFrameMove(*this, time, deviceLost()); }

void RendererDX9::updateScene(float gameTime, float frameTime, SceneManager* scene) {
  Renderer::updateScene(gameTime, frameTime, scene);
  if (!m_sceneRenderEnabled) return;
  // After a scene change the lists' groups point at what is gone.
  resetRenderListsIfChanged();
  crvInvokeEngineEventPoint(EngineMessageKind::kSceneUpdate, 0, gameTime, frameTime, 0.0f);
  m_frameValues.moveClouds(frameTime, clouds().speedX, clouds().speedZ);
  if (m_device == nullptr || scene == nullptr) return;
  getSun().update(getCurrentCamera(), frameTime);
  fitShadowCamera(scene);
  if (Camera1* camera = getCurrentCamera()) {
    camera->clearRenderList();
    updateWaterCamera(scene, frameTime);
    scene->collectVisible(camera);
  }
}

void RendererDX9::renderFrame(SceneManager* scene, bool interfaceOnly) {
  if (m_deviceNotReady) return;
  beginScene();
  corvidEngPostProcess* post = facade::CurrentPostProcess();
  if (post != nullptr) post->beginFrame();
  clear();
  applyFrameParameters();
  if (m_sceneRenderEnabled) {
    if (!interfaceOnly) {
      renderPrePasses(*this, scene);
      setRenderPass(5);
      // The pre-passes moved the cameras and matrices: the main scene gets its own values.
      applyFrameParameters();
      Camera1* camera = getCurrentCamera();
      if (camera != nullptr) camera->renderList();
      for (int i = 0; i < 16; ++i) {
        m_frameMatrices.view[i] = viewMatrix().m[i];
        m_frameMatrices.projection[i] = projectionMatrix().m[i];
      }
      applyStateBlock(kDefaults);
      raise(EngineEvent::kScenePassesDone, &m_frameMatrices);
      if (camera != nullptr && crvMain::current != nullptr) camera->renderSecondList();
      setRenderPass(0);
      m_currentShader = nullptr;
      crvInvokeEngineEvent(EngineMessageKind::kScenePassesDone, 0, nullptr);
      renderSunOcclusion(scene);
    }
    if (Camera1* main = getMainCamera()) main->clearRenderList();
    sunLightCamera().camera().clearRenderList();
  }
  finishFrameRender(*this, m_frameMatrices);
  if (interfaceOnly && m_device != nullptr) m_device->Present();
}

int32_t RendererDX9::renderFrameNow(int32_t /*first*/, int32_t /*value*/) {
  if (m_deviceNotReady) return 0;
  renderFrame(crvMain::pSceneManager, true);
  return 1;
}

bool RendererDX9::beginScene() { return m_device != nullptr && d3d::Succeeded(m_device->BeginScene()); }

void RendererDX9::clear() {
  if (m_device == nullptr) return;
  constexpr uint32_t kTargetDepthStencil = 7;
  m_device->Clear(0, nullptr, kTargetDepthStencil, clearColor(), 1.0f, 0);
}

void RendererDX9::endScene() {
  if (m_device != nullptr) m_device->EndScene();
}

void RendererDX9::flushDeviceScene() {
  if (m_device == nullptr) return;
  m_device->EndScene();
  m_device->BeginScene();
}

uint64_t RendererDX9::availableTextureMemory() const {
  return m_device != nullptr ? m_device->GetAvailableTextureMem() : 0;
}

// ---- camera matrices

void RendererDX9::computeView() {
  updateViewMatrix();
  if (m_device != nullptr) m_device->SetTransform(d3d::TransformState::View, ToMatrix(viewMatrix()));
}

void RendererDX9::computeProjection() {
  updateProjectionMatrix();
  if (m_device != nullptr &&
      d3d::Failed(m_device->SetTransform(d3d::TransformState::Projection, ToMatrix(projectionMatrix())))) {
    crvLogOutput(u"SUCCEEDED(ms_hResult)");
  }
}

void RendererDX9::setViewport(int32_t width, int32_t height) {
  Camera1* camera = getCurrentCamera();
  if (camera == nullptr || m_device == nullptr) return;
  const ViewportPixels pixels = viewportPixels(camera->getViewport(), width, height);
  d3d::Viewport viewport;
  viewport.x = pixels.x;
  viewport.y = pixels.y;
  viewport.width = pixels.width;
  viewport.height = pixels.height;
  viewport.minZ = 0.0f;
  viewport.maxZ = 1.0f;
  if (d3d::Failed(m_device->SetViewport(viewport))) crvLogOutput(u"SUCCEEDED(ms_hResult)");
}

// ---- shared light, cloud and fog values

void RendererDX9::updateLightConstants() { m_frameValues.takeLightColours(sun()); }

void RendererDX9::setCloudsParams(const crvVec3& centre, float distance) { m_frameValues.setClouds(centre, distance); }

void RendererDX9::setFogColor(float red, float green, float blue) {
  Renderer::setFogColor(red, green, blue);
  buildFogBlock();
}

void RendererDX9::applyFrameParameters() {
  platform::d3d9::Effect* globals = globalsEffect();
  // The handles belong to the globals effect they were found in: a new one is bound anew.
  if (m_frameBinder->effect() != globals) {
    m_frameBinder->reset();
    m_frameBinder->bindHandles(globals);
  }
  m_frameBinder->applyFrameParameters(*this);
}

void RendererDX9::handleEvent(int32_t event, int32_t subCommand, void* data) {
  Renderer::handleEvent(event, subCommand, data);
  if (event == EngineEvent::kResourcesRecreated && m_device != nullptr) readDisplaySettings();
  // The sun occlusion flag set or cleared: the query is made again when next needed.
  if (event == EngineEvent::kFlagsChanged && static_cast<uint32_t>(subCommand) == RendererFlag::kSunOcclusionOff) {
    releaseSunOcclusionQuery();
  }
}

}  // namespace crv
