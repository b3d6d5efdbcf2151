// The frame of the Direct3D 10 renderer: the full-screen check, the clear, the scene passes with
// the engine events between them, the interface, the present of a frame drawn outside the
// framework's loop, and the draw calls the geometry makes.
#include <algorithm>
#include <array>

#include "engine/Core/EngineMessages.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/FrameMatrices.h"
#include "engine/Renderer/Shader.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Renderer/tB_Sun.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/SceneManager.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx10/ShaderDX9_Effect.h"
#include "engine/dx9/CameraViewport.h"
#include "engine/dx9/FrameMoveSteps.h"
#include "platform/D3D10/D3D10Effect.h"
#include "platform/Window/Cursors.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

// What beginEffect recorded of the current shader: its effect, technique 0 and that technique's
// passes (one record for the process, as the draw calls of every body share it).
struct ActiveTechnique {
  // Not owned: the shader that made the effect keeps it alive. Null when the current shader has no
  // Direct3D 10 effect.
  d3d10::Effect* effect = nullptr;
  d3d10::EffectTechnique technique;
  // Stays 0 without a valid technique, so the pass loop of drawIndexed then runs zero times.
  uint32_t passes = 0;
};
// Holds until the next beginEffect. drawIndexed reads this record and not m_currentShader, so
// beginEffect has to follow a setShader before bodies are drawn.
ActiveTechnique g_active;

}  // namespace

// Fills the lists that renderFrame draws later. The order matters: the sun moves first, then its
// direction is taken, then the shadow camera is fitted, and last the view's own list is collected.
void RendererDX9::updateScene(float gameTime, float frameTime, SceneManager* scene) {
  Renderer::updateScene(gameTime, frameTime, scene);
  if (!m_sceneRenderEnabled) return;
  // After a scene change the lists' groups point at what is gone.
  resetRenderListsIfChanged();
  // Stands before the device check, so the clouds keep moving with time while there is no device.
  m_frameValues.moveClouds(frameTime, clouds().speedX, clouds().speedZ);
  if (m_device == nullptr || scene == nullptr) return;
  // Must come before the sun direction is taken below, or the frame would be lit by the sun of the
  // frame before.
  getSun().update(getCurrentCamera(), frameTime);
  // The light camera's direction, unless its fit to the view gives its own.
  m_frameValues.takeSunDirection(sunLightCamera().getDirection());
  m_frameValues.fitShadowCamera(*this, scene);
  if (Camera1* camera = getCurrentCamera()) {
    // The list is emptied before collectVisible fills it again; otherwise objects of earlier
    // frames would stay in it and be drawn again.
    camera->clearRenderList();
    // A water main camera: its surface moves on and its mirror faces the eye before the lists fill.
    updateWaterCamera(scene, frameTime);
    scene->collectVisible(camera);
  }
}

// Draws one frame from the lists updateScene filled. With interfaceOnly the scene passes are
// skipped and the frame is presented here; without it the present is left to the caller's side.
void RendererDX9::renderFrame(SceneManager* scene, bool interfaceOnly) {
  // A swap chain that lost full screen (another program took the display) minimises the window
  // through the activation handling; a failing question counts as full screen.
  if (d3d10::SwapChain* chain = m_framework->GetDXGISwapChain()) {
    bool fullScreen = true;
    if (d3d::Succeeded(chain->GetFullscreenState(fullScreen, nullptr)) && !fullScreen) {
      m_framework->PostWindowMessage(d3d::WindowMessageCode::Activate, d3d::ActivateState::Inactive, 0);
    }
  }
  // Tested after the full-screen question, so the window still hears of a lost display while the
  // device objects are gone. Nothing is drawn or presented in that state.
  if (m_deviceObjectsInvalid) return;
  beginScene();
  corvidEngPostProcess* post = facade::CurrentPostProcess();
  if (post != nullptr) post->beginFrame();
  clear();
  updateFrameVariables();
  // The main scene's matrices, handed with events 9 and 20.
  static FrameMatrices matrices;
  // The matrices are static, so a frame without scene passes hands finishFrameRender the values of
  // the last scene drawn. The two pointers refer to the arrays of the same object.
  matrices.pView = matrices.view;
  matrices.pProjection = matrices.projection;
  if (m_sceneRenderEnabled) {
    if (!interfaceOnly) {
      renderPrePasses(*this, scene);
      setRenderPass(5);
      Camera1* camera = getCurrentCamera();
      // Computed a second time because a pass such as renderShadowMap sets these values for its
      // own camera; the scene needs those of the current one.
      updateFrameVariables();
      if (camera != nullptr) camera->renderList();
      // Copied before the event is raised, as its handlers get these matrices through the pointer.
      std::copy_n(viewMatrix().m, 16, matrices.view);
      std::copy_n(projectionMatrix().m, 16, matrices.projection);
      raise(EngineEvent::kScenePassesDone, &matrices);
      if (camera != nullptr && crvMain::current != nullptr) camera->renderSecondList();
      setRenderPass(0);
      // Forgetting the shader makes the next setShader take its full path and drop the old vertex
      // and texture bindings, even when it names the same shader.
      m_currentShader = nullptr;
      // The scissored copies of rasterizer states last for one scene frame at most. This keeps the
      // list that scissored searches short.
      m_scissoredStates.clear();
      crvInvokeEngineEvent(EngineMessageKind::kScenePassesDone, 0, nullptr);
      renderSunOcclusion(scene);
    }
    // The main camera need not be the current one, so its list is emptied here as well as the
    // light camera's. The next updateScene collects anew.
    if (Camera1* main = getMainCamera()) main->clearRenderList();
    sunLightCamera().camera().clearRenderList();
  }
  finishFrameRender(*this, matrices);
  if (interfaceOnly) {
    if (d3d10::SwapChain* chain = m_framework->GetDXGISwapChain()) {
      // The interval 0 presents at once, without waiting for the vertical blank.
      chain->Present(0, m_framework->GetDeviceSettings().presentFlags);
    }
  }
}

// Draws and presents an interface frame at once, for callers outside the normal loop. Both
// arguments are ignored; 1 means that renderFrame was called, 0 that the device objects were
// invalid.
int32_t RendererDX9::renderFrameNow(int32_t /*first*/, int32_t /*value*/) {
  if (m_deviceObjectsInvalid) return 0;
  renderFrame(crvMain::pSceneManager, true);
  return 1;
}

void RendererDX9::clear() {
  const std::shared_ptr<d3d10::RenderTargetView> target = m_framework->GetD3D10RenderTargetView();
  if (m_device == nullptr || !target) return;
  const uint32_t packed = clearColor();
  // Cuts one byte out of the packed colour and scales it to 0..1. For 0x00FF8000 red is 1.0, green
  // 128/255, about 0.502, and blue 0.
  const auto channel = [packed](int shift) { return static_cast<float>((packed >> shift) & 0xFFu) / 255.0f; };
  // The colour's alpha is always 1: the back buffer shows through nothing.
  m_clearFloats = {channel(16), channel(8), channel(0), 1.0f};
  m_device->ClearRenderTargetView(*target, m_clearFloats);
  if (const std::shared_ptr<d3d10::DepthStencilView> depth = m_framework->GetD3D10DepthStencilView()) {
    // Depth 1.0 is the far end of the viewport's range, so whatever is drawn first passes a
    // less-than depth test.
    m_device->ClearDepthStencilView(*depth, d3d10::ClearFlag::Depth | d3d10::ClearFlag::Stencil, 1.0f, 0);
  }
}

// Turns the main camera's viewport into pixels of a target of the given size. Without a main
// camera or a device the viewport stays as it was.
void RendererDX9::setViewport(int32_t width, int32_t height) {
  Camera1* camera = getMainCamera();
  if (camera == nullptr || m_device == nullptr) return;
  const ViewportPixels pixels = viewportPixels(camera->getViewport(), width, height);
  d3d10::ViewportDesc viewport;
  viewport.topLeftX = static_cast<int32_t>(pixels.x);
  viewport.topLeftY = static_cast<int32_t>(pixels.y);
  viewport.width = pixels.width;
  viewport.height = pixels.height;
  viewport.minDepth = 0.0f;
  viewport.maxDepth = 1.0f;
  m_device->RSSetViewports(1, &viewport);
}

int32_t RendererDX9::showCursor() {
  // The flag lets one platform call through for each change of state. Windows counts its
  // ShowCursor calls, so repeated shows would otherwise need as many hides. The result 1 tells
  // that the state changed.
  if (m_cursorShown) return 0;
  m_cursorShown = true;
  platform::ShowCursor(true);
  return 1;
}

int32_t RendererDX9::hideCursor() {
  if (!m_cursorShown) return 0;
  m_cursorShown = false;
  platform::ShowCursor(false);
  return 1;
}

// ---- draw calls

d3d10::Effect* RendererDX9::effectOf(Shader* shader) {
  // A null shader, or one that is no source of a Direct3D 10 effect, gives null; the draw calls
  // take that as nothing to draw.
  auto* source = dynamic_cast<EffectSourceDX10*>(shader);
  return source != nullptr ? source->effectDX10() : nullptr;
}

// Vertex and texture bindings are made for one effect, so a change of shader forgets both and the
// next draw binds them anew. Setting the same shader again keeps them.
void RendererDX9::setShader(Shader* shader) {
  if (shader == m_currentShader) return;
  m_currentShader = shader;
  m_currentVertices = nullptr;
  m_currentTextureSet = nullptr;
}

// Records technique 0 of the current shader for the drawIndexed calls that follow. It returns 1
// even without an effect; the emptied record then makes those calls draw nothing.
int32_t RendererDX9::beginEffect() {
  g_active = {};
  g_active.effect = effectOf(m_currentShader);
  if (g_active.effect != nullptr) {
    g_active.technique = g_active.effect->GetTechniqueByIndex(0);
    g_active.passes = g_active.technique.IsValid() ? g_active.technique.PassCount() : 0;
  }
  return 1;
}

void RendererDX9::drawIndexed(GeometryBody* body, int32_t startIndex, int32_t primitiveCount) {
  // The signs are checked before the casts below: a count of -1 would become 4294967295 as
  // unsigned.
  if (m_device == nullptr || !g_active.technique.IsValid() || primitiveCount <= 0 || startIndex < 0) return;
  // Set before Apply, since applying a pass is what sends the effect's variables to the device.
  setBodyParameters(body);
  // The current vertex source's own topology (a strip draws as one).
  if (auto* source = dynamic_cast<VertexSourceDX10*>(m_currentVertices)) {
    m_device->IASetPrimitiveTopology(source->topologyDX10());
  }
  for (uint32_t pass = 0; pass < g_active.passes; ++pass) {
    g_active.technique.GetPassByIndex(pass).Apply(0);
    drawCut([this, startIndex, primitiveCount] {
      // Three indices are counted for a primitive: 12 primitives from startIndex 36 read the
      // indices 36 to 71. The start counts indices, not primitives.
      m_device->DrawIndexed(static_cast<uint32_t>(primitiveCount) * 3, static_cast<uint32_t>(startIndex), 0);
    });
  }
}

// Runs the draw once for each rectangle of the current cut. The water's cut goes before the
// reflection's. A null cut means the whole target, while an empty one means that nothing is to be
// seen and the draw is dropped. Where rectangles overlap, pixels are drawn twice.
void RendererDX9::drawCut(const std::function<void()>& draw) {
  const std::vector<TargetRect>* cut = waterDrawCut(m_currentVertices);
  if (cut == nullptr) cut = m_reflectionCut;
  if (cut == nullptr) {
    draw();
    return;
  }
  if (cut->empty()) return;
  // Read after the caller applied its pass, because a pass may set a rasterizer state of its own
  // and the scissored copy must keep its other settings.
  const std::shared_ptr<d3d10::RasterizerState> passState = m_device->RSGetState();
  const std::shared_ptr<d3d10::RasterizerState> state = scissored(passState);
  // Without a scissored state the body is drawn uncut: too much is drawn rather than nothing.
  if (state == nullptr) {
    draw();
    return;
  }
  m_device->RSSetState(state);
  for (const TargetRect& rect : *cut) {
    const d3d10::ScissorRect scissor{rect.left, rect.top, rect.right, rect.bottom};
    m_device->RSSetScissorRects(1, &scissor);
    draw();
  }
  // Puts the pass's state back, so that later draws are not clipped to the last rectangle.
  m_device->RSSetState(passState);
}

// Gives the same state with the scissor test on, made once for each distinct description and then
// shared. A null state stands for the default description. A failed creation is not remembered, so
// the next draw tries again.
std::shared_ptr<d3d10::RasterizerState> RendererDX9::scissored(const std::shared_ptr<d3d10::RasterizerState>& state) {
  d3d10::RasterizerDesc desc = state != nullptr ? state->GetDesc() : d3d10::RasterizerDesc{};
  desc.scissorEnable = true;
  for (const auto& [made, madeState] : m_scissoredStates) {
    if (made == desc) return madeState;
  }
  std::shared_ptr<d3d10::RasterizerState> made;
  if (d3d::Failed(m_device->CreateRasterizerState(desc, made))) return nullptr;
  m_scissoredStates.emplace_back(desc, made);
  return made;
}

// Needs a beginEffect before it, as drawIndexed draws with the recorded technique.
void RendererDX9::drawBody(GeometryBody* body, int32_t startIndex, int32_t primitiveCount) {
  drawIndexed(body, startIndex, primitiveCount);
}

void RendererDX9::drawBodyInPass(GeometryBody* body, int32_t startIndex, int32_t primitiveCount) {
  drawIndexed(body, startIndex, primitiveCount);
}

// Unlike drawIndexed this needs no beginEffect: it takes technique 0 straight from the current
// shader's effect and binds the vertex source itself.
void RendererDX9::drawVertices(Vertices* vertices, int32_t startIndex, int32_t primitiveCount) {
  auto* source = dynamic_cast<VertexSourceDX10*>(vertices);
  d3d10::Effect* effect = effectOf(m_currentShader);
  if (m_device == nullptr || source == nullptr || effect == nullptr) return;
  // The source is bound when it changes. Code that alters the vertex bindings behind this must set
  // m_currentVertices to null, as setShader and the sprite drawing do.
  if (vertices != m_currentVertices) {
    m_currentVertices = vertices;
    source->bindSourcesDX10(*m_device, effect);
  }
  if (auto* shader = dynamic_cast<ShaderDX9_Effect*>(m_currentShader)) {
    // Without an input layout the device cannot match the vertices to the shader's inputs, so the
    // draw is dropped.
    if (shader->declaration().layout() == nullptr) return;
  }
  d3d10::EffectTechnique technique = effect->GetTechniqueByIndex(0);
  if (!technique.IsValid()) return;
  const uint32_t passes = technique.PassCount();
  for (uint32_t pass = 0; pass < passes; ++pass) {
    m_device->IASetPrimitiveTopology(source->topologyDX10());
    technique.GetPassByIndex(pass).Apply(0);
    // Indexed sources draw the range asked for. The others draw their whole vertex count from 0
    // and ignore startIndex and primitiveCount.
    if (source->indexedDX10()) {
      if (primitiveCount > 0 && startIndex >= 0) {
        drawCut([this, startIndex, primitiveCount] {
          m_device->DrawIndexed(static_cast<uint32_t>(primitiveCount) * 3, static_cast<uint32_t>(startIndex), 0);
        });
      }
    } else if (source->vertexCountDX10() != 0) {
      drawCut([this, source] { m_device->Draw(source->vertexCountDX10(), 0); });
    }
  }
}

}  // namespace crv
