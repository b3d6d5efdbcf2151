/*
 * Replaces many small landscape bodies with fewer merged ones, grid cell by grid cell, and hides
 * the originals. A run goes through separate: classify picks a model body for each of three
 * materials, mergeBounds lays the grid and registers its cells for height offsets, and splitArray
 * has mergeCell sort each cell's bodies by shader for mergeList to join. The model bodies, the
 * base volume and the two working lists are shared between these steps, so their order matters.
 * Hidden and created nodes are remembered, and reset uses them to bring the unmerged landscape
 * back.
 */
#include "engine/Landscape/PatchMerger.h"

#include <algorithm>
#include <utility>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Landscape/LandscapeBody.h"
#include "engine/Landscape/LandscapeBodyCollector.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SceneManager.h"

namespace crv {
namespace {

constexpr int32_t kMaxCellsASide = 256;
constexpr float kMergedLodDistance = 10000.0f;

// Compares centres exactly, without tolerance and without sizes: boxes of different extent around
// one point count as the same place.
bool SamePlace(const BoundVolume& a, const BoundVolume& b) { return a.centre == b.centre; }

float SquaredDistance(const crvVec3& a, const crvVec3& b) {
  const crvVec3 d = a - b;
  return d.dot(d);
}

// A point on a face counts as outside, so a centre lying exactly on the border of two cells
// belongs to neither.
bool StrictlyInside(const crvVec3& p, const BoundVolume& box) {
  return p.x > box.minimum.x && p.x < box.maximum.x && p.y > box.minimum.y && p.y < box.maximum.y &&
         p.z > box.minimum.z && p.z < box.maximum.z;
}

// The box over every listed body (the first body's, grown by each).
BoundVolume OverallBox(const std::vector<LandscapeBody*>& bodies) {
  BoundVolume box;
  if (bodies.empty()) return box;
  box = bodies.front()->bounds();
  for (const LandscapeBody* body : bodies) {
    const BoundVolume bounds = body->bounds();
    box.merge(&bounds);
  }
  return box;
}

// Compares addresses only, so it can be asked about a body that may have left the collector since
// it was classified.
bool Listed(const tLandsBodyCollector& collector, const GeometryBody* body) {
  const auto& bodies = collector.bodies();
  return body != nullptr && std::find(bodies.begin(), bodies.end(), body) != bodies.end();
}

// The scene's geometry node whose first level is the body, or null.
GeometryNode* NodeOf(const GeometryBody* body) {
  SceneManager* scene = SceneManager::instance();
  if (scene == nullptr || scene->sceneGraph() == nullptr) return nullptr;
  for (const Pointer<GeometryNode>& node : scene->sceneGraph()->geometryNodes()) {
    if (node && node->getBody(0) == body) return node.get();
  }
  return nullptr;
}

// A vertex set of the renderer's class (null, or an object of another class deleted, when the
// engine has none).
Pointer<Vertices> NewVertices() {
  Object* object =
      EngineServices::running != nullptr ? EngineServices::running->createCorvidClass(CRV_VERTICES) : nullptr;
  auto* vertices = dynamic_cast<Vertices*>(object);
  if (vertices == nullptr) delete object;
  return Pointer<Vertices>(vertices);
}

}  // namespace

PatchMerger& PatchMerger::getInstance() {
  static PatchMerger merger;
  return merger;
}

// Starts with the first body as base. A body at the same place with another shader becomes the
// reference, and the first one elsewhere whose shader differs from both becomes the third. With
// shaders A and B at place P, then A and C at place Q, in that order, the base is A, the reference
// B and the third C before the corrections below.
void PatchMerger::classify(const tLandsBodyCollector& collector) {
  const std::vector<LandscapeBody*>& bodies = collector.bodies();
  m_baseBody = nullptr;
  m_referenceBody = nullptr;
  m_thirdBody = nullptr;
  if (bodies.empty()) return;
  const auto shaderOf = [](const GeometryBody* body) { return body != nullptr ? body->shader.get() : nullptr; };
  const LandscapeBody* base = bodies.front();
  const LandscapeBody* reference = nullptr;
  const LandscapeBody* third = nullptr;
  const BoundVolume baseBounds = base->bounds();
  for (size_t i = 1; i < bodies.size(); ++i) {
    const LandscapeBody* body = bodies[i];
    const bool samePlace = SamePlace(body->bounds(), baseBounds);
    if (samePlace && shaderOf(body) != shaderOf(base)) reference = body;
    if (samePlace || shaderOf(body) == shaderOf(base)) continue;
    if (shaderOf(body) != shaderOf(reference)) {
      third = body;
      break;
    }
  }
  if (third != nullptr) {
    const BoundVolume thirdBounds = third->bounds();
    // Looks for what lies beneath the third body. In the example it is A, the base's shader, so
    // base and reference change places: the material found at both places becomes the reference,
    // and B the base.
    const auto other = std::find_if(bodies.begin(), bodies.end(), [&](const LandscapeBody* body) {
      return SamePlace(body->bounds(), thirdBounds) && shaderOf(body) != shaderOf(third);
    });
    if (other != bodies.end() && shaderOf(*other) != shaderOf(reference) && shaderOf(*other) == shaderOf(base)) {
      std::swap(reference, base);
    }
    const crvVec3 centre = OverallBox(bodies).centre;
    // Of the two remaining models, the one nearer the centre of the whole landscape ends as the
    // base; at equal distance they are swapped.
    if (!(SquaredDistance(base->bounds().centre, centre) < SquaredDistance(third->bounds().centre, centre))) {
      std::swap(third, base);
    }
  }
  m_baseBody = base;
  m_referenceBody = reference;
  m_thirdBody = third;
  // The bodies with the base's shader span the volume against which mergeCell tests centres. The
  // first bounds are assigned, not merged, so a default box takes no part.
  for (const LandscapeBody* body : bodies) {
    if (shaderOf(body) != shaderOf(base)) continue;
    const BoundVolume bounds = body->bounds();
    if (m_baseVolumeSet) {
      m_baseVolume.merge(&bounds);
    } else {
      m_baseVolume = bounds;
      m_baseVolumeSet = true;
    }
  }
}

std::unique_ptr<BoundArray> PatchMerger::mergeBounds(const tLandsBodyCollector& collector, int32_t countX,
                                                     int32_t countZ) {
  // Refused before any cell is registered, so the null result leaves the adjacency as it was.
  if (countX < 1 || countZ < 1 || countX > kMaxCellsASide || countZ > kMaxCellsASide) {
    crvLogOutputF(u"%S: %d x %d cells: each count must lie from 1 to %d", "crv::PatchMerger::mergeBounds", countX,
                  countZ, kMaxCellsASide);
    return nullptr;
  }
  const BoundVolume box = OverallBox(collector.bodies());
  const float gx = (box.maximum.x - box.minimum.x) / static_cast<float>(countX);
  const float gz = (box.maximum.z - box.minimum.z) / static_cast<float>(countZ);
  auto cells = std::make_unique<BoundArray>();
  float x0 = box.minimum.x;
  for (int32_t i = 0; i < countX; ++i) {
    const float x1 = box.minimum.x + static_cast<float>(i + 1) * gx;
    // Advanced by addition, so the touching edges of neighbouring cells agree bit for bit.
    float z0 = box.minimum.z;
    float z1 = box.minimum.z + gz;
    for (int32_t j = 0; j < countZ; ++j) {
      BoundVolume& cell = cells->add({x0, box.minimum.y, z0}, {x1, box.maximum.y, z1});
      // mergeList later asks for the height offset by this same address, so the cells must stay in
      // place until the merge is done.
      m_adjacency.addCell(&cell);
      z0 += gz;
      z1 += gz;
    }
    // The far edge is carried over as the next column's near edge, so neighbours in x share the
    // identical value. A box from 0 to 100 with four columns gives edges at 0, 25, 50, 75 and 100.
    x0 = x1;
  }
  return cells;
}

PatchMergeStats PatchMerger::splitArray(const BoundArray& cells, bool outsideMode, bool mergeReference) {
  m_outsideMode = outsideMode;
  PatchMergeStats stats;
  const tLandsBodyCollector& collector = tLandsBodyCollector::instance();
  const GeometryBody* model = outsideMode ? m_thirdBody : m_baseBody;
  // A null model fails this test too, so mergeCell and mergeList can dereference the reference and
  // the chosen model without asking again.
  if (!Listed(collector, model) || !Listed(collector, m_referenceBody)) {
    crvLogOutputF(u"%S: the landscape was not classified into three materials; nothing is merged",
                  "crv::PatchMerger::splitArray");
    return stats;
  }
  // The caller's choice counts only in outside mode; inside the base volume the reference material
  // is merged regardless.
  const bool mergeReferenceHere = outsideMode ? mergeReference : true;
  for (const std::unique_ptr<BoundVolume>& cell : cells.cells()) mergeCell(*cell, mergeReferenceHere, stats);
  return stats;
}

void PatchMerger::mergeCell(const BoundVolume& cell, bool mergeReference, PatchMergeStats& stats) {
  // Copied: the merged bodies made below join the collector's list.
  const std::vector<LandscapeBody*> bodies = tLandsBodyCollector::instance().bodies();
  const Shader* referenceShader = m_referenceBody->shader.get();
  for (LandscapeBody* body : bodies) {
    const crvVec3 centre = body->bounds().centre;
    if (!StrictlyInside(centre, cell)) continue;
    // One comparison serves both modes: with outside mode off, a centre not inside the base volume
    // is skipped (false == false); with it on, a centre inside is skipped (true == true).
    if (StrictlyInside(centre, m_baseVolume) == m_outsideMode) continue;
    (body->shader.get() == referenceShader ? m_referenceBodies : m_otherBodies).push_back(body);
    // Hidden rather than taken out of the scene, so that reset only has to show the node again.
    if (GeometryNode* node = NodeOf(body)) {
      node->setHidden(true);
      m_hiddenNodes.emplace_back(node);
    }
  }
  // The other list takes every shader except the reference's, and all its bodies come out with the
  // model's shader and parameters.
  mergeList(m_otherBodies, m_outsideMode ? *m_thirdBody : *m_baseBody, cell, stats);
  if (mergeReference) {
    mergeList(m_referenceBodies, *m_referenceBody, cell, stats);
  } else {
    m_referenceBodies.clear();  // hidden, not merged
  }
}

// Collects the sources in list order into one vertex set and closes it whenever the next source
// would no longer fit, so a cell can yield several merged bodies. The list is empty afterwards,
// ready for the next cell.
void PatchMerger::mergeList(std::vector<LandscapeBody*>& bodies, const GeometryBody& model, const BoundVolume& cell,
                            PatchMergeStats& stats) {
  if (bodies.empty()) return;
  const float offset = m_adjacency.heightOffset(&cell);
  Pointer<Vertices> merged;
  // Finishes the merged vertices so far as one new body in a node of its own.
  const auto emit = [&]() {
    if (!merged || merged->getUsedVertices() <= 0) return;
    // Every position set's used vertices take the cell's height offset.
    const int32_t used = std::min(merged->getUsedVertices(), merged->GetVerticesQuantity());
    for (size_t set = 0; set < merged->positionSets(); ++set) {
      crvVec3* positions = merged->editPosition(static_cast<int32_t>(set));
      for (int32_t i = 0; positions != nullptr && i < used; ++i) positions[i].y += offset;
    }
    merged->MakeStatic();
    Pointer<LandscapeBody> body(new LandscapeBody());
    // A new landscape body enters the collector by itself; it is taken out again so that a later
    // run does not treat merged results as sources.
    tLandsBodyCollector::instance().removeBody(body.get());
    body->setVertices(merged.get());
    body->setShader(model.shader.get());
    body->setShaderParametersSet(model.parameters.get());
    Pointer<GeometryNode> node(new GeometryNode());
    node->addBody(body.get(), kMergedLodDistance);
    if (SceneManager* scene = SceneManager::instance()) scene->insertGlobalGeometryNode(node.get());
    m_createdNodes.push_back(node);
    ++stats.nodes;
    // Vertices and triangles report the largest single mesh, not a sum: merged meshes of 800, 1200
    // and 500 vertices give 1200, with nodes raised by 3.
    stats.vertices = std::max(stats.vertices, merged->getUsedVertices());
    stats.triangles = std::max(stats.triangles, merged->getUsedTriangles());
    merged = nullptr;
  };
  for (LandscapeBody* body : bodies) {
    Vertices* source = body->vertices.get();
    if (source == nullptr) continue;
    // The merge is built from the full source data: a mesh read from a file is read again (its
    // device buffers given up first); one built in code is taken as it is.
    if (source->isFromFile()) {
      source->reloadFromOwnFile();
    } else {
      source->unload();
    }
    const int64_t sourceVertices = std::max(source->getUsedVertices(), 0);
    if (sourceVertices > static_cast<int64_t>(kMaxMergedVertices)) continue;  // cannot be indexed in 16 bits
    // Tested before appending, with a 64-bit sum that cannot overflow; after emit the merged set
    // is null, so this source starts the next one.
    if (merged && merged->getUsedVertices() + sourceVertices > static_cast<int64_t>(kMaxMergedVertices)) emit();
    if (!merged) {
      merged = NewVertices();
      if (!merged) {
        crvLogOutputF(u"%S: the renderer made no vertices; the cell is not merged", "crv::PatchMerger::mergeList");
        break;
      }
      // The first source sets the format of the merged set, which the later ones have to match.
      source->copyTo(merged.get());
    } else {
      // Refused, with its own record, for another format.
      merged->append(source);
    }
    source->MakeStatic();
  }
  emit();
  bodies.clear();
}

PatchMergeStats PatchMerger::separate(int32_t count, bool outsideMode) {
  const tLandsBodyCollector& collector = tLandsBodyCollector::instance();
  classify(collector);
  const std::unique_ptr<BoundArray> cells = mergeBounds(collector, count, count);
  if (!cells) return {};
  const PatchMergeStats stats = splitArray(*cells, outsideMode, true);
  // The adjacency was given the addresses of cells that are destroyed when this method returns, so
  // it is emptied first.
  m_adjacency.clear();
  return stats;
}

// Undoes the merges since the last reset. The counted references keep the hidden nodes valid even
// if the scene has dropped them; without a scene the created nodes are simply released.
void PatchMerger::reset() {
  m_adjacency.clear();
  for (const Pointer<GeometryNode>& node : m_hiddenNodes) node->setHidden(false);
  m_hiddenNodes.clear();
  SceneManager* scene = SceneManager::instance();
  for (const Pointer<GeometryNode>& node : m_createdNodes) {
    if (scene != nullptr) scene->removeGlobalGeometryNode(node.get());
  }
  m_createdNodes.clear();
}

}  // namespace crv
