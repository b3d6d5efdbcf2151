// The Direct3D 9 renderer's other passes into textures: the water's haze and reflection passes
// from the main water camera (the targets follow the screen size), the sun occlusion query that
// scales the lens flare, the requested up-snapshot of the whole map seen from above, written as a
// BMP image, and the terrain height texture the shaders sample in their vertex stage.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Scene/CameraWater.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Renderer/WaterSampledRect.h"
#include "engine/Renderer/tB_Sun.h"
#include "engine/dx9/PassMatrices.h"
#include "engine/dx9/PassScopesDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ScreenshotNames.h"
#include "engine/dx9/ShaderDX9_Effect.h"
#include "engine/dx9/TerrainHeightTexels.h"
#include "engine/dx9/TextureDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/D3DXTexture.h"
#include "platform/D3D9/SampleFramework.h"
#include "platform/System/Utf.h"
#include "zorez/Resource/ResourcePath.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

// Direct3D 9 gives each buffer its own bit, target 1, depth 2 and stencil 4, so 7 names all three
// and 3 leaves the stencil as it is.
constexpr uint32_t kClearAll = 7;  // target, depth and stencil
constexpr uint32_t kClearTargetDepth = 3;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// One step of a depth buffer of that format; 0 for a format not known here.
float DepthStepOf(d3d::Format format) {
  // A normalised depth buffer of n bits is taken to have 2^n steps, so D16 gives about 0.0000153
  // and the 24-bit formats about 0.00000006.
  switch (format) {
    case d3d::Format::D16:
      return 1.0f / 65536.0f;
    // 24 bits, or a 32-bit depth that resolves at least as finely over the range drawn.
    case d3d::Format::D24S8:
    case d3d::Format::D24X8:
    case d3d::Format::D32:
      return 1.0f / 16777216.0f;
    // renderWaterPasses passes the same 0 when no depth surface is bound, so planWaterCut cannot
    // tell an unlisted format from a missing buffer.
    default:
      return 0.0f;
  }
}

// Texels of the terrain height texture that no sample reaches keep this height.

}  // namespace

// ---- the snapshot targets

void RendererDX9::createSnapshotTargets() {
  // The holders only get empty texture objects here; fitTarget gives them a size later and does
  // nothing for a slot without a TextureDX9. A holder that is already filled keeps its object, so
  // a second call changes nothing.
  for (TextureSlot slot : {TextureSlot::kReflectionTarget, TextureSlot::kRefractionTarget, TextureSlot::kHazeTarget,
                           TextureSlot::kWaterDepthTexture}) {
    Pointer<Texture>& holder = textureHolder(slot);
    if (!holder) holder = Pointer<Texture>(new TextureDX9());
  }
}

// Recreates the slot's texture only when it is unloaded or its size differs. Format and usage are
// not compared, which holds as long as each slot is asked for with the same `depth` value, as
// fitSnapshotTargets does.
void RendererDX9::fitTarget(TextureSlot slot, uint32_t width, uint32_t height, bool depth) {
  Pointer<Texture>& holder = textureHolder(slot);
  // The cast gives null both for an empty holder and for a texture of another class, and both are
  // left alone.
  const auto* target = dynamic_cast<const TextureDX9*>(holder.get());
  if (target == nullptr) return;
  const rSpecCreated* spec = target->spec();
  if (target->isLoaded() && spec != nullptr && spec->width == width && spec->height == height) return;
  rSpecCreated record;
  record.width = width;
  record.height = height;
  record.mipLevels = 1;
  record.usage = depth ? rSpecCreated::kUsageDepthStencil : rSpecCreated::kUsageRenderTarget;
  // The depth format needs its stencil bits: the water passes clear with kClearAll, and Direct3D 9
  // fails a stencil clear on a buffer that has none.
  record.format = static_cast<int32_t>(depth ? d3d::Format::D24S8 : d3d::Format::A8R8G8B8);
  record.pool = 0;
  replaceTexture(holder, record);
}

void RendererDX9::fitSnapshotTargets() {
  const uint32_t width = getScreenWidth();
  const uint32_t height = getScreenHeight();
  // No screen yet (or no device): nothing to fit to; the next reset fits them.
  if (width == 0 || height == 0 || m_device == nullptr) return;
  // All four share the screen size because the haze and reflection passes draw with the one depth
  // texture, and Direct3D 9 wants a depth surface at least as large as the render target.
  fitTarget(TextureSlot::kReflectionTarget, width, height, false);
  fitTarget(TextureSlot::kRefractionTarget, width, height, false);
  fitTarget(TextureSlot::kHazeTarget, width, height, false);
  fitTarget(TextureSlot::kWaterDepthTexture, width, height, true);
  if (CameraWater* water = waterMainCamera()) {
    water->setScale(static_cast<float>(width), static_cast<float>(height), shadowType() != 0);
  }
}

// ---- water passes

void RendererDX9::renderWaterPasses(SceneManager* /*scene*/) {
  // Runs before the early returns, so a frame without a water camera or device does not go on
  // using the cut planned for an earlier one.
  forgetWaterCut();
  CameraWater* water = waterMainCamera();
  if (water == nullptr || m_device == nullptr) return;
  // What of the surface may show past the ground, for the water camera's own draw (the frame's
  // depth buffer decides) and for the parts of the reflection that draw is going to sample.
  const std::shared_ptr<d3d::Surface> frameDepth = m_device->GetDepthStencilSurface();
  // Target, size and viewport are read before any pass binds its own target; Direct3D 9 resets the
  // viewport on SetRenderTarget, so a later read would describe the pass and not the frame.
  const std::shared_ptr<d3d::Surface> frameTarget = m_device->GetRenderTarget(0);
  const d3d::SurfaceDesc frameSize = frameTarget != nullptr ? frameTarget->GetDesc() : d3d::SurfaceDesc{};
  const d3d::Viewport frameViewport = m_device->GetViewport();
  // Planned even when both passes are off, since the water camera's own draw uses it too. The flag
  // is true only for a viewport that covers the whole target: on a 1280x720 target, 0,0 with
  // 1280x720 passes, while a 640-wide half does not.
  planWaterCut(*water, frameDepth != nullptr ? DepthStepOf(frameDepth->GetDesc().format) : 0.0f, frameSize.width,
               frameSize.height,
               frameViewport.x == 0 && frameViewport.y == 0 && frameViewport.width == frameSize.width &&
                   frameViewport.height == frameSize.height,
               ViewProjectionOf(viewMatrix(), projectionMatrix()));
  Camera1* previous = getCurrentCamera();
  const bool haze = water->isUnderwaterPassOn();
  const bool reflection = water->isReflectionPassOn();
  if (!haze && !reflection) return;
  const std::shared_ptr<d3d::Surface> depth = topLevel(rendererTexture(TextureSlot::kWaterDepthTexture));
  if (depth == nullptr) return;
  // Holds the targets bound on entry until the function returns. drawUpSnapshot draws its main
  // list straight after this call and relies on its own target being bound again.
  SavedTargetsDX9 saved(*m_device);
  m_device->SetDepthStencilSurface(depth);
  Texture* hazeTarget = rendererTexture(TextureSlot::kHazeTarget);
  if (haze && loadedTexture(hazeTarget)) {
    m_device->SetRenderTarget(0, topLevel(hazeTarget));
    // The haze picture is for effects that sample it; while none does, its pixels would be drawn
    // for nobody (the pass keeps its matrices and its event).
    const bool sampled = effectsSample(hazeTarget);
    if (sampled) m_device->Clear(0, nullptr, kClearAll, 0, 1.0f, 0);
    // The camera is switched before the matrices are read, so that viewMatrix() and
    // projectionMatrix() describe the water camera when the underwater matrix is built from them.
    setCurrentCamera(water);
    m_currentShader = nullptr;
    copyFrameMatrices();
    water->setUnderwaterMatrix(ViewProjectionOf(viewMatrix(), projectionMatrix()));
    // The pass type is borrowed: the water type applies while the list is drawn and the event is
    // raised, then the old one goes back.
    const int32_t passType = water->getPassType();
    water->setPassType(SHT_WATER);
    water->selectWaterPlane();
    setRenderPass(4);
    // The effects draw with this pass's camera, plane and matrices, not the frame's first ones.
    applyFrameParameters();
    if (sampled) water->renderUnderwaterList();
    raise(EngineEvent::kWaterHazeDrawn, &m_frameMatrices);
    water->setPassType(passType);
    // The mirror plane is left selected after the haze pass, even when no reflection pass follows
    // to select it itself.
    water->selectMirrorPlane();
    setRenderPass(0);
    m_currentShader = nullptr;
    setCurrentCamera(previous);
  }
  Texture* reflectionTarget = rendererTexture(TextureSlot::kReflectionTarget);
  if (reflection && loadedTexture(reflectionTarget)) {
    const std::shared_ptr<d3d::Surface> target = topLevel(reflectionTarget);
    m_device->SetRenderTarget(0, target);
    setCurrentCamera(water);
    // Taken while the water camera is still current. reflectionCut needs to know where the surface
    // appears to the viewer, and after the switch below the same call would give the mirror's
    // matrices.
    const CameraWater::Matrix eye = ViewProjectionOf(viewMatrix(), projectionMatrix());
    Camera1& mirror = water->reflectionCamera();
    setCurrentCamera(&mirror);
    m_currentShader = nullptr;
    copyFrameMatrices();
    water->setReflectionMatrix(ViewProjectionOf(viewMatrix(), projectionMatrix()));
    // Drawn only where the surface can sample the picture: the rest of the target would show what
    // lies under the water or beside the surface, for nobody.
    const d3d::SurfaceDesc size = target->GetDesc();
    const std::optional<std::vector<TargetRect>> cutRects = reflectionCut(*water, eye, size.width, size.height);
    const bool cut = cutRects.has_value();
    // Three cases follow. No value means no cut, so one rectangle spans the target, for example
    // 0,0,1280,720. An empty list means nothing can be sampled: the target is still cleared and
    // the event raised, but nothing is drawn. Otherwise the list is drawn once per rectangle.
    const std::vector<TargetRect> sampled =
        cut ? *cutRects
            : std::vector<TargetRect>{{0, 0, static_cast<int32_t>(size.width), static_cast<int32_t>(size.height)}};
    water->selectMirrorPlane();
    setRenderPass(3);
    applyFrameParameters();
    // The whole target is cleared (cheap next to shading), so that what is not drawn is defined.
    m_device->Clear(0, nullptr, kClearAll, clearColor(), 1.0f, 0);
    for (const TargetRect& rect : sampled) {
      if (cut) {
        m_device->SetScissorRect(d3d::Rect{rect.left, rect.top, rect.right, rect.bottom});
        m_device->SetRenderState(d3d::RenderState::ScissorTestEnable, 1);
      }
      mirror.renderList();
    }
    // The scissor test is on only if the loop ran with a cut, and it must go off again or it would
    // clip the draws that follow.
    if (cut && !sampled.empty()) m_device->SetRenderState(d3d::RenderState::ScissorTestEnable, 0);
    raise(EngineEvent::kWaterReflectionDrawn, &m_frameMatrices);
    setRenderPass(0);
    m_currentShader = nullptr;
    setCurrentCamera(previous);
  }
}

bool RendererDX9::effectsSample(const Texture* texture) {
  // Shaders that carry no effect are skipped. The match is by object identity, and one global
  // binding to the texture is enough to answer yes.
  for (Shader* shader : m_effects.pool().elements()) {
    const ShaderDX9_Effect* effect = effectOf(shader);
    if (effect == nullptr) continue;
    for (const TextureBinding& binding : effect->textureBindings()) {
      if (binding.global && binding.texture.get() == texture) return true;
    }
  }
  return false;
}

// ---- sun occlusion

float RendererDX9::sunVisibility(uint32_t visiblePixels) const {
  if (visiblePixels == 0) return 0.0f;
  const Camera1* camera = getCurrentCamera();
  if (camera == nullptr) return 0.0f;
  const tB_Sun& sun = getSun();
  // The sun counts as a square centred on its own origin, so (-r, -r) and (r, r) are opposite
  // corners and two projected points are enough to measure it.
  const float r = sun.size() * 0.5f;
  d3d::Viewport viewport;
  viewport.width = getScreenWidth();
  viewport.height = getScreenHeight();
  viewport.minZ = camera->nearZ();
  viewport.maxZ = camera->farZ();
  const d3d::Matrix projection = ToD3DMatrix(projectionMatrix());
  const d3d::Matrix view = ToD3DMatrix(viewMatrix());
  const d3d::Matrix world = MatrixOfPose(sun.matrix());
  const d3d::Vector3 a = d3d::Vec3Project({-r, -r, 0.0f}, viewport, projection, view, world);
  const d3d::Vector3 b = d3d::Vec3Project({r, r, 0.0f}, viewport, projection, view, world);
  // If the corners land at (100, 100) and (140, 140), both differences are 40 and the area is
  // (1600 + 1600) / 2 = 1600 pixels; 800 visible pixels then give 0.5.
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  // The projected square's area is half its squared diagonal; a degenerate square hides the sun.
  const float area = (dx * dx + dy * dy) * 0.5f;
  return area > 0.0f ? static_cast<float>(visiblePixels) / area : 0.0f;
}

void RendererDX9::renderSunOcclusion(SceneManager* /*scene*/) {
  tB_Sun& sun = getSun();
  // The query is given up while the sun is out of view. When a new one is created its count starts
  // at 0, so the flare stays at zero visibility until the first answer arrives.
  if (!sun.inView()) {
    releaseSunOcclusionQuery();
    return;
  }
  if (m_device == nullptr) return;
  if (!m_sunOcclusionQuery) {
    if (d3d::Failed(m_device->CreateQuery(d3d::QueryType::Occlusion, &m_sunOcclusionQuery))) return;
    m_sunOcclusionPending = false;
    m_sunOcclusionResult = 0;
  }
  // One query at a time: issued once, polled in later frames without waiting.
  const bool issue = !m_sunOcclusionPending;
  if (issue) m_device->IssueQuery(*m_sunOcclusionQuery, d3d::IssueFlags::Begin);
  // Drawn in every frame that gets here, but counted only when it falls between Begin and End;
  // with an answer still pending it is drawn outside a query.
  sun.drawOccluder(getCurrentCamera());
  if (issue) {
    m_device->IssueQuery(*m_sunOcclusionQuery, d3d::IssueFlags::End);
    m_sunOcclusionPending = true;
  }
  uint32_t pixels = 0;
  // Any result other than Ok keeps the query pending and the last count in use. The visibility can
  // therefore combine a count from an earlier frame with the sun's projected area in this one.
  if (m_sunOcclusionQuery->GetData(pixels) == d3d::Result::Ok) {
    m_sunOcclusionResult = pixels;
    m_sunOcclusionPending = false;
  }
  sun.draw(sunVisibility(m_sunOcclusionResult), getCurrentCamera());
}

// ---- the up-snapshot

void RendererDX9::renderSceneUpSnapshot(SceneManager* scene) {
  // A request is cleared below even when it fails, so a missing device or camera logs one line and
  // is not retried every frame.
  if (upSnapshot().requested == 0) return;
  if (m_device == nullptr) {
    crvLogOutput(u"SceneUPSnapshot -> no m_pD3DDevice");
  } else if (getMainCamera() == nullptr) {
    crvLogOutput(u"SceneUPSnapshot -> no MainCamera");
  } else {
    drawUpSnapshot(scene);
  }
  // Served whatever came of it.
  upSnapshotDone();
}

void RendererDX9::drawUpSnapshot(SceneManager* scene) {
  const UpSnapshotSettings request = upSnapshot();
  takeSunLightDirection();
  // Without the clamp a negative side would wrap on conversion, -1 becoming 4294967295.
  const uint32_t side = static_cast<uint32_t>(std::max(request.side, 0));
  std::shared_ptr<d3d::Surface> depth;
  if (d3d::Failed(m_device->CreateDepthStencilSurface(side, side, d3d::Format::D24S8, d3d::MultisampleType::None,
                                                      depth))) {
    crvLogOutput(u"SceneUPSnapshot->Could not CreateDepthStencilSurface");
    return;
  }
  std::shared_ptr<d3d::Surface> target;
  if (d3d::Failed(m_device->CreateRenderTarget(side, side, d3d::Format::X8R8G8B8, d3d::MultisampleType::None, true,
                                               target))) {
    crvLogOutput(
        u"SceneUPSnapshot->Could not CreateRenderTarget(may be not enough video memory try to slow the size of "
        u"texture) ");
    return;
  }
  // The file name comes from the display layer's commands: it stays inside the game's folder.
  const std::u16string& fileName = request.fileName;
  // Tested before the camera, targets, fog or shadows are touched, so a refusal has nothing to put
  // back.
  if (fileName.empty() || !kv::IsContainedRelativePath(kv::NormaliseResourcePath(fileName))) {
    crvLogOutputF(u"SceneUPSnapshot -> refused the file name %s", fileName.c_str());
    return;
  }
  Camera1& main = *getMainCamera();
  Camera1* previous = getCurrentCamera();
  // renderWaterPasses goes back to whichever camera was current when it was called, so the main
  // camera has to be current for the list drawn after it.
  setCurrentCamera(&main);
  {
    // The block ends before the picture is written, so the snapshot surface is no longer the bound
    // target when it is saved.
    SavedTargetsDX9 savedTargets(*m_device);
    SavedCameraViewDX9 savedView(main);
    m_device->SetRenderTarget(0, target);
    m_device->SetDepthStencilSurface(depth);
    // Whatever no geometry covers stays white in the picture.
    m_device->Clear(0, nullptr, kClearTargetDepth, kWhite, 1.0f, 0);
    // The framed area: the height map (or the extended one), else the scene's bounds.
    const SunLightCamera& light = sunLightCamera();
    float width = light.sceneBoxMax.x - light.sceneBoxMin.x;
    float depthZ = light.sceneBoxMax.z - light.sceneBoxMin.z;
    if (scene != nullptr && scene->getPhysicsManager() != nullptr) {
      // `inner` chooses the map whose extents are framed. If that map or the physics manager is
      // missing, a line is logged and the scene box sizes set above remain.
      const HeightMap* map = request.inner != 0 ? scene->heightMap() : scene->heightMap_Ext();
      if (map != nullptr) {
        width = map->extentX();
        depthZ = map->extentZ();
      } else {
        crvLogOutput(request.inner != 0 ? u"SceneUPSnapshot -> No Hmap" : u"SceneUPSnapshot -> No Hmap_Ext");
      }
    } else {
      crvLogOutput(u"SceneUPSnapshot -> No PhysicsManager");
    }
    // For an area of 3000 by 4000 the diagonal is 5000 and `half` is 2000. The camera sits 2500
    // above the centre, sees a 4000 by 4000 square and reaches 5000 down, so to 2500 below the
    // centre. The window is square like the target, which leaves 500 free on either side of the
    // shorter extent.
    const float diagonal = std::sqrt(width * width + depthZ * depthZ);
    const float half = std::max(width, depthZ) * 0.5f;
    crvMat34 pose;
    // The camera's z axis points straight down and its y axis follows the world's +z, while its x
    // axis runs along the world's -x.
    pose.x = {-1.0f, 0.0f, 0.0f};
    pose.y = {0.0f, 0.0f, 1.0f};
    pose.z = {0.0f, -1.0f, 0.0f};
    pose.translation = {light.sceneCentre.x, light.sceneCentre.y + diagonal * 0.5f, light.sceneCentre.z};
    main.setTransformation(pose);
    main.setOrthoOffCenter(-half, half, -half, half, 1.0f, diagonal);
    // Pose and projection were changed on a camera that is already current, so the renderer's
    // matrices are recomputed explicitly, here and again after the restore.
    computeView();
    computeProjection();
    const float lodScale = main.getLodDistScale();
    main.setLodDistScale(request.lodScale);
    const bool fogWasOn = fogEnabled();
    const float fog[4] = {fogStart(), fogEnd(), pseudoFogStart(), pseudoFogEnd()};
    if (request.adjustFog != 0) {
      enableFog(false);
      // With a diagonal of 5000 the fog runs from 5000 to 7500 and the pseudo fog from 10000 to
      // 20000. The far plane is at 5000, so neither range begins within the drawn depth.
      setFogStart(diagonal);
      setFogEnd(1.5f * diagonal);
      setPseudoFogStart(2.0f * diagonal);
      setPseudoFogEnd(4.0f * diagonal);
    }
    const bool shadowsWereOn = shadowType() != 0;
    if (shadowsWereOn && request.suspendShadows != 0) activateShadows(false, shadowTextureSide());
    CameraWater* water = waterMainCamera();
    // Both flags are false without a water camera, which keeps the null pointer from being used
    // here and at the restore. They also remember which passes were on, so only those are switched
    // back.
    const bool hazeOn = water != nullptr && water->isUnderwaterPassOn();
    const bool reflectionOn = water != nullptr && water->isReflectionPassOn();
    if (hazeOn) water->switchPassA(true);
    if (reflectionOn) water->switchPassB(true);

    // The list is rebuilt for the view from above, and the water passes come before the main list
    // so that their pictures are ready when it is drawn.
    main.clearRenderList();
    if (scene != nullptr) scene->collectVisible(&main);
    renderWaterPasses(scene);
    setRenderPass(5);
    main.renderList();
    // The water passes copied their own cameras' matrices, so the main camera's are copied again
    // before the event hands them out.
    copyFrameMatrices();
    if (request.raiseOverlayEvent != 0) raise(EngineEvent::kScenePassesDone, &m_frameMatrices);
    setRenderPass(0);
    // Objects collected for the view from above must not stay in the main camera's list; it is
    // filled again below once the old view is back.
    main.clearRenderList();

    main.setLodDistScale(lodScale);
    // Fog is put back whether or not it was adjusted, since its values were read unconditionally.
    enableFog(fogWasOn);
    setFogStart(fog[0]);
    setFogEnd(fog[1]);
    setPseudoFogStart(fog[2]);
    setPseudoFogEnd(fog[3]);
    if (hazeOn) water->switchPassA(false);
    if (reflectionOn) water->switchPassB(false);
    activateShadows(shadowsWereOn, shadowTextureSide());
    // Restored by hand and not left to the end of the block, because the matrices and the visible
    // list below have to be computed from the original view.
    savedView.restore();
    computeView();
    computeProjection();
    if (scene != nullptr) scene->collectVisible(&main);
  }
  setCurrentCamera(previous);
  std::string path = platform::ToUtf8(fileName);
  // Replacing single bytes works on UTF-8, where a backslash byte never occurs inside a multi-byte
  // character: maps\top.bmp becomes maps/top.bmp.
  std::replace(path.begin(), path.end(), '\\', '/');
  if (d3d::Failed(d3d::SaveSurfaceToFile(InScreenshotFolder(m_screenshotFolder, path), d3d::ImageFileFormat::Bmp, *target, nullptr))) {
    crvLogOutputF(u"SceneUPSnapshot -> could not write %s", fileName.c_str());
  }
}

// ---- the terrain height texture

void RendererDX9::setTerrainTextureSourceA(const HeightMap* map) {
  // The base class stores the map first, because the build reads both sources back through their
  // getters. It needs both, so the first of the two setters to be called builds nothing.
  Renderer::setTerrainTextureSourceA(map);
  buildTerrainHeightTexture();
}

void RendererDX9::setTerrainTextureSourceB(const HeightMap* map) {
  Renderer::setTerrainTextureSourceB(map);
  buildTerrainHeightTexture();
}

bool RendererDX9::supportsVertexTextureFormat(int32_t format) const {
  const d3d::Direct3D9* direct3d = m_framework != nullptr ? m_framework->GetD3D9Object() : nullptr;
  return direct3d != nullptr &&
         d3d::Succeeded(direct3d->CheckDeviceFormat(0, d3d::Format::X8R8G8B8, d3d::Usage::RenderTarget,
                                                    d3d::ResourceType::Texture, static_cast<d3d::Format>(format), true));
}

void RendererDX9::buildTerrainHeightTexture() {
  const HeightMap* main = terrainTextureSourceA();
  const HeightMap* extended = terrainTextureSourceB();
  // A missing source or device leaves any texture built earlier in its slot unchanged.
  if (main == nullptr || extended == nullptr || m_framework == nullptr || m_device == nullptr) return;
  d3d::Direct3D9* direct3d = m_framework->GetD3D9Object();
  if (direct3d == nullptr) return;
  const auto vertexTexture = [direct3d](d3d::Format format) {
    return d3d::Succeeded(direct3d->CheckDeviceFormat(0, d3d::Format::X8R8G8B8, d3d::Usage::RenderTarget,
                                                      d3d::ResourceType::Texture, format, true));
  };
  // The 16-bit float is tried first and takes 2 bytes a texel against 4, at the price of
  // precision: between 1024 and 2048 its values are a whole unit apart. With neither format the
  // slot is not touched.
  d3d::Format format = d3d::Format::Unknown;
  if (vertexTexture(d3d::Format::R16F)) {
    format = d3d::Format::R16F;
  } else if (vertexTexture(d3d::Format::R32F)) {
    format = d3d::Format::R32F;
  } else {
    return;
  }
  rSpecCreated record;
  record.width = kTerrainHeightSide;
  record.height = kTerrainHeightSide;
  record.mipLevels = 1;
  record.usage = rSpecCreated::kUsageDynamic;
  record.format = static_cast<int32_t>(format);
  record.pool = 1;
  Pointer<Texture>& holder = textureHolder(TextureSlot::kTerrainHeightTexture);
  auto* texture = dynamic_cast<TextureDX9*>(holder.get());
  if (texture != nullptr) {
    // An existing texture is set up again in place, so the slot keeps the same object.
    if (!initTexture(*texture, record)) return;
  } else {
    replaceTexture(holder, record);
    // The holder has a new object after the replacement, so the pointer is fetched again and
    // checked for a load that failed.
    texture = dynamic_cast<TextureDX9*>(holder.get());
    if (texture == nullptr || !texture->isLoaded()) return;
  }
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
  // The pitch is the byte distance between rows and may exceed width times texel size, so it goes
  // to the fill along with the size the lock reports. A failed lock returns before the unlock.
  auto* bits = static_cast<uint8_t*>(texture->GetLockData(&width, &height, &pitch, nullptr));
  if (bits == nullptr) return;
  FillTerrainHeightsFromEngine(bits, pitch, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                               format == d3d::Format::R16F, *main, *extended);
  texture->UnlockData();
}

}  // namespace crv
