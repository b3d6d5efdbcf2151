#pragma once
// crv::RenderContainer: a camera's render list: the bodies a visibility pass chose to draw, each
// with the geometry node that places it, kept in the order they were added (a device back end
// sorts them when it draws). The headless renderer only records that a list was drawn.
// Rules: main thread; the entries are plain pointers, valid for the frame that filled them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace crv {

class Camera1;
class GeometryBody;
class GeometryNode;
class Renderer;

class RenderContainer {
 public:
  struct Entry {
    const GeometryNode* node = nullptr;
    const GeometryBody* body = nullptr;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  // Appends one entry; a null node or body adds nothing.
  void add(const GeometryNode* node, const GeometryBody* body);
  void clear() { m_entries.clear(); }
  // The content of another list replaces this one's.
  void copyFrom(const RenderContainer& other) { m_entries = other.m_entries; }
  // Non-zero while the list may be filled and drawn (always, headless).
  int32_t readiness() const { return 1; }
  // Hands the list to the renderer for the camera (nothing without a renderer); the second part
  // is the transparent tail a device back end draws after the rest.
  void draw(const Camera1* camera, Renderer* renderer) const;
  void drawSecondPart(const Camera1* camera, Renderer* renderer) const;

  const std::vector<Entry>& entries() const { return m_entries; }
  size_t size() const { return m_entries.size(); }

 private:
  std::vector<Entry> m_entries;
};

}  // namespace crv
