#pragma once
// crv::FireRangeCluster: the fire ranges of one colour. Once per frame (engine event 4) it turns
// the sectors of its nodes into the outline of their union and draws it through its one
// FireRangeGeometryNode. On a machine with two or more processors the union is computed by the
// cluster's own worker thread: the geometry of a frame is then the union of the sectors handed
// over one update earlier, and the main thread never waits for the worker (it skips an update
// while the worker is busy).
//
// Hand-off between the threads: the done event says the worker is idle and the result array is
// the main thread's; the work event gives the pending array to the worker. The main thread touches
// both arrays only between consuming done and setting work, the worker only between consuming work
// and setting done; the events' locks order the two sides. Everything else (nodes, geometry,
// the factory) is the main thread's; `stop` is atomic.
// Rules: main thread (but for the worker's routine); reference counted, held by the factory.
#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/Core/Object.h"
#include "engine/Core/Pointer.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Landscape/FireRangeSector.h"
#include "platform/System/AutoResetEvent.h"
#include "platform/System/Thread.h"

namespace crv {

class crvFireRangeNode2;
class FireRangeGeometryNode;

// A node's range for one colour: world units, world units, radians.
struct FireRangeParams {
  float minRange = 0.0f;
  float maxRange = 0.0f;
  float angle = 0.0f;
  friend bool operator==(const FireRangeParams&, const FireRangeParams&) = default;
};

// Where the clusters learn the processor count: the system unless a test installs another.
class ProcessorCountSource {
 public:
  virtual ~ProcessorCountSource() = default;
  virtual uint32_t processorCount() const = 0;
};

class FireRangeCluster : public crvEventHandler, public Object {
 public:
  static constexpr const char* kTypeName = "class crv::FireRangeCluster";
  static constexpr const char16_t* kEffect = u"data/shaders/firerange_new.fx";
  static constexpr const char16_t* kEffectShaderModel3 = u"data/shaders/firerange_new_30.fx";
  static constexpr const char16_t* kTexture = u"data/gui/game/3D/firerange.dds";
  static constexpr int32_t kPriority = 16;
  static constexpr float kLodDistance = 10000.0f;
  static constexpr uint32_t kGeometryFlags = 10;
  // Opening angles from this one up are full circles.
  static constexpr float kFullCircleAngle = 6.28f;
  // The worker's stack (raised to the system's minimum where that is larger).
  static constexpr size_t kWorkerStackSize = 65536;

  // Starts the worker when the processor count is above 1 (without it when the thread cannot be
  // made, logged).
  explicit FireRangeCluster(uint32_t colour);
  // The geometry leaves the scene; the worker is stopped and joined.
  ~FireRangeCluster() override;

  // Engine event 4 runs update; other events are ignored.
  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;
  // The frame's step: collect the sectors, compute or hand over the union, build the outline. A
  // cluster whose effect can be neither found nor loaded builds nothing and tries again at the
  // next update.
  void update();

  // The node's entry (replacing an earlier one); the node is not owned and leaves by removeNode.
  void setParams(crvFireRangeNode2* node, const FireRangeParams& params) { m_nodes[node] = params; }
  void removeNode(crvFireRangeNode2* node) { m_nodes.erase(node); }
  // The node's entry, or null.
  const FireRangeParams* params(const crvFireRangeNode2* node) const;
  size_t nodeCount() const { return m_nodes.size(); }
  uint32_t colour() const { return m_colour; }
  bool threaded() const { return m_threaded; }
  // Null until the first update that found the effect.
  FireRangeGeometryNode* geometryNode() const { return m_geometry.get(); }
  // The outline as last computed (the main thread's copy: read it between updates only).
  const std::vector<FireRangeSector>& resultSectors() const { return m_result; }
  // Blocks until the worker has handed its last work back (true at once without a worker) or the
  // time has passed; the next update still finds the hand-back.
  bool waitForWorker(uint32_t timeoutMs);

  // Installs the source the next clusters read (null: the system's) and returns the previous one.
  static const ProcessorCountSource* setProcessorCountSource(const ProcessorCountSource* source);

 private:
  static uint32_t ThreadFunc(FireRangeCluster* cluster);
  // Update step 3: the sectors of the nodes with a usable range.
  void collectSectors(std::vector<FireRangeSector>& target);
  // The geometry node with its body, shader and parameters; false when the effect is missing.
  bool makeGeometryNode();

  // Ordered by address: a display-only order (the union's vertex order), never the battle's.
  std::map<crvFireRangeNode2*, FireRangeParams> m_nodes;
  const uint32_t m_colour;
  Pointer<FireRangeGeometryNode> m_geometry;
  platform::AutoResetEvent m_work{false};
  platform::AutoResetEvent m_done{true};
  platform::Thread m_worker;
  std::vector<FireRangeSector> m_result;
  bool m_threaded = false;
  std::atomic<bool> m_stop{false};
  std::vector<FireRangeSector> m_pending;
  bool m_effectMissingReported = false;
};

}  // namespace crv
