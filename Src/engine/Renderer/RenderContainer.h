#pragma once
// crv::rRenderContainer: a camera's render container, the only way the scene traversal and the
// renderer reach the camera's render list: the traversal adds what the camera sees, the renderer's
// frame draws it (main pass, then the blended tail after the main scene) and clears it. The list
// keeps its groups from frame to frame; a reset destroys them.
// Rules: main thread; the entries are plain pointers, valid for the frame that filled them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Renderer/RenderList.h"

namespace crv {

class rRenderContainer {
 public:
  using Entry = Renderable;

  rRenderContainer() = default;
  virtual ~rRenderContainer() = default;
  rRenderContainer(const rRenderContainer&) = delete;
  rRenderContainer& operator=(const rRenderContainer&) = delete;

  // Sorts one body into the list; a null node or body, or a body without a shader, a parameter
  // set or vertices, adds nothing.
  void add(GeometryNode* node, GeometryBody* body) {
    if (node != nullptr && body != nullptr) m_list.add({node, body});
  }
  // Priorities 0-16 (then a requested dump) and priority 17; nothing without a camera or a renderer.
  void draw(Camera1* camera, Renderer* renderer) { m_list.draw(camera, renderer); }
  void drawSecond(Camera1* camera, Renderer* renderer) const { m_list.drawSecond(camera, renderer); }
  void drawSecondPart(Camera1* camera, Renderer* renderer) const { drawSecond(camera, renderer); }
  bool hasContent() const { return m_list.hasContent(); }
  // End of frame (the groups stay) and the destruction of every group.
  void clear() { m_list.clear(); }
  void reset() { m_list.reset(); }
  void copyRenderListFrom(const rRenderContainer& other) { m_list.copyFrom(other.m_list); }
  void copyFrom(const rRenderContainer& other) { copyRenderListFrom(other); }
  // Non-zero while the list may be filled and drawn (always: the list has no other state).
  int32_t readiness() const { return 1; }

  const RenderList& list() const { return m_list; }
  // Renderables added this frame.
  size_t size() const { return m_list.size(); }
  // What the list holds this frame in draw order: each priority's direct entries, then its groups
  // (priority 17: groups, then direct entries). Builds a vector: for inspection, not per frame.
  std::vector<Entry> entries() const;

 private:
  RenderList m_list;
};

// The name the scene code has always used for it.
using RenderContainer = rRenderContainer;

}  // namespace crv
