/*
 * Builds a sun disc, an occluder and flare discs, places the sun on a sphere around a reference
 * point and draws along the line from the camera to it. setup makes the disc before the occluder,
 * which borrows its vertices and parameters. In a frame update comes first: it stores the rate,
 * the direction to the camera and the facing matrix. drawOccluder uses that matrix, and draw
 * smooths the visibility it is given into a brightness that decides how near the glow stands.
 */
#include "engine/Renderer/tB_Sun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/Camera1.h"

namespace crv {
namespace {

constexpr float kDefaultRate = 0.04f;
constexpr float kDiscLodDistance = 10000.0f;

// The disc's corners and texture coordinates, flipped or not.
void WriteCorners(crvVec3* positions, float h) {
  positions[0] = {-h, h, 0.0f};
  positions[1] = {-h, -h, 0.0f};
  positions[2] = {h, -h, 0.0f};
  positions[3] = {h, h, 0.0f};
}

crvVec3 Normalised(const crvVec3& v) {
  const float length = std::sqrt(v.dot(v));
  return length > 0.0f ? v * (1.0f / length) : v;
}

// A8R8G8B8 from components times 255, truncated (a component outside 0..1 keeps its low byte).
uint32_t Packed(const float colour[4]) {
  const auto channel = [](float value) {
    const float scaled = value * 255.0f;
    // The bound keeps the conversion to int32_t defined; NaN, infinity and larger values give 0.
    // Going through the signed type lets a negative value wrap: -0.5 gives -127, whose low byte is
    // 129, and 1.5 gives 382, whose low byte is 126.
    const bool fits = std::isfinite(scaled) && std::fabs(scaled) < 2e9f;
    return (fits ? static_cast<uint32_t>(static_cast<int32_t>(scaled)) : 0u) & 0xFFu;
  };
  return channel(colour[3]) << 24 | channel(colour[0]) << 16 | channel(colour[1]) << 8 | channel(colour[2]);
}

// The disc's shared vertices, named after the half size and the colour.
std::u16string DiscName(float h, uint32_t colour) {
  char text[64];
  // The half size counts in steps of 0.00001, so 250 is written as 25000000; discs equal in both
  // numbers ask for the same vertex set.
  std::snprintf(text, sizeof text, "sun shape %12d %12i", static_cast<int32_t>(h * 100000.0f),
                static_cast<int32_t>(colour));
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string Cut(const char16_t* text, size_t most) {
  std::u16string out(text);
  if (out.size() > most) out.resize(most);
  return out;
}

bool& SunFlaresSwitch() {
  static bool on = false;
  return on;
}

}  // namespace

void SetSunFlaresEnabled(bool on) { SunFlaresSwitch() = on; }
bool SunFlaresEnabled() { return SunFlaresSwitch(); }

tB_Sun::tB_Sun() = default;
tB_Sun::~tB_Sun() = default;

uint32_t tB_Sun::packedColour() const { return Packed(m_colour); }

Pointer<GeometryNode> tB_Sun::makeDisc(GeometryNode* previous, const char16_t* texture, const char16_t* shaderFile,
                                       const float colour[4], float h, bool flipped) {
  const uint32_t packed = Packed(colour);
  if (previous != nullptr) {
    const GeometryBody* body = previous->getBody(0);
    Vertices* vertices = body != nullptr ? body->vertices.get() : nullptr;
    crvVec3* positions = vertices != nullptr && vertices->positionSets() > 0 && vertices->GetVerticesQuantity() >= 4
                             ? vertices->editPosition(0)
                             : nullptr;
    // Both arrays are fetched before either is written, so a disc without colours gets no new
    // corners and falls through to a new node.
    uint32_t* colours = positions != nullptr && vertices->colorSets() > 0 ? vertices->editColor(0) : nullptr;
    if (colours != nullptr) {
      WriteCorners(positions, h);
      std::fill_n(colours, 4, packed);
      vertices->updateIfChanged();
      return Pointer<GeometryNode>(previous);
    }
    crvLogOutput(u"Was error during reset of Previous Sun Geom");
  }
  bool isNew = false;
  const std::u16string name = DiscName(h, packed);
  Pointer<Vertices> vertices(FindOrNewVertices(name.c_str(), isNew));
  if (vertices && isNew) {
    vertices->setup(4, 6, Vertices::kPosition1 | Vertices::kUV1 | Vertices::kColor1);
    WriteCorners(vertices->editPosition(0), h);
    const crvVec2 straight[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    // Corners run upper left, lower left, lower right, upper right. Here u grows to the right and
    // v downward; the straight table swaps the two, so corner 1 gets (1, 0) instead of (0, 1).
    const crvVec2 turned[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    const crvVec2* uv = flipped ? turned : straight;
    std::copy_n(uv, 4, vertices->editUV(0));
    std::fill_n(vertices->editColor(0), 4, packed);
    const uint16_t corners[6] = {0, 1, 2, 2, 3, 0};
    crvTriangle16* triangles = vertices->editTriangle(0);
    triangles[0] = {corners[0], corners[1], corners[2]};
    triangles[1] = {corners[3], corners[4], corners[5]};
    vertices->setUsedVertices(4);
    vertices->setUsedTriangles(2);
    vertices->UpdateDirty();
  }
  Shader* shader = FindOrLoadShader(shaderFile);
  if (shader == nullptr) {
    crvLogOutput(u"No Sun.FX Shader");
    crvLogOutputF(u"waiting for %s", kDiscShader);
  }
  ShaderParametersSet* parameters = m_renderer != nullptr ? m_renderer->getShaderParametersSet(kDiscParameters) : nullptr;
  // Holds a set made here until the body has been given it. The texture name is used only for such
  // a set; one that the renderer supplies is taken as it stands.
  Pointer<ShaderParametersSet> ownParameters;
  if (parameters == nullptr) {
    ownParameters = NewParametersSet();
    parameters = ownParameters.get();
    if (parameters != nullptr) {
      parameters->setTextureByName(texture, 0);
    } else {
      crvLogOutput(u"No ShaderParametersSet Shader");
      crvLogOutputF(u"waiting for %s", kDiscParameters);
    }
  }
  if (!vertices) {
    crvLogOutput(u"SUN Geometry Was Not Created!");
    return nullptr;
  }
  Pointer<GeometryBody> body(new GeometryBody());
  body->setVertices(vertices.get());
  if (shader != nullptr) body->setShader(shader);
  body->setShaderParametersSet(parameters);
  Pointer<GeometryNode> node(new GeometryNode());
  node->addBody(body.get(), kDiscLodDistance);
  return node;
}

void tB_Sun::makeOccluderGeometry() {
  if (!m_disc) {
    crvLogOutput(u" tB_Sun::makeOccluderGeometry NO pSunGeom");
    return;
  }
  if (m_occluder) return;
  const GeometryBody* disc = m_disc->getBody(0);
  if (disc == nullptr) return;
  Pointer<GeometryBody> body(new GeometryBody());
  body->setVertices(disc->vertices.get());
  body->setShaderParametersSet(disc->parameters.get());
  if (Shader* shader = FindOrLoadShader(kOccluderShader)) body->setShader(shader);
  Pointer<GeometryNode> node(new GeometryNode());
  node->addBody(body.get(), kDiscLodDistance);
  m_occluder = node;
}

void tB_Sun::refreshColour() {
  const GeometryBody* body = m_disc ? m_disc->getBody(0) : nullptr;
  Vertices* vertices = body != nullptr ? body->vertices.get() : nullptr;
  if (vertices == nullptr || vertices->colorSets() == 0 || vertices->GetVerticesQuantity() < 4) return;
  const uint32_t packed = packedColour();
  std::fill_n(vertices->editColor(0), 4, packed);
  vertices->updateIfChanged();
}

void tB_Sun::setup(const char16_t* texture, float size, const float colour[4], float horizon) {
  m_texture = texture != nullptr ? Cut(texture, kMaxSunTexture) : std::u16string();
  m_size = size;
  for (int i = 0; i < 4; ++i) m_colour[i] = colour != nullptr ? colour[i] : 1.0f;
  // NaN counts as 0, like any horizon below the range.
  m_horizonFactor = (horizon > 0.0f ? std::min(horizon, 100.0f) : 0.0f) / 100.0f;
  m_created = true;
  // Passing the current disc lets makeDisc rewrite it in place. It takes the half size, so a size
  // of 500 puts the corners at 250 either side of the centre.
  m_disc = makeDisc(m_disc.get(), m_texture.c_str(), kDiscShader, m_colour, m_size * 0.5f, true);
  makeOccluderGeometry();
}

void tB_Sun::setDirection(const crvVec3& direction) {
  // The direction runs from the sun to the reference point, hence the subtraction below. With a
  // factor of 0.25, (0.6, -0.8, 0) becomes (0.6, -0.6, 0), normalised to about (0.707, -0.707, 0);
  // at distance 10000 and size 500 the sun stands 9500 away, offset by about (-6718, 6718, 0).
  crvVec3 d{direction.x, (1.0f - m_horizonFactor) * direction.y, direction.z};
  const float length = std::sqrt(d.dot(d));
  if (length > 0.0f) d = d * (1.0f / length);
  m_position = m_referencePoint - d * (m_distance - m_size);
  m_matrix.translation = m_position;
}

void tB_Sun::place(const crvVec3& reference, const crvVec3& direction, float distance) {
  // Both must be stored first, because setDirection computes the position from them.
  m_referencePoint = reference;
  m_distance = distance;
  setDirection(direction);
}

void tB_Sun::addFlare(const char16_t* texture, float distance, float size, const float colour[4]) {
  if (texture == nullptr || *texture == u'\0') return;
  Flare flare;
  flare.texture = Cut(texture, kMaxFlareTexture);
  flare.distance = distance;
  flare.size = size;
  for (int i = 0; i < 4; ++i) flare.colour[i] = colour != nullptr ? colour[i] : 1.0f;
  flare.colour[3] = 1.0f;
  flare.node = makeDisc(nullptr, flare.texture.c_str(), kFlareShader, flare.colour, size * 0.5f, false);
  m_flares.push_back(std::move(flare));
}

// draw clamps between the two speeds, so minSpeed must not exceed maxSpeed; a negative minSpeed is
// what lets the brightness fall.
void tB_Sun::setUpdateParams(float minScale, float maxScale, float minSpeed, float maxSpeed) {
  m_minScale = minScale;
  m_maxScale = maxScale;
  m_minSpeed = minSpeed;
  m_maxSpeed = maxSpeed;
}

void tB_Sun::clear() {
  m_flares.clear();
  m_disc = nullptr;
  m_occluder = nullptr;
  m_created = false;
  m_inView = false;
}

void tB_Sun::update(const Camera1* camera, float rate) {
  // Cleared first, so that each early return below leaves the sun out of view.
  m_inView = false;
  // Kept while switched off too: the rate is only read by a draw, which the switch also stops.
  m_rate = rate == 0.0f ? kDefaultRate : rate;
  if (!SunFlaresEnabled()) return;
  if (!m_disc || camera == nullptr) return;
  const crvMat34 view = camera->viewTransformation();
  // Runs from the sun to the camera; draw subtracts it to step from the camera toward the sun.
  const crvVec3 d = Normalised(view.translation - m_position);
  m_toCamera = d;
  // The disc faces the camera at its full size: its side axis is square to the line of sight and
  // to the vertical, or to x when the line of sight is the vertical (an overhead sun).
  const bool vertical = d.x * d.x + d.z * d.z <= std::numeric_limits<float>::min();
  const crvVec3 reference = vertical ? crvVec3{1.0f, 0.0f, 0.0f} : crvVec3{0.0f, 1.0f, 0.0f};
  m_matrix.x = Normalised(d.cross(reference));
  // Already of unit length, since d and the side axis are unit vectors at right angles.
  m_matrix.y = d.cross(m_matrix.x);
  m_matrix.z = d;
  m_matrix.translation = m_position;
  // Negative when the camera's z axis points to the sun's side, as with d = (0, 0, -1) and view.z
  // = (0, 0, 1). This tests a half space, not the screen edges.
  if (d.dot(view.z) < 0.0f) {
    m_inView = true;
  } else {
    // Looking away: the glow fades in from nothing when the sun comes back.
    m_brightness = 0.0f;
  }
}

void tB_Sun::drawNode(GeometryNode& node, const crvMat34& transform, Camera1* camera) {
  node.setWorldTransformation(transform);
  node.setAlpha(1.0f);
  Renderer* renderer = m_renderer != nullptr ? m_renderer : Renderer::pRenderer;
  // A body whose effect could not be loaded was reported when it was made, not at every frame.
  const GeometryBody* body = node.getBody(0);
  if (camera == nullptr || renderer == nullptr || body == nullptr || !body->shader) return;
  node.renderCurrentLod(camera, renderer);
}

void tB_Sun::drawOccluder(Camera1* camera) {
  if (m_occluder) drawNode(*m_occluder, m_matrix, camera);
}

void tB_Sun::draw(float visibility, Camera1* camera) {
  m_lastGlowFraction = -1.0f;
  if (!SunFlaresEnabled()) return;
  // The gap is counted in rates and clamped. With visibility 1, brightness 0, rate 0.04 and the
  // default speeds, 25 becomes 5, so the brightness gains 0.2 a call and needs five calls;
  // falling, it loses at most 0.16. A gap within the limits is closed in one call.
  const float step = std::clamp((visibility - m_brightness) / m_rate, m_minSpeed, m_maxSpeed);
  m_brightness += m_rate * step;
  if (m_brightness == 0.0f) return;
  // A brighter sun gives a smaller fraction: 0.7 gives 0.3, and 1 gives 0, raised to the default
  // minimum 0.08. At 0.5 the result exceeds the default maximum 0.45, so neither glow nor flares
  // are drawn.
  const float f = std::max(m_minScale, 1.0f - m_brightness);
  if (f > m_maxScale || camera == nullptr) return;
  const crvMat34 view = camera->viewTransformation();
  // Negating both x and z is a half turn about the camera's y axis: the disc's z axis points back
  // along the view and the axes keep their handedness.
  m_glowMatrix.x = view.x * -1.0f;
  m_glowMatrix.y = view.y;
  m_glowMatrix.z = view.z * -1.0f;
  m_glowMatrix.translation = view.translation - m_toCamera * (f * (m_distance - m_size));
  for (auto flare = m_flares.rbegin(); flare != m_flares.rend(); ++flare) {
    if (!flare->node) continue;
    // Keeps the node's own axes; only the place changes, to flare->distance units from the camera
    // toward the sun.
    crvMat34 placed = flare->node->worldTransformation();
    placed.translation = view.translation - m_toCamera * flare->distance;
    drawNode(*flare->node, placed, camera);
  }
  if (m_disc) drawNode(*m_disc, m_glowMatrix, camera);
  m_lastGlowFraction = f;
}

}  // namespace crv
