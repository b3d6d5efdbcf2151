/*
 * Drives a data manager, created anew by the fixture for each test, through node ids, loader
 * registration, saving, root loading and the data lock. The save test registers a loader that
 * merely notes which node it was handed, so the choice of loader and node can be checked without
 * writing output. Root files come from the fixture's in-memory map.
 */
#include <gtest/gtest.h>

#include <thread>

#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "tests/ZORez/Data/DataFixture.h"
#include "tests/Support/LogCapture.h"

namespace {

using kv::kvDMNode;

// A loader that records what it is asked to save.
class RecordingLoader : public kv::kvDMNodeLoader {
 public:
  explicit RecordingLoader(kvDMNode** saved) : m_saved(saved) {}
  bool Load(kvDMNode&) override { return true; }
  bool Save(kvDMNode& node) override {
    *m_saved = &node;
    return true;
  }

 private:
  // Borrowed from the test and written only by Save, so it has to be valid whenever a save runs.
  kvDMNode** m_saved;
};

using DataManager = test::DataManagerTest;

TEST_F(DataManager, HandsOutNodeIdsFromOneAndKeepsThemPerNode) {
  kvDMNode a(u"a");
  kvDMNode b(u"b");
  // The first id is only required to be at least 1; the next one is measured from it. Asking again
  // for the same node must not use up an id.
  const int32_t first = Manager().AssignNodeId(&a);
  EXPECT_GE(first, 1);
  EXPECT_EQ(Manager().AssignNodeId(&a), first);
  EXPECT_EQ(Manager().AssignNodeId(&b), first + 1);
  EXPECT_EQ(a.GetNodeId(), first);
  // The id is also kept on the node as decimal text, which is where GetNodeId can read it back.
  EXPECT_EQ(*a.GetAttribute(u"node_id"), kv::kvString(std::to_string(first).c_str()));
  EXPECT_EQ(Manager().GetNodeById(first + 1), &b);
  EXPECT_EQ(Manager().AssignNodeId(nullptr), 0);

  b.Clear();  // clearing a node with an id takes it out of the table
  EXPECT_EQ(Manager().GetNodeById(first + 1), nullptr);
}

TEST_F(DataManager, ANodeIdFromTheDataIsReportedWithoutEnteringTheTable) {
  kvDMNode n(u"n");
  n.SetAttribute(u"node_id", u"42");
  EXPECT_EQ(n.GetNodeId(), 42);
  EXPECT_EQ(Manager().GetNodeById(42), nullptr);
  // Reading stops at the first character that is not a digit: 7x gives 7, and x gives 0, the same
  // number AssignNodeId returns for null.
  n.SetAttribute(u"node_id", u"7x");
  EXPECT_EQ(n.GetNodeId(), 7);
  n.SetAttribute(u"node_id", u"x");
  EXPECT_EQ(n.GetNodeId(), 0);
}

TEST_F(DataManager, KeepsTheFirstLoaderOfAName) {
  kvDMNode* saved = nullptr;
  auto* second = new RecordingLoader(&saved);
  EXPECT_FALSE(Manager().RegisterLoader(u"XML", second));
  delete second;  // not adopted
  EXPECT_NE(Manager().GetLoader(u"XML"), nullptr);
  // Loader names are matched with their case.
  EXPECT_EQ(Manager().GetLoader(u"xml"), nullptr);
  EXPECT_TRUE(Manager().RegisterLoader(u"REC", new RecordingLoader(&saved)));
  EXPECT_TRUE(Manager().Shutdown());
  EXPECT_EQ(Manager().GetLoader(u"XML"), nullptr);
}

TEST_F(DataManager, SavesASubtreeWithTheLoaderNamedNearestAboveIt) {
  kvDMNode* saved = nullptr;
  ASSERT_TRUE(Manager().RegisterLoader(u"REC", new RecordingLoader(&saved)));
  kvDMNode root(u"root");
  root.SetAttribute(u"loader", u"XML");
  root.SetValueByPath(u"units/unit/weapon", Variant::fromInt(1));
  kvDMNode* units = root.GetChild(u"units");
  units->SetAttribute(u"loader", u"REC");
  // The search climbs from weapon past unit, which names no loader, and stops at units before
  // reaching the root's XML. The loader then gets units itself, not the node that was passed in.
  EXPECT_TRUE(Manager().SaveNode(root.GetChildByPath(u"units/unit/weapon")));
  EXPECT_EQ(saved, units);

  kvDMNode loose(u"loose");
  // Without a loader name on the way up, or with one that is not registered, the save fails.
  EXPECT_FALSE(Manager().SaveNode(&loose));
  loose.SetAttribute(u"loader", u"NONE");
  EXPECT_FALSE(Manager().SaveNode(&loose));
}

TEST_F(DataManager, AFailedLoadRootLeavesNoRoot) {
  Files()["game/main.xml"] = "<root><a>1</a></root>";
  ASSERT_TRUE(Manager().LoadRoot(u"game/main.xml"));
  ASSERT_NE(Manager().GetNode(u"a"), nullptr);
  EXPECT_EQ(Manager().GetRoot()->GetName(), u"root");

  test::LogCapture log;
  // The earlier root is dropped even though the new file cannot be read, so lookups find nothing
  // rather than stale nodes.
  EXPECT_FALSE(Manager().LoadRoot(u"game/missing.xml"));
  EXPECT_EQ(Manager().GetRoot(), nullptr);
  EXPECT_EQ(Manager().GetNode(u"a"), nullptr);
  kv::kvDMNodeCollection found;
  Manager().FindNodes(u"//a", found);
  EXPECT_EQ(found.Count(), 0u);
}

TEST_F(DataManager, TheDataLockIsRecursiveAndExcludesOtherThreads) {
  auto tryFromOtherThread = [&] {
    bool locked = false;
    std::thread other([&] {
      // The attempt has to come from another thread, since the lock would simply be granted again
      // to its holder. Joining before the result is read keeps the two threads from racing on it.
      locked = Manager().TryLockData();
      if (locked) Manager().UnlockData();
    });
    other.join();
    return locked;
  };
  {
    kv::kvDataManager::DataLockGuard outer(Manager());
    kv::kvDataManager::DataLockGuard inner(Manager());  // the same thread enters again
    EXPECT_FALSE(tryFromOtherThread());
  }
  EXPECT_TRUE(tryFromOtherThread());
}

}  // namespace
