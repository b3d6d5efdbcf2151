// The cells of a loose tree in an archive: a load replaces however many cells the tree held with
// exactly the stored ones, and every link between cells (to cells stored later too) points into
// the tree's own cell vector.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/SpatialContainers.h"
#include "tests/engine/Archive/EngineArchivePass.h"

namespace {

bool Inside(const crv::rQuadTreeNode* cell, const std::vector<crv::rQuadTreeNode>& cells) {
  const std::less<const crv::rQuadTreeNode*> less;
  return cell != nullptr && !less(cell, cells.data()) && less(cell, cells.data() + cells.size());
}

TEST(QuadTreeCellsArchive, FewerStoredCellsReplaceMoreAndEveryLinkPointsIntoTheSameVector) {
  crv::QuadTreeContainer small;
  small.build({0.0f, 0.0f, 0.0f}, {1024.0f, 1024.0f, 1024.0f}, 100.0f);
  crv::QuadTreeContainer large;
  large.build({0.0f, 0.0f, 0.0f}, {1024.0f, 1024.0f, 1024.0f}, 40.0f);
  ASSERT_GT(small.cells().size(), 1u);
  ASSERT_GT(large.cells().size(), small.cells().size());
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { small.serialize(ar); });

  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { large.serialize(ar); }));
  const std::vector<crv::rQuadTreeNode>& cells = large.cells();
  ASSERT_EQ(cells.size(), small.cells().size());
  EXPECT_EQ(large.levels(), small.levels());
  ASSERT_FALSE(cells[0].children.empty());
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cells[i].children.size(), small.cells()[i].children.size());
    for (const auto& child : cells[i].children) {
      EXPECT_TRUE(Inside(child, cells)) << "a link to a later cell points into the loaded vector";
      EXPECT_EQ(child->parent, &cells[i]);
    }
  }
}

// The saved form of a tree's cells: the cell vector is an embedded value holding its count, and
// each of a cell's links to its children is an embedded value of its own holding the reference.
TEST(QuadTreeCellsArchive, TheCellVectorAndEachChildLinkAreValuesOfTheirOwn) {
  using test::Bytes;
  crv::QTreeContainer tree;
  tree.build({0.0f, 0.0f, 0.0f}, {200.0f, 200.0f, 200.0f}, 50.0f);
  const std::vector<crv::rQuadTreeNode>& cells = tree.cells();
  ASSERT_EQ(cells.size(), 5u) << "a root and its four children";
  size_t links = 0;
  for (const crv::rQuadTreeNode& cell : cells) links += cell.children.size();
  ASSERT_EQ(links, 4u);
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { tree.serialize(ar); });
  // A value node whose first item is a reference: one per link.
  size_t wrapped = 0;
  for (size_t i = 0; i + 8 <= bytes.size(); ++i) {
    if (bytes[i] == Bytes::kValue && bytes[i + 4] == Bytes::kReference && bytes[i + 5] == 1) ++wrapped;
  }
  EXPECT_EQ(wrapped, links);
  // A value node whose first item is the cell count.
  size_t counted = 0;
  for (size_t i = 0; i + 12 <= bytes.size(); ++i) {
    uint32_t count = 0;
    std::memcpy(&count, &bytes[i + 8], 4);
    if (bytes[i] == Bytes::kValue && bytes[i + 4] == Bytes::kInt && bytes[i + 5] == 1 && bytes[i + 6] == 4 &&
        count == cells.size())
      ++counted;
  }
  EXPECT_EQ(counted, 1u);
}

}  // namespace
