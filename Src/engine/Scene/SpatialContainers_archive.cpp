// The saved forms of the cells and the spatial containers. A cell names its geometry nodes as
// cross references (the first mention in a pass writes the node in full); the links between cells
// are checked against the tree's own layout on a load, so a damaged archive cannot make a cycle
// or point a cell into another tree.
#include <functional>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/SpatialContainers.h"

namespace crv {
namespace {

std::vector<Pointer<GeometryNode>>*& LoadSink() {
  static std::vector<Pointer<GeometryNode>>* sink = nullptr;
  return sink;
}

}  // namespace

rQuadTreeNode::LoadHolds::LoadHolds(std::vector<Pointer<GeometryNode>>& sink) : m_previous(LoadSink()) {
  LoadSink() = &sink;
}

rQuadTreeNode::LoadHolds::~LoadHolds() { LoadSink() = m_previous; }

void rQuadTreeNode::serialize(kv::Archive& ar) {
  const bool loading = ar.IsLoading();
  // The nodes leave first, along the links the cell has now (the stored ones are not trusted).
  if (loading) detachAll();
  archive::embedded(ar, volume);
  rQuadTreeNode* storedParent = parent;
  std::vector<kv::CrossPtr<rQuadTreeNode>> storedChildren;
  if (!loading) storedChildren.assign(children.begin(), children.end());
  // Links and nodes are read without waiting for objects read later: a waiting pointer would be
  // filled in after the owner has checked (or moved) what it holds.
  if (loading) ar.BlockWaiting(true);
  archive::reference(ar, storedParent);
  archive::embedded(ar, storedChildren);
  uint32_t stored = static_cast<uint32_t>(objects.size());
  std::vector<GeometryNode*> nodes;
  if (!loading) {
    archive::value(ar, stored);
    for (GeometryNode* node : objects) archive::crossReference(ar, node);
  } else if (archive::loadCount(ar, stored, kv::Chunk::TypeCrossPointer, "rQuadTreeNode::serialize: cell geometry nodes")) {
    nodes.assign(stored, nullptr);
    for (GeometryNode*& node : nodes) {
      archive::crossReference(ar, node);
      if (node != nullptr && LoadSink() != nullptr) LoadSink()->emplace_back(node);
    }
  }
  if (loading) ar.BlockWaiting(false);
  archive::value(ar, count);
  if (!loading) return;
  // Filed before the stored links are taken: filing grows the boxes of the cells above, and the
  // stored links are not trusted until the container has checked them.
  for (GeometryNode* node : nodes) {
    if (node == nullptr) continue;
    if (node->containerCell() != nullptr) {
      ar.MarkFailed("rQuadTreeNode::serialize", "a geometry node is filed in two cells");
      return;
    }
    addObject(node);
  }
  parent = storedParent;
  children.clear();
  for (const kv::CrossPtr<rQuadTreeNode>& child : storedChildren) {
    if (child.p != nullptr) addChild(child.p);
  }
}

void SpatialContainer::serialize(kv::Archive& ar) { archive::wideText(ar, m_name); }

void NoTreeContainer::serialize(kv::Archive& ar) {
  archive::baseClass<SpatialContainer>(ar, *this);
  archive::identified(ar, m_root);
  if (!ar.IsLoading()) return;
  if (m_root.parent != nullptr || !m_root.children.empty()) {
    ar.MarkFailed("NoTreeContainer::serialize", "the root cell has a parent or children");
    m_root.parent = nullptr;
    m_root.children.clear();
  }
  m_root.recount();
}

void LooseTreeContainer::dropCells() {
  // The stored links may be anything: cut them before the nodes leave along them.
  for (rQuadTreeNode& cell : m_cells) {
    cell.parent = nullptr;
    cell.children.clear();
  }
  clear();
  m_cells.clear();
  m_cellCount = 0;
  m_levels = 0;
}

bool LooseTreeContainer::relinkLoaded(kv::Archive& ar) {
  const char* where = octree() ? "QuadTreeContainer::serialize" : "QTreeContainer::serialize";
  const Layout layout = planLayout(m_min, m_max, m_cellSize);
  if (layout.refusal != nullptr || layout.size != m_size || layout.levels != m_levels ||
      layout.cells != m_cellCount || m_cells.size() != static_cast<size_t>(m_cellCount)) {
    ar.MarkFailed(where, "the stored cells disagree with the tree's box and cell size");
    return false;
  }
  // Each cell's stored parent as an index into the array (-1 for none, -2 for a cell elsewhere).
  const rQuadTreeNode* first = m_cells.data();
  const rQuadTreeNode* end = first + m_cells.size();
  std::vector<int64_t> storedParents;
  storedParents.reserve(m_cells.size());
  for (rQuadTreeNode& cell : m_cells) {
    const rQuadTreeNode* p = cell.parent;
    const bool inside = p != nullptr && !std::less<const rQuadTreeNode*>()(p, first) &&
                        std::less<const rQuadTreeNode*>()(p, end);
    storedParents.push_back(p == nullptr ? -1 : inside ? p - first : -2);
    cell.parent = nullptr;
    cell.children.clear();
  }
  linkCells();
  for (size_t i = 0; i < m_cells.size(); ++i) {
    const rQuadTreeNode* p = m_cells[i].parent;
    if ((p == nullptr ? -1 : p - first) != storedParents[i]) {
      ar.MarkFailed(where, "a stored cell's parent disagrees with the tree's layout");
      return false;
    }
  }
  return true;
}

void LooseTreeContainer::serialize(kv::Archive& ar) {
  archive::baseClass<SpatialContainer>(ar, *this);
  const bool loading = ar.IsLoading();
  uint32_t stored = static_cast<uint32_t>(m_cells.size());
  if (!loading) {
    archive::value(ar, stored);
    for (rQuadTreeNode& cell : m_cells) archive::identified(ar, cell);
  } else {
    dropCells();
    if (archive::loadCount(ar, stored, kv::Chunk::TypeValueClass, "LooseTreeContainer::serialize: tree cells")) {
      if (stored > maxCells()) {
        ar.MarkFailed(octree() ? "QuadTreeContainer::serialize" : "QTreeContainer::serialize",
                      "more cells than the tree cap");
      } else {
        // Sized once: cells are identified by their addresses, which must not move.
        m_cells.resize(stored);
        for (rQuadTreeNode& cell : m_cells) archive::identified(ar, cell);
      }
    }
  }
  archive::value(ar, m_cellCount);
  archive::value(ar, m_levels);
  archive::value(ar, m_size);
  archive::embedded(ar, m_min);
  archive::embedded(ar, m_max);
  archive::value(ar, m_cellSize);
  if (!loading) return;
  if (ar.Failed() || !relinkLoaded(ar)) {
    dropCells();
    return;
  }
  // The saved counts stay as they were; the boxes the cull tests follow the checked links.
  if (m_cellCount > 0) m_cells[0].refreshContents();
}

}  // namespace crv
