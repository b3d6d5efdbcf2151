/*
 * Simulates wires as chains of point masses and draws them as ribbons with two vertices per mass.
 * update cuts a frame into steps; each step runs forces, which changes velocities, and then
 * motion, which moves the masses and writes them into the vertex set. All wires share the m_masses
 * array, each as the run given by firstMass and massCount, so whatever replaces or extends that
 * array must rebuild the geometry too. Once every mass in a wire is slow, m_resting skips further
 * steps until appendWire or repin clears it or setData replaces it.
 */
#include "engine/Landscape/crvPhysWireNode.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Core/LogOutput.h"
#include "engine/Landscape/WireGeometry.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/TerrainOverlayMesh.h"

namespace crv {
namespace {

// A frame never lasts longer than this (the engine timer clamps it); a longer one is cut here
// so that one frame never runs more than 200 steps.
constexpr float kLongestFrame = 2.0f;
// Node-function codes an item has lists for.
constexpr int32_t kFunctionCodes = 64;

bool Finite(const crvVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float Length(const crvVec3& v) { return std::sqrt(v.dot(v)); }

// One set of constants serves every wire node, made on first use. A change takes effect from the
// next step of all of them.
crvPhysWireNode::Constants& MutableConstants() {
  static crvPhysWireNode::Constants values;
  return values;
}

}  // namespace

const crvPhysWireNode::Constants& crvPhysWireNode::constants() { return MutableConstants(); }

// The console variables are read only here, so a changed variable does nothing to the wires until
// this runs again.
void crvPhysWireNode::refreshConstants() {
  const EngineConsoleVariables& variables = GetEngineConsoleVariables();
  setConstants({variables.WireGravity.Get(), variables.WireTension.Get(), variables.WireDamping.Get(),
                variables.WireFriction.Get(), variables.WireRestFriction.Get()});
}

void crvPhysWireNode::setConstants(const Constants& values) { MutableConstants() = values; }

crvPhysWireNode::crvPhysWireNode() { markUpdatesEveryFrame(); }

crvPhysWireNode::crvPhysWireNode(Item* owner) : m_owner(owner) { markUpdatesEveryFrame(); }

// Everything that can fail is tested before the geometry is attached and the node inserted, so a
// refusal leaves the scene untouched. A vertex set made by a failed call is kept and reused by the
// next.
bool crvPhysWireNode::init() {
  Shader* shader = FindOrLoadWireShader(kShaderName);
  if (shader == nullptr) {
    crvLogOutputF(u"%S: can't find or load %s", "crvPhysWireNode::init", kShaderName);
    return false;
  }
  SceneManager* scene = SceneManager::instance();
  if (scene == nullptr) {
    crvLogOutputF(u"%S: there is no scene to hang the wires in", "crvPhysWireNode::init");
    return false;
  }
  if (!m_vertices) m_vertices = NewOverlayVertices();
  Pointer<ShaderParametersSet> parameters = NewWireParameters();
  if (!m_vertices || !parameters) {
    crvLogOutputF(u"%S: no parameter or vertex set can be made", "crvPhysWireNode::init");
    return false;
  }
  AttachWireGeometry(*this, m_vertices.get(), shader, parameters.get());
  scene->insertNode(this);
  return true;
}

bool crvPhysWireNode::restoreGeometry() {
  if (!geometryNodes().empty()) {
    // The geometry came back, but a vertex set saves no vertex data: it is derived from the masses.
    if (!m_vertices) {
      crvLogOutputF(u"%S: the loaded geometry has no vertex set", "crvPhysWireNode::restoreGeometry");
      return false;
    }
  } else if (!init()) {
    return false;
  }
  rebuildGeometry();
  updatePlacement();
  return true;
}

// The first mass stored is the pinned one, so `forward` chooses which end of the source hangs
// fixed. New masses start with no velocity.
void crvPhysWireNode::appendWire(const crvVec3* source, int32_t count, bool forward, float restLength, float width,
                                 int32_t code) {
  // The sum is taken in 64 bits, so a huge count cannot wrap round and pass the limit.
  if (source == nullptr || count < 1 || static_cast<int64_t>(m_masses.size()) + count > kMaxMasses) {
    crvLogOutputF(u"%S: a wire of %d points is refused", "crvPhysWireNode::appendWire", count);
    return;
  }
  m_wires.push_back({width, static_cast<int32_t>(m_masses.size()), count, restLength, code});
  for (int32_t i = 0; i < count; ++i) {
    // The source is read at every second vector. With count 3 and forward false the points run 2,
    // 1, 0, which takes source[4], source[2] and source[0].
    const int32_t point = forward ? i : count - 1 - i;
    m_masses.push_back({source[2 * point], crvVec3{}});
  }
  rebuildGeometry();
  updatePlacement();
  m_resting = false;
}

// Wires must come in ascending order of their masses without overlap; gaps are allowed. After a
// wire with firstMass 0 and massCount 3, nextFree is 3: a wire starting at 5 passes and leaves
// masses 3 and 4 unused, one starting at 2 is refused. The initial 0 also refuses a negative
// firstMass.
bool crvPhysWireNode::check(const PhysWireData_t& data, const char* operation) {
  const auto refuse = [operation](const char16_t* why) {
    crvLogOutputF(u"%S: the wire data is refused: %s", operation, why);
    return false;
  };
  if (static_cast<int64_t>(data.masses.size()) > kMaxMasses) return refuse(u"more masses than 16-bit indices draw");
  int64_t nextFree = 0;
  for (const WireInfo_t& wire : data.wires) {
    if (wire.massCount < 1) return refuse(u"a wire has no mass");
    if (wire.firstMass < nextFree) return refuse(u"a wire's masses overlap the wire before it");
    const int64_t end = static_cast<int64_t>(wire.firstMass) + wire.massCount;
    if (end > static_cast<int64_t>(data.masses.size())) return refuse(u"a wire's masses lie past the end");
    if (!std::isfinite(wire.width) || !std::isfinite(wire.restLength)) return refuse(u"a wire's width or rest length is not finite");
    nextFree = end;
  }
  for (const MassInfo_t& mass : data.masses) {
    if (!Finite(mass.position) || !Finite(mass.velocity)) return refuse(u"a mass is not finite");
  }
  return true;
}

bool crvPhysWireNode::setData(const PhysWireData_t& data) {
  // Tested before anything is assigned, so refused data leaves the node as it was. The other
  // methods index m_masses by the wires' runs without a test of their own and rely on this.
  if (!check(data, "crvPhysWireNode::setData")) return false;
  m_resting = data.resting;
  m_masses = data.masses;
  m_wires = data.wires;
  rebuildGeometry();
  updatePlacement();
  return true;
}

crvPhysWireNode::PhysWireData_t crvPhysWireNode::getData() const { return {m_resting, m_masses, m_wires}; }

void crvPhysWireNode::rebuildGeometry() {
  if (!m_vertices) return;
  Vertices& v = *m_vertices;
  const auto vertexCount = static_cast<int32_t>(2 * m_masses.size());
  if (vertexCount == 0) {
    v.setUsedVertices(0);
    v.setUsedTriangles(0);
    return;
  }
  v.setVerticesQuantity(vertexCount, false);
  // The streams are added once; later rebuilds only resize and refill them.
  if (v.positionSets() == 0) {
    v.addPositionsSet();
    v.addNormalsSet();
    v.addUVsSet();
    v.addUVsSet();
  }
  crvVec3* positions = v.editPosition(0);
  crvVec3* normals = v.editNormal(0);
  crvVec2* widths = v.editUV(0);
  crvVec2* weights = v.editUV(1);
  if (positions == nullptr || normals == nullptr || widths == nullptr || weights == nullptr) return;
  // Masses outside every wire (a record may leave gaps) are drawn with no width.
  std::vector<float> massWidth(m_masses.size(), 0.0f);
  int32_t triangleCount = 0;
  for (const WireInfo_t& wire : m_wires) {
    for (int32_t m = 0; m < wire.massCount; ++m) massWidth[static_cast<size_t>(wire.firstMass + m)] = wire.width;
    // Two triangles for each gap between neighbours: 4 masses give 3 gaps and 6 triangles, a
    // single mass gives none.
    triangleCount += 2 * wire.massCount - 2;
  }
  for (size_t m = 0; m < m_masses.size(); ++m) {
    for (size_t side = 0; side < 2; ++side) {
      const size_t vertex = 2 * m + side;
      positions[vertex] = m_masses[m].position;
      normals[vertex] = {1.0f, 0.0f, 0.0f};
      // Both vertices of a mass share its position; the first texture set alone tells the sides
      // apart, by the sign of the width.
      widths[vertex] = side == 0 ? crvVec2{0.0f, -massWidth[m]} : crvVec2{1.0f, massWidth[m]};
      weights[vertex] = {0.0f, 0.0f};
    }
  }
  if (triangleCount > 0) {
    v.setTrianglesQuantity(triangleCount, true);
    if (v.triangleSets() == 0) v.addTrianglesSet();
    crvTriangle16* triangles = v.editTriangle(0);
    int32_t t = 0;
    for (const WireInfo_t& wire : m_wires) {
      // l is the odd vertex of the current mass. For firstMass 0 it starts at 1 and gives (0, 1,
      // 2) and (2, 1, 3), then at 3 gives (2, 3, 4) and (4, 3, 5).
      int32_t l = 2 * wire.firstMass + 1;
      for (int32_t i = 0; i + 1 < wire.massCount; ++i, l += 2) {
        triangles[t++] = {static_cast<uint16_t>(l - 1), static_cast<uint16_t>(l), static_cast<uint16_t>(l + 1)};
        triangles[t++] = {static_cast<uint16_t>(l + 1), static_cast<uint16_t>(l), static_cast<uint16_t>(l + 2)};
      }
    }
  }
  // Set even when the count is 0, so triangles from an earlier rebuild are no longer counted as
  // used.
  v.setUsedTriangles(triangleCount);
  v.setUsedVertices(vertexCount);
}

// Places the node at the mean of the wires' first masses. The volume is a cube whose half side is
// the longest distance between a wire's two ends: ends at (0, 0, 0) and (3, 0, 4) give 5.
void crvPhysWireNode::updatePlacement() {
  float reach = 0.0f;
  crvVec3 centre;
  for (const WireInfo_t& wire : m_wires) {
    const crvVec3& first = m_masses[static_cast<size_t>(wire.firstMass)].position;
    const crvVec3& last = m_masses[static_cast<size_t>(wire.firstMass + wire.massCount - 1)].position;
    reach = std::max(reach, Length(last - first));
    centre = centre + first;
  }
  // Without wires the node stands at the origin.
  if (!m_wires.empty()) centre = centre * (1.0f / static_cast<float>(m_wires.size()));
  if (!geometryNodes().empty()) {
    geometryNodes().front()->localVolume().setFromMinMax({-reach, -reach, -reach}, {reach, reach, reach});
  }
  crvMat34 placement;
  placement.translation = centre;
  setLocalTransform(placement);
}

// Moves each wire's first mass to the world position of the owner's function node for its code;
// the other masses follow through the rope in later steps. A wire with a code out of range or no
// such node keeps its pin.
void crvPhysWireNode::repin() {
  if (m_owner != nullptr) {
    for (const WireInfo_t& wire : m_wires) {
      if (wire.code < 0 || wire.code >= kFunctionCodes) continue;
      Node1* pin = m_owner->getFunctionNode(static_cast<uint32_t>(wire.code), 0);
      if (pin != nullptr) m_masses[static_cast<size_t>(wire.firstMass)].position = pin->getWorldTransformation().translation;
    }
  }
  // Without this a resting node would skip its steps, and the wire would not follow the moved pin.
  m_resting = false;
}

void crvPhysWireNode::update(float /*time*/, float elapsed, SceneManager* manager) {
  if (!std::isfinite(elapsed) || !(elapsed > 0.0f)) return;
  float left = std::min(elapsed, kLongestFrame);
  while (left > kStep) {
    step(kStep, manager);
    left -= kStep;
  }
  // The remainder runs as a shorter step of its own; one below kShortestStep is dropped, not
  // carried into the next frame.
  if (left >= kShortestStep) step(left, manager);
}

void crvPhysWireNode::step(float h, SceneManager* manager) {
  if (m_resting || m_wires.empty() || m_masses.empty()) return;
  ++m_stepCount;
  m_lastStep = h;
  // Forces run for all wires before any mass is moved by its velocity.
  for (const WireInfo_t& wire : m_wires) forces(wire, h, manager);
  // Rest is assumed here and withdrawn by motion for any mass still too fast, so the flag must be
  // set between the two phases.
  m_resting = true;
  crvVec3* positions = nullptr;
  crvVec3* normals = nullptr;
  // The masses still move when the vertex set is absent or too small for two vertices each; they
  // are just not written to it.
  if (m_vertices && m_vertices->GetVerticesQuantity() >= static_cast<int32_t>(2 * m_masses.size())) {
    positions = m_vertices->editPosition(0);
    normals = m_vertices->editNormal(0);
  }
  for (const WireInfo_t& wire : m_wires) motion(wire, h, positions, normals);
}

void crvPhysWireNode::forces(const WireInfo_t& wire, float h, SceneManager* manager) {
  const Constants& k = constants();
  const int32_t last = wire.firstMass + wire.massCount - 1;
  // The first mass is pinned and never accelerated.
  for (int32_t i = wire.firstMass + 1; i <= last; ++i) {
    MassInfo_t& mass = m_masses[static_cast<size_t>(i)];
    crvVec3& p = mass.position;
    crvVec3& v = mass.velocity;
    crvVec3 a{0.0f, k.gravity, 0.0f};
    // The rope pulls towards a neighbour farther than the rest length; it never pushes.
    for (int32_t other : {i - 1, i + 1}) {
      // Only the upper neighbour can be missing, as the loop starts one past the first mass.
      if (other > last) continue;
      const crvVec3 towards = m_masses[static_cast<size_t>(other)].position - p;
      const float d = Length(towards);
      // The pull grows with the stretch, and dividing by d leaves only the direction: rest length
      // 1 and d 1.5 give half the tension constant as acceleration.
      if (d > wire.restLength) a = a + towards * (k.tension * (d - wire.restLength) / d);
    }
    // Without a scene manager the ground is taken at height 0.
    const float ground = manager != nullptr ? manager->getPointMapHeight_Ext(p.x, p.z) : 0.0f;
    if (p.y <= ground) {
      p.y = ground;
      if (v.y < 0.0f) v.y = 0.0f;
      // Compares the horizontal pull alone: a.x 3 and a.z 4 make 5, which slides at a restFriction
      // of 5 and is held at 6.
      if (std::sqrt(a.x * a.x + a.z * a.z) >= k.restFriction) {
        a.x -= k.friction * v.x;
        a.z -= k.friction * v.z;
      } else {
        // Held by the ground: a weak pull does not move it.
        v.x = 0.0f;
        v.z = 0.0f;
        a = crvVec3{};
      }
    }
    // The velocity is updated before motion uses it, so a step moves the mass by its new velocity.
    v = v + a * h;
  }
}

void crvPhysWireNode::motion(const WireInfo_t& wire, float h, crvVec3* positions, crvVec3* normals) {
  const float damping = constants().damping;
  const int32_t last = wire.firstMass + wire.massCount - 1;
  // A wire of one mass has no direction to take and keeps this normal.
  crvVec3 normal{1.0f, 0.0f, 0.0f};
  for (int32_t i = wire.firstMass; i <= last; ++i) {
    MassInfo_t& mass = m_masses[static_cast<size_t>(i)];
    // The pinned mass passes through here too; it stays put because forces gives it no velocity
    // and appendWire starts it at zero.
    mass.position = mass.position + mass.velocity * h;
    // The direction to the next mass where it stood before this phase moves it; the last mass
    // keeps the direction of the one before it.
    if (i < last) normal = m_masses[static_cast<size_t>(i + 1)].position - mass.position;
    if (positions != nullptr && normals != nullptr) {
      const auto vertex = static_cast<size_t>(2 * i);
      // Matches the layout of rebuildGeometry: mass 3 owns vertices 6 and 7.
      positions[vertex] = positions[vertex + 1] = mass.position;
      normals[vertex] = normals[vertex + 1] = normal;
    }
    // Scales the velocity by 1 - damping * h: damping 2 and h 0.01 keep 98 percent of it.
    mass.velocity = mass.velocity - mass.velocity * (damping * h);
    // Squared speeds are compared, which spares the root. One fast mass keeps every wire of the
    // node moving.
    if (mass.velocity.dot(mass.velocity) > kRestSpeedSquared) m_resting = false;
  }
}

}  // namespace crv
