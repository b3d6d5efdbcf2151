// crv::GeometryBody: its setters, its pass shaders, drawing and the define variants of its
// material description.
#include <string_view>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/ShaderDefines.h"
#include "engine/Scene/Camera1.h"

namespace crv {
namespace {

// The result is non-null whenever the fallback is, so it can go straight into a %s of the log
// calls.
const char16_t* NameOf(const Object* object, const char16_t* fallback) {
  return object != nullptr && object->getName() != nullptr ? object->getName() : fallback;
}

// The render priorities the alpha preset gives (EN_PRIOR_SELECTION_NODEOUTER_2, _BLENDED_ITEMS)
// and a far-shadows material takes (EN_PRIOR_BILLBOARD).
constexpr int32_t kOuterAlphaPriority = 16;
constexpr int32_t kBlendedPriority = 17;
constexpr int32_t kFarShadowsPriority = 10;

// Pairs each of the three passes with the bits it gains. Water has its own argument because the
// alpha preset blends the other two passes but clips by alpha in water.
std::vector<ShaderDefineItem> PresetItems(uint32_t shaded, uint32_t water, uint32_t plain) {
  return {{SHT_W_SHADS_CLDS, shaded}, {SHT_WATER, water}, {SHT_DEFAULT, plain}};
}

}  // namespace

void GeometryBody::setPriority(int32_t value) {
  priority = value;
  resetCachedIndices();
}

// Setting the set already held returns early, which keeps the render-list places that are still
// valid.
void GeometryBody::setVertices(Vertices* set) {
  if (vertices.get() == set) return;
  vertices = set;
  resetCachedIndices();
}

void GeometryBody::setShaderParametersSet(ShaderParametersSet* set) {
  parameters = set;
  resetCachedIndices();
}

// The shader is stored before the null test, so a null really clears it. The far-shadows test
// looks at quality 0 only, and a later shader without that pass leaves the priority at 10.
void GeometryBody::setShader(Shader* body) {
  shader = body;
  if (!shader) {
    crvLogOutputF(u"GeometryBody(verts '%s')::setShader(NULL)", NameOf(vertices.get(), u""));
    return;
  }
  if (shader->getShaderFor(SHT_FAR_SHADOWS, 0) != nullptr) setPriority(kFarShadowsPriority);
  if (shader->getName() != nullptr && std::u16string_view(shader->getName()) == u"default.msd") {
    crvLogOutputF(u" 'default.msd' was set to GeometryBody with verts '%s'", NameOf(vertices.get(), u""));
  }
  resetCachedIndices();
}

Shader* GeometryBody::missingShader() const {
  crvLogOutputF(u"no shader whith Name'%s'", NameOf(this, u""));
  return nullptr;
}

int32_t GeometryBody::usedTriangleCount() const {
  return vertices ? vertices->getUsedTriangles() : 0;
}

// The shader, textures and body parameters are bound before drawVertices, which draws with
// whatever the renderer has bound. Both the camera's pass and its shader quality pick the shader,
// and without one the renderer's state stays untouched.
void GeometryBody::renderRange(Camera1* camera, Renderer* renderer, int32_t start, int32_t count) {
  if (camera == nullptr || renderer == nullptr) return;
  Shader* pass = getShaderFor(camera->getPassType(), camera->getShaderQuality());
  // A derived body may come here without a set or vertices (nothing to bind, nothing to draw).
  if (pass == nullptr || !parameters || !vertices) return;
  renderer->setShader(pass);
  renderer->setTextures(parameters.get());
  renderer->setBodyParameters(this);
  renderer->drawVertices(vertices.get(), start, count);
}

void GeometryBody::render(Camera1* camera, Renderer* renderer) { renderRange(camera, renderer, 0, usedTriangleCount()); }

void GeometryBody::drawAllPasses(Renderer* renderer) {
  if (renderer != nullptr) renderer->drawBody(this, 0, usedTriangleCount());
}

void GeometryBody::drawInPass(Renderer* renderer) {
  if (renderer != nullptr) renderer->drawBodyInPass(this, 0, usedTriangleCount());
}

// The cast also fails for a null shader, so a body without one returns false here.
bool GeometryBody::applyShaderDefines(const std::vector<ShaderDefineItem>& items, bool keepOriginal) {
  auto* material = dynamic_cast<MetaShader*>(shader.get());
  if (material == nullptr) return false;
  // Variants stacked on a variant are still named after the first description, not after the
  // previous variant.
  const char16_t* baseName = m_originalShader ? m_originalShader->getName() : material->getName();
  const MaterialVariantResult variant = MakeMaterialVariant(material, items, baseName);
  if (!variant.shader || variant.shader.get() == material) return false;
  // This must run before shader is overwritten, and only the first variant is recorded. With
  // shader A, a colour variant B and then an alpha variant C, m_originalShader stays A, so one
  // restoreShader goes from C to A.
  if (keepOriginal && !m_originalShader) m_originalShader = shader;
  shader = variant.shader.get();
  resetCachedIndices();
  return true;
}

bool GeometryBody::enableMaterialColor() {
  return applyShaderDefines(PresetItems(MATERIALCOLOR_ENABLED, MATERIALCOLOR_ENABLED, MATERIALCOLOR_ENABLED), true);
}

bool GeometryBody::enableMaterialColorAlpha(bool outer) {
  const uint32_t blended = MATERIALCOLOR_ENABLED | ALPHA_BLEND_LNS;
  // When no variant results, the priority is left alone too, so an opaque body does not move among
  // the blended ones.
  if (!applyShaderDefines(PresetItems(blended, MATERIALCOLOR_ENABLED | CLIP_BY_ALPHA_LESS_05, blended), true)) {
    return false;
  }
  // A value of -1 means nothing is saved. A body at priority 5 saves 5 and moves to 17; a further
  // successful call finds 5 saved and does not replace it with 17.
  if (m_savedPriority < 0) m_savedPriority = priority;
  setPriority(outer ? kOuterAlphaPriority : kBlendedPriority);
  return true;
}

// The replaced shader is not recorded. If no original is held yet, a later colour preset records
// the blending variant as the original, and restoreShader then returns to a shader that still
// blends animations.
bool GeometryBody::enableAnimationsBlend() {
  return applyShaderDefines(PresetItems(ANIMATIONS_BLEND, ANIMATIONS_BLEND, ANIMATIONS_BLEND), false);
}

// The shader and the priority are restored independently, since a plain colour variant saves no
// priority. The fields are written directly rather than through the setters, so a far-shadows pass
// in the original does not force priority 10 over the saved one.
void GeometryBody::restoreShader() {
  if (m_originalShader) {
    shader = m_originalShader;
    m_originalShader = nullptr;
  }
  if (m_savedPriority >= 0) {
    priority = m_savedPriority;
    m_savedPriority = -1;
  }
  resetCachedIndices();
}

}  // namespace crv
