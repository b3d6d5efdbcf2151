#pragma once
// The prefetching of a tree walked through its flat node list (crv::Node1's recorded walk order):
// while one node is worked on, the memory of the nodes a few places ahead is asked for in stages
// (the node, then its geometry lists and keyframe animator, then its geometry and what that
// points at), each stage reading only what the stage before has fetched, so the misses of several
// nodes overlap instead of following one another. Hints only: no result depends on them.
// Included by the node's own source files only; always inlined, as engine/Scene/NodePrefetch.h
// says why.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/KeyframeAnimator.h"
#include "engine/Scene/NodePrefetch.h"
#include "engine/Scene/Nodes.h"

namespace crv::flat_order {

// The stages, by their distance ahead of the node being worked on.
inline constexpr size_t kNodeAhead = 6;
inline constexpr size_t kListsAhead = 4;
inline constexpr size_t kGeometryAhead = 2;
inline constexpr size_t kGeometryDataAhead = 1;

// Every cache line the bytes touch: an object seldom starts on a line's boundary.
[[gnu::always_inline]] inline void prefetchBytes(const void* at, size_t bytes) {
  const auto start = reinterpret_cast<uintptr_t>(at);
  const uintptr_t last = start + bytes - 1;
  for (uintptr_t line = start & ~uintptr_t{kCacheLine - 1}; line <= last; line += kCacheLine) {
    __builtin_prefetch(reinterpret_cast<const void*>(line));
  }
}

// Whether the walk also reads each node's keyframe animator (a clip frame does, a recomputation
// does not).
enum class Animators { Skip, Fetch };

// The prefetches due while node `i` of the list is worked on.
[[gnu::always_inline]] inline void prefetchAhead(const std::vector<Node1::FlatEntry>& order, size_t i,
                                                 Animators animators) {
  const size_t end = order.size();
  if (i + kNodeAhead < end) {
    // Only the node's leading share that the walk reads (the node is large; its tail stays cold).
    const Node1* node = order[i + kNodeAhead].node;
    prefetchBytes(node, animators == Animators::Fetch ? node->clipFrameBytes() : node->recomputeBytes());
  }
  if (i + kListsAhead < end) {
    const Node1& node = *order[i + kListsAhead].node;
    __builtin_prefetch(node.geometryNodes().data());
    __builtin_prefetch(node.geometryBindings().data());
    if (animators == Animators::Fetch && node.keyframeAnimator() != nullptr) {
      __builtin_prefetch(node.keyframeAnimator()->clipsField());
    }
  }
  if (i + kGeometryAhead < end) prefetchChildren(order[i + kGeometryAhead].node->geometryNodes(), sizeof(GeometryNode));
  if (i + kGeometryDataAhead < end) {
    // The geometry's own bound volume and the bone transform the hand-over writes: the node's own
    // bone of skinned geometry (its neighbours' bones share the geometry), bone 0 of rigid.
    const Node1& node = *order[i + kGeometryDataAhead].node;
    const std::vector<Pointer<GeometryNode>>& geometries = node.geometryNodes();
    const std::vector<int32_t>& bindings = node.geometryBindings();
    for (size_t g = 0; g < geometries.size() && g < bindings.size(); ++g) {
      const GeometryNode& geometry = *geometries[g];
      __builtin_prefetch(geometry.boundVolume());
      const size_t bone = bindings[g] > 0 ? static_cast<size_t>(bindings[g]) : 0;
      if (bone < geometry.boneCount()) __builtin_prefetch(&geometry.bone(bone));
    }
  }
}

}  // namespace crv::flat_order
