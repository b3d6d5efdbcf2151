/*
 * Bends a flat arrow template onto a smooth curve through ground points and redraws it as it
 * grows. init turns the points into curve segments with running lengths, builds the template for
 * the total length, draws it at fraction 0 and installs the geometry last. After that, update
 * turns elapsed time into a fraction, and updateGeometry slides the whole template along the path
 * by that fraction, rewriting the shared vertex set. Segments, template, colour and shader
 * parameters are kept between calls because each redraw starts again from them.
 */
#include "engine/Scene/crvStrategicArrow.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/Timer.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/Nodes.h"
#include "engine/Renderer/ScriptShaders.h"

namespace crv {
namespace {

constexpr float kLodDistance = 10000.0f;
// Starting value for the search for the highest ground, far below any terrain height, so the first
// height read replaces it.
constexpr float kNoGround = -1000000.0f;

// A zero vector comes back unchanged instead of dividing by zero. As a tangent it then cancels the
// sideways offset, and the vertex lands on the path itself.
crvVec2 Normalised(const crvVec2& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  return length != 0.0f ? crvVec2{v.x / length, v.y / length} : v;
}

}  // namespace

crvStrategicArrow::crvStrategicArrow() {
  setUpdateRequested(true);
  Item::setItemGeometryFlag(kSkipAnimationClip);
}

// init takes the start time from here and update subtracts it from a later reading, so both must
// use the same clock.
float crvStrategicArrow::currentTime() const {
  const Timer* timer = getEngineTimer();
  return m_useRealTime ? timer->getRealTotalTime() : timer->getGameTime();
}

bool crvStrategicArrow::init(const StrategicArrowParams& params, TerrainHeightFn height) {
  const std::vector<crvVec2>& points = params.positions;
  // Checked before any member changes, so a refused path leaves the arrow as it was.
  if (points.size() < 2) return false;
  m_height = height;
  m_length = 0.0f;
  m_segments.assign(points.size() - 1, Segment{});
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const crvVec2& p0 = points[i];
    const crvVec2& p1 = points[i + 1];
    // Each curve needs a neighbour on both sides. At the ends one is made by mirroring: for p0 =
    // (0, 0) and p1 = (10, 0), the point before is (-10, 0) and the point after is (20, 0).
    const crvVec2 prev = i > 0 ? points[i - 1] : crvVec2{p0.x - (p1.x - p0.x), p0.y - (p1.y - p0.y)};
    const crvVec2 next = i + 2 < points.size() ? points[i + 2] : crvVec2{p1.x + (p1.x - p0.x), p1.y + (p1.y - p0.y)};
    m_segments[i].curve = CatmullRomSegment(prev, p0, p1, next);
    m_length += splineSegmentLength(m_segments[i].curve, 10);
    // The running sum gives each segment's end on the path: lengths 10 and 15 give 10 and 25.
    // updateGeometry finds a vertex's segment from these, so they must not decrease.
    m_segments[i].cumulativeLength = m_length;
  }
  m_color = ColourFromArgb(params.color);
  m_tipWidth = params.tipWidth;
  m_tipDepth = params.tipDepth;
  m_tailStartWidth = params.tailStartWidth;
  m_tailEndWidth = params.tailEndWidth;
  m_duration = params.time;
  m_drawnOnce = false;
  // Must be set before the next line, since currentTime picks its clock by it.
  m_useRealTime = params.useRealTime;
  m_startTime = currentTime();

  m_vertices = NewOverlayVertices();
  if (!m_vertices) return false;
  m_template = {};
  // Needs the final m_length, so it comes after the loop over the points.
  BuildStrategicArrowTemplate(m_tipWidth, m_tipDepth, m_tailStartWidth, m_tailEndWidth, m_length, m_template);
  Shader* shader = GetShader(kShader);
  if (shader == nullptr) return false;
  m_parameters = NewOverlayParameters();
  if (!m_parameters) return false;
  m_parameters->setColorVector(m_color.r, m_color.g, m_color.b, m_color.a);
  m_parameters->resizeConstants(1);
  // Fills the vertex set before it is handed to the geometry, and comes after the parameters exist
  // so that the hidden length reaches them too.
  updateGeometry(0.0f, m_vertices.get());

  // Installed only once every earlier step has succeeded; a failed init installs no geometry.
  InstallOverlayGeometry(*this, MakeOverlayGeometry(m_vertices.get(), shader, m_parameters.get(), kRenderPriority,
                                                    kLodDistance).get());
  return true;
}

void crvStrategicArrow::update(float /*now*/) {
  const float elapsed = currentTime() - m_startTime;
  if (elapsed >= m_duration && m_drawnOnce) return;
  // A clock set back (negative elapsed time) holds the arrow at its start.
  const float fraction = m_duration == 0.0f ? 1.0f : std::max(std::min(elapsed, m_duration), 0.0f) / m_duration;
  updateGeometry(fraction, m_vertices.get());
  // Set only by the redraw made once the time is up: a frame that ends short of it leaves one
  // more redraw, at full length, for the first frame after it (otherwise the head would stop
  // wherever the last growing frame left it).
  m_drawnOnce = elapsed >= m_duration;
}

void crvStrategicArrow::updateGeometry(float fraction, Vertices* vertices) {
  if (vertices == nullptr || m_segments.empty() || m_template.triangles.empty()) return;
  const std::vector<StrategicArrowTemplateVertex>& source = m_template.vertices;
  const std::vector<StrategicArrowTemplateTriangle>& sourceTriangles = m_template.triangles;
  // Length of the template that has not yet come out at the path's start. With a length of 100 and
  // a fraction of 0.25 it is 75, so a vertex at distance 90 sits 15 along the path.
  const float hidden = m_length - fraction * m_length;

  // Room is kept for the whole template at every redraw; the used counts set at the end decide how
  // much of it is drawn.
  vertices->setVerticesQuantity(static_cast<int32_t>(source.size()), false);
  vertices->setTrianglesQuantity(static_cast<int32_t>(sourceTriangles.size()), false);
  // The sets are added on the first redraw only; later ones overwrite the same arrays.
  if (vertices->positionSets() == 0) {
    vertices->addPositionsSet();
    vertices->addUVsSet();
    vertices->addColorsSet();
    vertices->addNormalsSet();
    vertices->addTrianglesSet();
  }
  crvVec3* positions = vertices->editPosition(0);
  crvVec2* uvs = vertices->editUV(0);
  uint32_t* colours = vertices->editColor(0);
  crvVec3* normals = vertices->editNormal(0);
  crvTriangle16* triangles = vertices->editTriangle(0);

  // The triangles with a vertex already out (distance at or past the hidden length), in order.
  int32_t drawn = 0;
  int32_t largest = 0;
  const auto shown = [&](uint16_t index) { return source[index].distance >= hidden; };
  for (const StrategicArrowTemplateTriangle& t : sourceTriangles) {
    // A triangle is kept when even one corner is out, so the arrow's cut edge has no gaps. Its
    // other corners get a negative path position below.
    if (!shown(t.a) && !shown(t.b) && !shown(t.c)) continue;
    triangles[drawn++] = {t.a, t.b, t.c};
    // Vertices keep their template indices, so all from 0 to the largest one used must be filled.
    // If the kept triangles reach index 4, five vertices are laid out and the rest need no terrain
    // lookup.
    largest = std::max<int32_t>(largest, std::max({t.a, t.b, t.c}));
  }
  // With nothing out yet, the first template triangle is still written, so the mesh is never
  // empty.
  if (drawn == 0) {
    const StrategicArrowTemplateTriangle& t = sourceTriangles.front();
    triangles[drawn++] = {t.a, t.b, t.c};
    largest = std::max({t.a, t.b, t.c});
  }

  // Only head vertices laid out in this redraw count: with largest at 4 and 7 head vertices, flat
  // is 5.
  const int32_t flat = std::min(largest + 1, m_template.headVertexCount);
  float highest = kNoGround;
  const int32_t lastSegment = static_cast<int32_t>(m_segments.size()) - 1;
  // j is kept from one vertex to the next, and the two loops below step it forward or back from
  // there. Positions before the path stay on segment 0, those past its end on the last segment.
  int32_t j = 0;
  for (int32_t i = largest; i >= 0; --i) {
    const StrategicArrowTemplateVertex& v = source[static_cast<size_t>(i)];
    const float t = v.distance - hidden;
    while (m_segments[j].cumulativeLength < t && j < lastSegment) ++j;
    while (j > 0 && m_segments[j - 1].cumulativeLength > t) --j;
    // Equal neighbouring points make a segment of length 0: its parameter is 0, not 0 / 0. No
    // clamping otherwise: vertices before the start or past the end extrapolate the cubic.
    const float start = j > 0 ? m_segments[j - 1].cumulativeLength : 0.0f;
    const float span = m_segments[j].cumulativeLength - start;
    // Share of the segment's length already covered. With segments ending at 10 and 25, t = 16
    // falls in the second and gives u = (16 - 10) / 15 = 0.4.
    const float u = span != 0.0f ? (t - start) / span : 0.0f;
    const crvVec2 p = m_segments[j].curve.Evaluate(u);
    const crvVec2 tangent = Normalised(m_segments[j].curve.Tangent(u));
    // The side direction is the tangent turned by a right angle, (tangent.y, -tangent.x). For a
    // tangent of (1, 0), a lateral of 2 moves the vertex by -2 in z. The curve's y is the world's
    // z.
    const float x = p.x + tangent.y * v.lateral;
    const float z = p.y - tangent.x * v.lateral;
    const float ground = m_height(x, z);
    float y = v.height + ground;
    if (i < flat) highest = std::max(highest, ground);
    positions[i] = {x, y, z};
    normals[i] = {v.normalLateral * tangent.y + v.normalDistance * tangent.x, v.normalY,
                  v.normalDistance * tangent.y + v.normalLateral * tangent.x};
    uvs[i] = {v.lateral, v.distance};
    colours[i] = v.colour;
  }
  // The head and the neck lie flat at the height of their highest ground.
  for (int32_t i = 0; i < flat; ++i) positions[i].y = highest + source[static_cast<size_t>(i)].height;
  vertices->setUsedVertices(largest + 1);
  vertices->setUsedTriangles(drawn);
  if (m_parameters) {
    if (m_parameters->constants().empty()) m_parameters->resizeConstants(1);
    // In the same unit as the distance stored in each vertex's second texture coordinate, so the
    // shader receives both.
    m_parameters->constants()[0].x = hidden;
    m_parameters->setColorVector(m_color.r, m_color.g, m_color.b, m_color.a);
  }
}

void crvStrategicArrow::setMaterialColors(const Colour* diffuse, const Colour* /*ambient*/) {
  if (diffuse == nullptr) return;
  // The member must change along with the parameters, because each redraw writes m_color into them
  // again and would bring back the old colour.
  m_color = {diffuse->r, diffuse->g, diffuse->b, diffuse->a};
  if (m_parameters) m_parameters->setColorVector(m_color.r, m_color.g, m_color.b, m_color.a);
}

bool crvStrategicArrow::getMaterialColors(Colour* diffuse, Colour* /*ambient*/) const {
  if (diffuse != nullptr) *diffuse = {m_color.r, m_color.g, m_color.b, m_color.a};
  return true;
}

}  // namespace crv
