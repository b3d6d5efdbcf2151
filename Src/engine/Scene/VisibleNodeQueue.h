#pragma once
// crv::VisibleNodeQueue: the nodes a culled pass finds visible, drawn in the order found but a few
// nodes later, so that what each draw reads (the node, then its body and level lists, then its
// first body) is asked for ahead of it in steps. A pass meets its nodes in filing order, which is
// not the order they lie in memory: drawn at once, each would wait for memory in turn.
// Rules: one pass of one camera, one thread; everything pushed is drawn by flush() or the
// destructor, in the order pushed.
#include <array>
#include <cstddef>

namespace crv {

class Camera1;
class GeometryNode;
class rQuadTreeNode;

class VisibleNodeQueue {
 public:
  explicit VisibleNodeQueue(Camera1* camera) : m_camera(camera) {}
  ~VisibleNodeQueue() { flush(); }
  VisibleNodeQueue(const VisibleNodeQueue&) = delete;
  VisibleNodeQueue& operator=(const VisibleNodeQueue&) = delete;

  // The node is drawn later: its body for the camera (its level of detail) joins the camera's
  // render list. With a cell, only while the node is still filed there (a node filed elsewhere
  // since is drawn by its own cell).
  void push(GeometryNode* node, const rQuadTreeNode* cell);
  // Draws everything pushed and not drawn yet.
  void flush();

 private:
  // How many nodes wait between being found and being drawn, and how many pushes after its own
  // a node's body and level lists are asked for (its own lines have arrived by then).
  static constexpr size_t kDepth = 16;
  static constexpr size_t kBodiesAfter = 8;

  struct Entry {
    GeometryNode* node = nullptr;
    const rQuadTreeNode* cell = nullptr;
  };
  Entry& at(size_t sequence) { return m_ring[sequence % kDepth]; }
  void drawNext();

  Camera1* m_camera;
  std::array<Entry, kDepth> m_ring{};
  size_t m_pushed = 0;
  size_t m_drawn = 0;
};

}  // namespace crv
