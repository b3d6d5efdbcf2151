/*
 * Keeps a ring, a flagstaff and a flag together as one point on the terrain. init comes first: it
 * stores the height function, installs the ring node on this item and puts the two scripted items
 * into the scene. From then on setPosition moves all the parts, taking the ground from m_height
 * and the flag's lift from m_flagHeight, which setFlag chose last. The ring's look lives in three
 * shader constants that setRingColors and setRingHighlight reach through ringBody, so both do
 * nothing while there is no ring.
 */
#include "engine/Scene/ControlPointItem.h"

#include <cmath>

#include "engine/Core/EngineServices.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/ItemScript.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Renderer/ScriptShaders.h"

namespace crv {
namespace {

constexpr float kRingLodDistance = 10000.0f;
constexpr float kRingAboveGround = 0.5f;
constexpr uint32_t kItemFlags = 0x2u | 0x8u;

// The flag's diffuse light, and the light its ambient colour brings it to under the sun's ambient.
constexpr float kFlagLight = 0.6f;

// The ambient colour that lights the flag to kFlagLight under the renderer's sun ambient, read
// once when the flag is loaded. A channel of the sun's that is not positive (a black or broken
// ambient) would divide by zero: that channel takes kFlagLight itself.
Item::Colour FlagAmbient() {
  // Without a renderer the sun counts as white and each channel becomes 0.6. With a sun channel of
  // 0.3 the result is 0.6 / 0.3 = 2.0, and 2.0 x 0.3 is the wanted 0.6 again.
  crvVec3 sun{1.0f, 1.0f, 1.0f};
  if (EngineServices::pRenderer != nullptr) sun = EngineServices::pRenderer->sun().ambient;
  const auto channel = [](float light) { return light > 0.0f && std::isfinite(light) ? kFlagLight / light : kFlagLight; };
  return {channel(sun.x), channel(sun.y), channel(sun.z), 1.0f};
}

void SetColourConstant(ShaderParametersSet::Constant& constant, uint32_t argb) {
  const OverlayColour colour = ColourFromArgb(argb);
  constant = {colour.r, colour.g, colour.b, colour.a};
}

}  // namespace

// Looks the body up on each call instead of caching it, because buildRing replaces the sprite when
// the radius changes and a stored pointer would still name the old one.
GeometryBody* ControlPointItem::ringBody() const {
  if (!m_ringNode || m_ringNode->geometryNodes().empty()) return nullptr;
  const auto& bodies = m_ringNode->geometryNodes().front()->bodies();
  return bodies.empty() ? nullptr : bodies.front().get();
}

GeometryNode* ControlPointItem::flagGeometry() const {
  if (!m_flag || m_flag->roots().empty() || m_flag->roots().front()->geometryNodes().empty()) return nullptr;
  return m_flag->roots().front()->geometryNodes().front().get();
}

// A flag without geometry counts as hidden, so false means there is a node that can be drawn.
bool ControlPointItem::flagHidden() const {
  const GeometryNode* geometry = flagGeometry();
  return geometry == nullptr || geometry->hidden();
}

// Serves both the first build and a change of radius. The checks that return false come before
// m_ringNode is touched, so a failed rebuild leaves the old sprite in place.
bool ControlPointItem::buildRing() {
  Pointer<Vertices> vertices(NewOverlayVertices());
  ControlPointRingCounts counts;
  if (!BuildControlPointRing(vertices.get(), m_radius, &counts)) return false;
  m_innerTriangleCount = counts.innerTriangles;
  Shader* shader = GetShader(kRingShader);
  if (shader == nullptr) return false;
  Pointer<ShaderParametersSet> parameters(NewOverlayParameters());
  if (!parameters) return false;
  parameters->setTextureByName(kRingTexture, 0);
  // setRingColors and setRingHighlight write only when at least three constants exist, and
  // setRadius restores exactly three, so this size has to agree with them.
  parameters->resizeConstants(3);
  Pointer<GeometryNode> sprite =
      MakeOverlayGeometry(vertices.get(), shader, parameters.get(), kRingPriority, kRingLodDistance);
  sprite->setOverlay(true);
  // Uses the same rule as the mesh builder, which treats a negative or non-finite radius as 0, so
  // the box fits the vertices.
  const float r = std::isfinite(m_radius) && m_radius > 0.0f ? m_radius : 0.0f;
  sprite->localVolume().setFromMinMax({-r, 0.0f, -r}, {r, FLAGSTAFF_HEIGHT, r});
  if (!m_ringNode) {
    m_ringNode = InstallOverlayGeometry(*this, sprite.get());
  } else {
    // A new radius: the ring node stays one of the item's roots and takes the new sprite.
    while (!m_ringNode->geometryNodes().empty()) m_ringNode->detachGeometry(m_ringNode->geometryNodes().back().get());
    m_ringNode->addGeometryNode(sprite.get());
  }
  return true;
}

Pointer<Item> ControlPointItem::LoadEntity(const char* script) { return RunItemScript(script); }

bool ControlPointItem::init(float radius, TerrainHeightFn height) {
  // Stored before anything is placed, since setPosition and setRingPosition both call through this
  // pointer without a null test.
  m_height = height;
  m_radius = radius;
  if (!buildRing()) return false;
  Pointer<Item> flagstaff = LoadEntity(kFlagstaffScript);
  if (!flagstaff) return false;
  flagstaff->setItemObjectFlag(kItemFlags);
  // The flagstaff goes into the scene only once the flag is there too, so that a flag that fails
  // to load leaves no lone staff behind.
  Pointer<Item> flag = LoadEntity(kFlagScript);
  if (!flag) return false;
  flag->setItemObjectFlag(kItemFlags);
  m_flagstaff = flagstaff;
  m_flag = flag;
  // Looked up only after m_flag is assigned, because flagGeometry reads that member. It can still
  // be null when the script's item has no geometry, hence the tests below.
  GeometryNode* geometry = flagGeometry();
  // Every control point's flag carries its own texture.
  if (geometry != nullptr && !geometry->bodies().empty()) {
    geometry->bodies().front()->setShaderParametersSet(NewOverlayParameters());
  }
  if (SceneManager* scene = SceneManager::instance()) {
    scene->insertItem(m_flagstaff.get());
    scene->insertItem(m_flag.get());
  }
  m_flag->playAnimation(0, 1.0f, 0.0f, true);
  const Colour diffuse{kFlagLight, kFlagLight, kFlagLight, 1.0f};
  const Colour ambient = FlagAmbient();
  m_flag->setMaterialColors(&diffuse, &ambient);
  // Looks redundant, but the override also hands the data to the flagstaff and the flag, which did
  // not exist if the caller set it before init.
  setUserData(userData());
  // The flag stays hidden until setFlag is given a texture name.
  if (geometry != nullptr) geometry->setHidden(true);
  setItemObjectFlag(kItemFlags);
  return true;
}

// Writes only x of the third constant, leaving y and z to setRingHighlight, so the two calls can
// come in either order. A progress of 0.25 is stored as 1.0.
void ControlPointItem::setRingColors(uint32_t colorA, uint32_t colorB, float progress) {
  GeometryBody* body = ringBody();
  if (body == nullptr || !body->parameters || body->parameters->constants().size() < 3) return;
  std::vector<ShaderParametersSet::Constant>& constants = body->parameters->constants();
  SetColourConstant(constants[0], colorA);
  SetColourConstant(constants[1], colorB);
  constants[2].x = 4.0f * progress;
}

void ControlPointItem::setRingHighlight(float level) {
  GeometryBody* body = ringBody();
  if (body == nullptr || !body->parameters || body->parameters->constants().size() < 3) return;
  body->parameters->constants()[2].y = 0.5f;
  body->parameters->constants()[2].z = level;
}

// Hiding returns early and keeps m_flagHeight, so a hidden flag still follows setPosition at its
// last height.
void ControlPointItem::setFlag(const char16_t* texture, float fraction) {
  GeometryNode* geometry = flagGeometry();
  if (texture == nullptr || texture[0] == 0) {
    if (geometry != nullptr) geometry->setHidden(true);
    return;
  }
  if (geometry != nullptr) {
    geometry->setHidden(false);
    if (!geometry->bodies().empty() && geometry->bodies().front()->parameters) {
      ShaderParametersSet& parameters = *geometry->bodies().front()->parameters;
      // Skips the lookup by name when stage 0 already has this texture, which makes repeated calls
      // with the same owner cheap.
      if (parameters.stageTexture(0) != texture) parameters.setTextureByName(texture, 0);
    }
  }
  // A straight blend between the two heights: a fraction of 0.5 gives 20.5 x 0.5 + 8 x 0.5 =
  // 14.25. The fraction is not clamped here, so values outside 0 to 1 go past either end.
  m_flagHeight = FLAG_TOP_HEIGHT * fraction + FLAG_BOTTOM_HEIGHT * (1.0f - fraction);
  if (m_flag) m_flag->setPosition(position() + crvVec3{0.0f, m_flagHeight, 0.0f});
}

// Does nothing before the ring exists; the radius given to init is the one that counts then.
void ControlPointItem::setRadius(float radius) {
  if (!m_ringNode) return;
  std::vector<ShaderParametersSet::Constant> kept;
  // Copied by value because buildRing makes a new parameter set, and the colours, progress and
  // highlight would be lost with the old one.
  if (GeometryBody* body = ringBody(); body != nullptr && body->parameters) kept = body->parameters->constants();
  m_radius = radius;
  if (!buildRing()) return;
  if (GeometryBody* body = ringBody(); body != nullptr && body->parameters && kept.size() == 3) {
    body->parameters->constants() = kept;
  }
  // The new vertices are flat at y 0, so they have to be draped again even though the item has not
  // moved.
  setRingPosition(position());
}

// The item moves first, since the ring and the flagstaff are then placed from position(), which
// reads the item's own transform back.
void ControlPointItem::setPosition(const crvVec3& p) {
  const float ground = m_height(p.x, p.z);
  Item::setPosition({p.x, ground, p.z});
  setRingPosition(position());
  if (m_flagstaff) m_flagstaff->setPosition(position());
  if (m_flag) m_flag->setPosition({p.x, ground + m_flagHeight, p.z});
}

void ControlPointItem::setTransform(const crvMat34& transform) { setPosition(transform.translation); }

void ControlPointItem::setUserData(void* data) {
  Item::setUserData(data);
  if (m_flagstaff) m_flagstaff->setUserData(data);
  if (m_flag) m_flag->setUserData(data);
}

// The members keep their references after the removal, so the flagstaff and flag objects live on
// with this item. With a null manager only the base part runs.
void ControlPointItem::removeFromScene(SceneManager* manager, bool keepGeometry) {
  if (manager != nullptr) {
    if (m_flag) manager->removeItem(m_flag.get(), keepGeometry);
    if (m_flagstaff) manager->removeItem(m_flagstaff.get(), keepGeometry);
  }
  Item::removeFromScene(manager, keepGeometry);
}

void ControlPointItem::setRingPosition(const crvVec3& p) {
  GeometryBody* body = ringBody();
  if (body == nullptr || !body->vertices) return;
  // The drape gets a base 0.5 below the ground at the centre, and the ring's lift above the
  // terrain comes from that offset. Only the vertices change here; the item stays where it is.
  const float ground = m_height(p.x, p.z);
  DrapeOnTerrain(*body->vertices, p.x, ground - kRingAboveGround, p.z, m_height);
}

}  // namespace crv
