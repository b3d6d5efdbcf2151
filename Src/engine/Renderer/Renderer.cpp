#include "engine/Renderer/Renderer.h"

#include <algorithm>

#include "engine/Core/LogOutput.h"
#include "engine/Core/crvMain.h"
#include "engine/Scene/AnimationTrack.h"
#include "engine/Scene/AnimsCollectsContainer.h"
#include "zorez/Text/kvString.h"

namespace crv {
namespace {

Renderer*& Instance() {
  static Renderer* renderer = nullptr;
  return renderer;
}

std::u16string Key(const char16_t* name) {
  kv::kvString key(name != nullptr ? name : u"");
  key.MakeLower();
  return std::u16string(key);
}

template <class T>
T* Find(const std::map<std::u16string, Pointer<T>>& pool, const char16_t* name) {
  if (name == nullptr) return nullptr;
  const auto found = pool.find(Key(name));
  return found == pool.end() ? nullptr : found->second.get();
}

template <class T>
void Add(std::map<std::u16string, Pointer<T>>& pool, T* resource) {
  if (resource != nullptr && resource->getName() != nullptr) pool[resource->getName()] = resource;
}

}  // namespace

Renderer::Renderer() : m_animsCollects(std::make_unique<AnimsCollectsContainer>()) { Instance() = this; }

Renderer::~Renderer() {
  if (m_camera) m_camera->setRenderer(nullptr);
  // The tracks the renderer holds die while it is still the live one, so they leave its list; a
  // track that outlives it forgets the list.
  m_animsCollects.reset();
  m_namedTracks.clear();
  for (AnimationTrack* track : m_liveTracks) track->setInLiveList(false);
  m_liveTracks.clear();
  if (Instance() == this) Instance() = nullptr;
}

void Renderer::setMainCamera(Camera1* camera) {
  if (m_camera && m_camera.get() != camera) m_camera->setRenderer(nullptr);
  m_camera = camera;
  if (m_camera) m_camera->setRenderer(this);
}

void Renderer::rotatePitchRollCamera(float pitchDelta, float rollDelta) {
  if (m_camera) m_camera->rotatePitchRollCamera(pitchDelta, rollDelta);
}

void Renderer::rotateAtEye(float upDelta, float rightDelta) {
  if (m_camera) m_camera->rotateAtEye(upDelta, rightDelta);
}

void Renderer::drawRenderList(const RenderContainer& list, const Camera1* camera, bool secondPart) {
  m_renderListDraws.push_back({camera, list.size(), secondPart});
}

Renderer* Renderer::instance() { return Instance(); }

void Renderer::remapClassIds(ClassIdFactory&) {}

void Renderer::drawText(const char16_t*, const crvRect&, int32_t, uint32_t, uint32_t) {}

void Renderer::drawSprite(int32_t, const crvRect&, float, const crvRect&, uint32_t, int32_t) {}

void Renderer::setMainCameraParams(float fov, float nearZ, float farZ) {
  if (m_camera) m_camera->setFov(fov, nearZ, farZ);
}

void Renderer::setShadersQuality(int32_t level) {
  // The engine event of a shader quality change.
  constexpr int32_t kShaderQualityChanged = 11;
  m_shadersQuality = std::clamp(level, 0, 3);
  if (crvMain::current != nullptr) crvMain::current->invokeEvent(kShaderQualityChanged, m_shadersQuality, nullptr);
}

Vertices* Renderer::getVertices(const char16_t* name) const { return Find(m_vertices, name); }
void Renderer::addVertices(Vertices* vertices) { Add(m_vertices, vertices); }
Shader* Renderer::getShaderByName(const char16_t* name) const { return Find(m_shaders, name); }

Shader* Renderer::loadShaderFromFile(const char16_t* name) {
  if (name == nullptr) return nullptr;
  if (Shader* loaded = getShaderByName(name)) return loaded;
  Pointer<Shader> shader(new Shader());
  shader->setName(name);
  Add(m_shaders, shader.get());
  return shader.get();
}

ShaderParametersSet* Renderer::getShaderParametersSet(const char16_t* name) const {
  return Find(m_parameterSets, name);
}
void Renderer::addShaderParametersSet(ShaderParametersSet* set) { Add(m_parameterSets, set); }

// ---- Animation tracks ----

void Renderer::addLiveTrack(AnimationTrack* track) {
  if (track == nullptr || track->inLiveList()) return;
  m_liveTracks.push_back(track);
  track->setInLiveList(true);
}

void Renderer::removeLiveTrack(AnimationTrack* track) {
  const auto found = std::find(m_liveTracks.begin(), m_liveTracks.end(), track);
  if (found == m_liveTracks.end()) return;
  *found = m_liveTracks.back();
  m_liveTracks.pop_back();
  track->setInLiveList(false);
}

void Renderer::addNamedTrack(AnimationTrack* track) { m_namedTracks.add(track); }

AnimationTrack* Renderer::getAnimationTrack(const char16_t* name) const {
  // The container holds tracks only.
  return static_cast<AnimationTrack*>(m_namedTracks.findByName(name));
}

void Renderer::loadAnimations(const char16_t* path) {
  crvLogOutputF(u"Renderer::loadAnimations track files are not read yet: nothing loaded from <%s>",
                path != nullptr ? path : u"");
}

}  // namespace crv
