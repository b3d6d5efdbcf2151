/*
 * Turns the ranges of one colour's nodes into sectors, merges them into a union and has the
 * geometry node build its outline from that. With a worker, an update first takes back the
 * finished union, refills the pending array, draws the union and then hands the new sectors over,
 * so the two arrays change sides once per update. Without a worker the same update collects,
 * merges and draws. The geometry node is made on the first update that can load the effect.
 */
#include "engine/Landscape/FireRangeCluster.h"

#include <cmath>

#include "engine/Core/ClassIds.h"
#include "engine/Core/LogOutput.h"
#include "engine/Landscape/FireRangeGeometryNode.h"
#include "engine/Landscape/OverlayResources.h"
#include "engine/Landscape/crvFireRangeNode2.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"

namespace crv {
namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kByteToUnit = 0.003921569f;

class SystemProcessorCount : public ProcessorCountSource {
 public:
  uint32_t processorCount() const override { return platform::ProcessorCount(); }
};

// Returns a reference to the pointer so that the setter can replace it. The source is not owned:
// it must outlive its installation.
const ProcessorCountSource*& InstalledSource() {
  static const ProcessorCountSource* source = nullptr;
  return source;
}

uint32_t ProcessorCount() {
  static const SystemProcessorCount system;
  const ProcessorCountSource* source = InstalledSource();
  return (source != nullptr ? source : &system)->processorCount();
}

float Channel(uint32_t colour, int shift) { return static_cast<float>((colour >> shift) & 0xFFu) * kByteToUnit; }

}  // namespace

const ProcessorCountSource* FireRangeCluster::setProcessorCountSource(const ProcessorCountSource* source) {
  const ProcessorCountSource* previous = InstalledSource();
  InstalledSource() = source;
  return previous;
}

FireRangeCluster::FireRangeCluster(uint32_t colour) : m_colour(colour) {
  if (ProcessorCount() <= 1) return;
  // The new thread blocks on the work event, which starts unset, so it touches neither array
  // before the first update hands it work.
  m_threaded = m_worker.Start([this] { return ThreadFunc(this); }, kWorkerStackSize);
  if (!m_threaded) {
    crvLogOutputF(u"crv::FireRangeCluster::FireRangeCluster: no worker thread for colour 0x%08X; the union is "
                  u"computed on the main thread",
                  m_colour);
  }
}

FireRangeCluster::~FireRangeCluster() {
  if (m_geometry) {
    RemoveOverlayGeometry(m_geometry.get());
    m_geometry = nullptr;
  }
  if (m_worker.IsJoinable()) {
    // The stop flag goes up before the wake-up, because the worker reads it just after waking. A
    // busy worker finishes its union first and finds the signal still set. The join must come
    // before the members it uses are destroyed.
    m_stop.store(true);
    m_work.Set();
    m_worker.Join();
  }
}

void FireRangeCluster::handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) {
  if (kind == EngineEvent::kFrameMove) update();
}

const FireRangeParams* FireRangeCluster::params(const crvFireRangeNode2* node) const {
  const auto found = m_nodes.find(const_cast<crvFireRangeNode2*>(node));
  return found != m_nodes.end() ? &found->second : nullptr;
}

void FireRangeCluster::update() {
  // The successful test consumes the worker's hand-back.
  if (m_threaded && !m_done.TryWait()) return;
  collectSectors(m_threaded ? m_pending : m_result);
  // Without the effect nothing is built, and the next update tries again; the worker gets its
  // work all the same, so its hand-back comes and that update draws what it computed.
  if (m_geometry || makeGeometryNode()) {
    GeometryBody* body = m_geometry->bodies().front().get();
    if (!body->vertices) body->setVertices(CreateEngineObjectAs<Vertices>(CRV_VERTICES).get());
    if (body->vertices) m_geometry->buildFromSectors(m_result, *body->vertices);
  }
  if (m_threaded) {
    // Clearing done has to precede setting work: the other way round, a quick worker's hand-back
    // could be erased and every later update would return early.
    m_done.Reset();
    m_work.Set();
  }
}

bool FireRangeCluster::waitForWorker(uint32_t timeoutMs) {
  if (!m_threaded) return true;
  if (m_done.Wait(timeoutMs) != platform::WaitResult::Signalled) return false;
  // The wait has consumed the hand-back, so it is signalled again for update to find.
  m_done.Set();
  return true;
}

void FireRangeCluster::collectSectors(std::vector<FireRangeSector>& target) {
  target.clear();
  for (const auto& [node, range] : m_nodes) {
    // Negated so that a NaN range is skipped too. An infinite one gets past this test and is
    // caught by the finite checks below.
    if (!(range.maxRange > 0.0f && range.minRange < range.maxRange)) continue;
    const crvMat34 world = node->getWorldTransformation();
    // The heading from the first row of the rotation; for a node turned about the vertical only,
    // the centre angle is the direction of its local +z on the ground.
    const float centre = kHalfPi - std::atan2(world.z.x, world.x.x);
    // Values that are not finite would make the union's comparisons meaningless: no sector.
    if (!std::isfinite(range.maxRange) || !std::isfinite(range.minRange) || !std::isfinite(range.angle) ||
        !std::isfinite(centre) || !std::isfinite(world.translation.x) || !std::isfinite(world.translation.z)) {
      continue;
    }
    float from = 0.0f;
    float to = kFireRangeTwoPi;
    // An unrotated node has centre pi/2, so an angle of pi/2 gives the sector from 0.785 to 2.356.
    // The limits are passed on unwrapped: from may be negative and to may exceed two pi.
    if (range.angle < kFullCircleAngle) {
      from = centre - range.angle / 2.0f;
      to = from + range.angle;
    }
    const FireRangeSector sector =
        FireRangeSector::build(world.translation.x, world.translation.z, range.minRange, range.maxRange, from, to);
    // For the worker the target is a plain list of sectors; otherwise it is the union itself,
    // growing with each node.
    if (m_threaded) {
      target.push_back(sector);
    } else {
      addSectorToUnion(target, sector);
    }
  }
}

bool FireRangeCluster::makeGeometryNode() {
  Renderer* renderer = Renderer::instance();
  if (renderer == nullptr) return false;
  const bool shaderModel3 = renderer->isShaderModel3();
  const char16_t* effect = shaderModel3 ? kEffectShaderModel3 : kEffect;
  fireRangeHeightsOnCpu = !shaderModel3;
  Shader* shader = FindOrLoadOverlayEffect(effect);
  Pointer<ShaderParametersSet> parameters;
  if (shader != nullptr) parameters = CreateEngineObjectAs<ShaderParametersSet>(CRV_SHADERPARAMETERSSET);
  if (shader == nullptr || !parameters) {
    // While the effect is missing each update comes back here, so the flag keeps the log to one
    // line.
    if (!m_effectMissingReported) {
      m_effectMissingReported = true;
      crvLogOutputF(u"crv::FireRangeCluster::update: the effect %s cannot be loaded; colour 0x%08X is drawn once it can",
                    effect, m_colour);
    }
    return false;
  }
  m_effectMissingReported = false;
  // The top byte of the colour goes last: 0x80FF0000 becomes about (1, 0, 0, 0.5).
  parameters->setColorVector(Channel(m_colour, 16), Channel(m_colour, 8), Channel(m_colour, 0), Channel(m_colour, 24));
  parameters->setTextureByName(kTexture, 0);

  Pointer<GeometryBody> body(new GeometryBody());
  body->setShader(shader);
  body->setShaderParametersSet(parameters.get());
  body->setPriority(kPriority);
  m_geometry = new FireRangeGeometryNode();
  m_geometry->addBody(body.get(), kLodDistance);
  m_geometry->setGeomNode_Flag(kGeometryFlags);
  InsertOverlayGeometry(m_geometry.get());
  return true;
}

uint32_t FireRangeCluster::ThreadFunc(FireRangeCluster* cluster) {
  platform::SetCurrentThreadName("fire range");
  for (;;) {
    // The wait consumes the work signal: resetting it again here could swallow the stop signal
    // the destructor sets meanwhile.
    cluster->m_work.Wait();
    // Tested before the arrays are touched, so a stop does not start another union.
    if (cluster->m_stop.load()) return 0;
    cluster->m_result.clear();
    for (const FireRangeSector& sector : cluster->m_pending) addSectorToUnion(cluster->m_result, sector);
    // From here on both arrays belong to the main thread until the next work signal.
    cluster->m_done.Set();
  }
}

}  // namespace crv
