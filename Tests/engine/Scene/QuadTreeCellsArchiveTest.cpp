// The cells of a loose tree in an archive: a load replaces however many cells the tree held with
// exactly the stored ones, and every link between cells (to cells stored later too) points into
// the tree's own cell vector.
#include <gtest/gtest.h>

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

}  // namespace
