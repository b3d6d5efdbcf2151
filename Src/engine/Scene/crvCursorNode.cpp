#include "engine/Scene/crvCursorNode.h"

#include <cstdio>
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Scene/crvProjectedSprite.h"

namespace crv {

namespace {

constexpr int32_t kCursorPriority = 13;

std::u16string Ascii(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

// The art cursor's shared grid, keyed by its size in hundredths.
std::u16string ArtMeshName(float size) {
  char text[48];
  std::snprintf(text, sizeof text, "InitializeAsArt%i", static_cast<int>(size * 100.0f));
  return Ascii(text);
}

// The brush cursor's shared grid, keyed by its texture ratio in hundredths and its brush size:
// two brush sizes of one ratio are grids of different sizes.
std::u16string BrushMeshName(float ratio, int32_t brushSize) {
  char text[64];
  std::snprintf(text, sizeof text, "InitializeAsArt%i_%i", static_cast<int>(ratio * 100.0f), static_cast<int>(brushSize));
  return Ascii(text);
}

}  // namespace

crvCursorNode::crvCursorNode() {
  setType(CRV_CURSOR_NODE1);
  markUpdatesEveryFrame();
}

void crvCursorNode::initAsArtCursor(const char16_t* texture, float size) {
  m_artTexture = texture != nullptr && texture[0] != u'\0' ? texture : u"ArtCursor";
  m_artSize = size;
  Pointer<crvFirerangeSprite> sprite(new crvFirerangeSprite());
  const std::u16string name = ArtMeshName(size);
  GeometryBody* body = sprite->buildGrid({-size * 0.5f, 0.0f, -size * 0.5f}, size, 1.0f, name.c_str());
  if (body == nullptr) return;
  m_gpuProjection = GpuProjectionAvailable();
  body->setShader(FindOrLoadShader(m_gpuProjection ? u"data\\shaders\\ArtCursor_30.fx" : u"data\\shaders\\ArtCursor.fx"));
  // The shared set keeps the texture it was made with.
  bool isNew = false;
  ShaderParametersSet* parameters = FindOrNewParametersSet(u"ArtCursor", isNew);
  if (parameters != nullptr && isNew) parameters->setTextureByName(m_artTexture.c_str(), 0);
  body->setShaderParametersSet(parameters);
  body->setPriority(kCursorPriority);
  attachGeometry(sprite.get(), kRigid);
  m_sprite = sprite.get();
}

void crvCursorNode::initAsBrushCursor(int32_t brushSize, Texture* texture, int32_t bitmapSize) {
  if (Renderer::pRenderer != nullptr && !Renderer::pRenderer->drawsBrushCursors()) {
    // The node stays without geometry.
    crvLogOutput(u"crvCursorNode::InitializeAsBrush");
    return;
  }
  m_brushSize = brushSize;
  m_texture = texture;
  m_bitmapSize = bitmapSize;
  // The texture resource carries no level description here: its top level counts as the bitmap's
  // width, a ratio of 1.
  const float ratio = 1.0f;
  const auto brush = static_cast<float>(brushSize);
  Pointer<crvFirerangeSprite> sprite(new crvFirerangeSprite());
  const std::u16string name = BrushMeshName(ratio, brushSize);
  GeometryBody* body = sprite->buildGrid({-brush * 0.5f, 0.0f, -brush * 0.5f}, brush * ratio, ratio, name.c_str());
  if (body == nullptr) return;
  body->setShader(FindOrLoadShader(u"data\\shaders\\cursor.fx"));
  bool isNew = false;
  ShaderParametersSet* parameters = FindOrNewParametersSet(u"Cursor params", isNew);
  if (parameters != nullptr && texture != nullptr && texture->getName() != nullptr) {
    parameters->setTextureByName(texture->getName(), 0);
  }
  body->setShaderParametersSet(parameters);
  body->setPriority(kCursorPriority);
  attachGeometry(sprite.get(), kRigid);
  m_sprite = sprite.get();
  m_gpuProjection = false;
}

void crvCursorNode::update(float time, float elapsed, SceneManager* manager) {
  Node1::update(time, elapsed, manager);
  if (m_gpuProjection || m_sprite == nullptr) return;
  const crvVec3 at = getWorldTransformation().translation;
  const crvVec3 moved = at - m_lastProjected;
  if (moved.dot(moved) <= 1.0f) return;
  m_lastProjected = at;
  m_sprite->projectOnTerrain({at.x, at.y - 0.5f, at.z});
}

}  // namespace crv
