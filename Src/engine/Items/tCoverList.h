#pragma once
// tCoverList: every cover item of the program and the one geometry that draws their covers
// together (a global geometry node of the scene with one shared vertices resource of 6144 used
// vertices at most, three a triangle). Items join when they are made and leave when they go; each
// placement of an item merges the draped triangles of all items into the shared vertices again.
// The shared geometry is built once per scene, before the first cover item of that scene joins,
// so building (which empties the list) never drops an item.
// Rules: main thread; one instance, g_coverList. The list refers to its items without owning
// them; the scene holds the shared node, which the list uses only while the live scene graph
// still holds it (so the list holds no engine object when the engine goes).
#include <cstdint>
#include <vector>

#include "engine/Math/crvVec.h"

namespace crv {
class GeometryNode;
class Vertices;
}  // namespace crv

// What the list reads of a member (a cover item, tCoverItem.h): its draped triangles, three
// corners each, with their texture coordinates.
class tCoverMember {
 public:
  virtual int32_t drapedCount() const = 0;
  virtual const crvVec3* drapedPositions() const = 0;
  virtual const crvVec2* drapedUVs() const = 0;

 protected:
  tCoverMember() = default;
  tCoverMember(const tCoverMember&) = default;
  tCoverMember& operator=(const tCoverMember&) = default;
  ~tCoverMember() = default;
};

class tCoverList {
 public:
  // Room of the shared vertices: 6176 vertices, 2048 triangles; a merge fills at most 6144.
  static constexpr int32_t kSharedVertices = 6176;
  static constexpr int32_t kSharedTriangles = 2048;
  static constexpr int32_t kMergedVerticesMax = 3 * kSharedTriangles;

  tCoverList() = default;
  virtual ~tCoverList();
  tCoverList(const tCoverList&) = delete;
  tCoverList& operator=(const tCoverList&) = delete;

  void add(tCoverMember* item);
  // Every entry of the item goes.
  void remove(tCoverMember* item);
  // Builds the shared geometry when the current scene has none of this list yet.
  void buildForCurrentScene();
  // Empties the list, makes the shared node and vertices and inserts the node into the scene.
  void build();
  // The shared vertices again from the items in list order; an item that would take the total
  // above kMergedVerticesMax is left out and the next one tried. Nothing without shared vertices.
  void merge();

  const std::vector<tCoverMember*>& items() const { return m_items; }
  // The shared node and vertices while the live scene graph holds the node, else null.
  crv::GeometryNode* node() const;
  crv::Vertices* vertices() const;

 private:
  std::vector<tCoverMember*> m_items;
  // Built by this list and inserted into the scene, which holds it; compared with the scene
  // graph's geometry before any use.
  crv::GeometryNode* m_node = nullptr;
};

extern tCoverList g_coverList;
