#pragma once
// crv::crvWireframeFactory: draws every wireframe of the scene through a few large meshes, one
// chunk node per kRecordsPerChunk points, wide lines or thin lines. On engine event 4, after a
// wireframe changed or one was removed, it rebuilds all three kinds once; a frame without a change
// rebuilds nothing. Points and lines are read at the rebuild, so a moved point moves its lines.
// The scene manager makes the factory on first use and clears it with the scene; a cleared factory
// forgets its wireframes (they draw nothing more) and takes its chunks out of the scene.
// Rules: main thread. The factory holds plain pointers: each wireframe leaves it as it goes.
#include <cstdint>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Landscape/WireframeGeometryNode.h"

namespace crv {

class crvWireframe;

class crvWireframeFactory : public crvEventHandler {
 public:
  static constexpr int32_t kRecordsPerChunk = 16000;
  static constexpr const char16_t* kPointsEffect = u"data/shaders/wireframe_points.fx";
  static constexpr const char16_t* kWideLinesEffect = u"data/shaders/wireframe_lines.fx";
  static constexpr const char16_t* kThinLinesEffect = u"data/shaders/wireframe_lines0.fx";

  crvWireframeFactory() = default;
  ~crvWireframeFactory() override { clear(); }

  // A new empty wireframe in the set (corvidEngCreateWireframe); the caller takes its first
  // reference.
  crvWireframe* createWireframe();
  void addWireframe(crvWireframe* wireframe);
  // Forgets the wireframe; the next frame rebuilds without it.
  void removeWireframe(crvWireframe* wireframe);
  bool holds(const crvWireframe* wireframe) const;

  // Engine event 4: the rebuild after a change.
  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;
  // Clears every wireframe's changed flag; true when any was set.
  bool takeChanges();
  void buildPoints();
  // The lines of width 0 (thin) or the others into their chunk array.
  void buildLines(bool thin);
  // Forgets the wireframes and takes every chunk out of the scene.
  void clear();

  using Chunks = std::vector<Pointer<WireframeGeometryNode>>;
  const Chunks& pointChunks() const { return m_pointChunks; }
  const Chunks& wideLineChunks() const { return m_wideLineChunks; }
  const Chunks& thinLineChunks() const { return m_thinLineChunks; }

 private:
  // The kind's chunks for `records` records: reuses or makes chunk nodes, sizes each resource and
  // gives it the streams; `write` fills the records of one chunk (its vertices, the first record's
  // number and the count). Stops at a chunk that cannot be made (the effect is missing), leaving
  // the chunks already filled and every node in place.
  template <class Write>
  void buildChunks(Chunks& chunks, const char16_t* effect, uint32_t streams, size_t records, Write&& write);

  // In the order they were added, so the same wireframes always build the same chunks (an order by
  // address would change from run to run).
  std::vector<crvWireframe*> m_wireframes;
  bool m_changed = false;
  Chunks m_pointChunks;
  Chunks m_wideLineChunks;
  Chunks m_thinLineChunks;
};

}  // namespace crv
