// The logic entry tree: names, start, ticks and destruction.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "zorez/Events/kvEventManager.h"
#include "app/Process/hrxLogicEntry.h"
#include "tests/app/Process/PublishedEventManager.h"

namespace {

using Names = std::vector<std::string>;

// An entry that writes what happens to it into a shared journal.
class JournalEntry : public hrxLogicEntry {
 public:
  // The journal is kept by reference and written to even from the destructor, so it has to outlive
  // every entry made with it.
  JournalEntry(hrxLogicEntry* parent, const std::string& name, Names& journal)
      : hrxLogicEntry(parent, kv::kvString::FromUtf8(name)), m_journal(journal), m_label(name) {}

  // Start() hands this result on: a test sets initResult to false between construction and Start()
  // to make the start fail after registration.
  bool onInitInstance() override {
    m_journal.push_back("init " + m_label);
    return initResult;
  }
  // The line is written before the base Tick passes the tick on to the children, so a parent's
  // line stands ahead of its children's in the journal.
  void Tick() override {
    m_journal.push_back("tick " + m_label);
    if (destroyOnTick) {
      Destroy();  // nothing of this entry may be touched after this
      return;
    }
    auto action = std::move(onTick);  // once
    if (action) action();
    hrxLogicEntry::Tick();
  }

  bool initResult = true;
  bool destroyOnTick = false;
  std::function<void()> onTick;

 protected:
  // Protected, so tests end an entry through Destroy(). This body runs ahead of the base
  // destructor, so children only journal before their parent if they are gone before the parent's
  // own deletion begins.
  ~JournalEntry() override { m_journal.push_back("delete " + m_label); }

 private:
  Names& m_journal;
  std::string m_label;
};

class LogicEntryTest : public testing::Test {
 protected:
  void SetUp() override {
    queue = events.CreateQueue();
    root = new hrxLogicEntryMain(queue);
  }
  // The root goes while the journal and the event manager, both members of the fixture, still
  // exist: entries left under it write their delete lines here.
  void TearDown() override {
    if (root) root->Destroy();
  }

  PublishedEventManager events;
  int32_t queue = -1;
  hrxLogicEntryMain* root = nullptr;
  Names journal;
};

TEST_F(LogicEntryTest, UnnamedEntriesAreNamedAfterTheirConsecutiveIds) {
  hrxLogicEntry* a = new hrxLogicEntry(root, u"");
  hrxLogicEntry* b = new hrxLogicEntry(root, u"");
  // Holds only because no other entry is made between the two.
  EXPECT_EQ(b->GetEntryId(), a->GetEntryId() + 1);
  EXPECT_EQ(a->GetName(), kv::kvString::Format(u"hrxLogicEntry%03d", a->GetEntryId()));
  EXPECT_EQ(b->GetName(), kv::kvString::Format(u"hrxLogicEntry%03d", b->GetEntryId()));
  // The width of 3 is a minimum: 4 is padded to 004, while 1234 keeps all its digits.
  EXPECT_EQ(kv::kvString::Format(u"%s%03d", u"hrxLogicEntry", 4), u"hrxLogicEntry004");
  EXPECT_EQ(kv::kvString::Format(u"%s%03d", u"hrxLogicEntry", 1234), u"hrxLogicEntry1234");
  EXPECT_EQ(a->GetClassName(), u"hrxLogicEntry");
}

TEST_F(LogicEntryTest, StartRegistersUnderTheDottedPathAndRunsOnInitInstance) {
  auto* menu = new JournalEntry(root, "LeMainMenu", journal);
  auto* dialog = new JournalEntry(menu, "Dialog", journal);
  EXPECT_EQ(dialog->GetFullName(), root->GetName() + u".LeMainMenu.Dialog");
  EXPECT_FALSE(menu->IsRegistered());
  EXPECT_TRUE(menu->Start());
  EXPECT_EQ(events.GetEventerName(menu->GetEventerId()), root->GetName() + u".LeMainMenu");
  // One line only: starting the menu does not start the dialog below it.
  EXPECT_EQ(journal, Names{"init LeMainMenu"});

  dialog->initResult = false;
  EXPECT_FALSE(dialog->Start());  // registered, but its initialisation failed
  EXPECT_TRUE(dialog->IsRegistered());
}

// A plain TEST, because the fixture would bring an event manager with it and registration would
// succeed.
TEST(LogicEntryWithoutEvents, AnEntryThatCannotRegisterFailsStartButIsStillTicked) {
  ASSERT_EQ(kv::kvEventManager::Instance(), nullptr);
  Names journal;
  auto* top = new JournalEntry(nullptr, "top", journal);
  auto* child = new JournalEntry(top, "child", journal);
  EXPECT_FALSE(child->Start());
  EXPECT_TRUE(journal.empty());  // onInitInstance was not called
  top->Tick();
  top->Tick();  // registration is tried again at every tick
  EXPECT_EQ(journal, (Names{"tick top", "tick child", "tick top", "tick child"}));
  EXPECT_EQ(child->GetEventQueue(), -1);  // no logic root, no queue
  top->Destroy();
}

TEST_F(LogicEntryTest, TickStartsNewChildrenLateAndTicksThemInOrder) {
  auto* a = new JournalEntry(root, "a", journal);
  new JournalEntry(root, "b", journal);
  // Added to the root's children while the root is going through them: the pass has to notice the
  // longer list to reach "late" in the same tick.
  a->onTick = [&] { new JournalEntry(root, "late", journal); };  // behind the current child
  root->Tick();
  EXPECT_EQ(journal, (Names{"init a", "tick a", "init b", "tick b", "init late", "tick late"}));
  journal.clear();
  root->Tick();
  // No init lines now, as each entry is started once, and no second "late", as the action of "a"
  // was used up.
  EXPECT_EQ(journal, (Names{"tick a", "tick b", "tick late"}));
}

TEST_F(LogicEntryTest, AChildThatDestroysItselfEndsThePassAndNoSiblingIsTickedTwice) {
  new JournalEntry(root, "a", journal);
  auto* b = new JournalEntry(root, "b", journal);
  new JournalEntry(root, "c", journal);
  b->destroyOnTick = true;
  root->Tick();
  // With "b" gone the pass stops, so "c" is neither started nor ticked until the next one, which
  // begins at "a" again.
  EXPECT_EQ(journal, (Names{"init a", "tick a", "init b", "tick b", "delete b"}));
  EXPECT_TRUE(root->GetFlags() & hrxLogicEntry::kChildRemoved);
  journal.clear();
  root->Tick();
  EXPECT_EQ(journal, (Names{"tick a", "init c", "tick c"}));
}

TEST_F(LogicEntryTest, DestroyTakesTheChildrenLastFirstEachSubtreeFirstAndDetachesTheEntry) {
  auto* parent = new JournalEntry(root, "parent", journal);
  new JournalEntry(parent, "a", journal);
  auto* b = new JournalEntry(parent, "b", journal);
  new JournalEntry(b, "b1", journal);
  new JournalEntry(b, "b2", journal);
  new JournalEntry(parent, "c", journal);
  ASSERT_TRUE(parent->Start());
  const int32_t eventerId = parent->GetEventerId();
  journal.clear();
  parent->Destroy();
  // From the back: "c" first, then "b" with its own children "b2" and "b1" ahead of it, then "a",
  // and the parent last.
  EXPECT_EQ(journal, (Names{"delete c", "delete b2", "delete b1", "delete b", "delete a",
                            "delete parent"}));
  EXPECT_TRUE(root->GetChildren().empty());
  kv::kvEventManager::EventerInfo info;
  ASSERT_TRUE(events.GetEventerInfo(eventerId, info));
  EXPECT_EQ(info.object, nullptr);  // the id was given back
}

TEST_F(LogicEntryTest, AnEntryDeletedDirectlyStillLeavesItsParentAndTakesItsChildren) {
  class Plain : public hrxLogicEntry {
   public:
    using hrxLogicEntry::hrxLogicEntry;
    // Public here, so that the test can use delete and bypass Destroy(). The base destructor then
    // has to do the detaching, or the root would keep a dangling child for TearDown to run into.
    ~Plain() override = default;
  };
  auto* plain = new Plain(root, u"Plain");
  new JournalEntry(plain, "child", journal);
  delete plain;
  EXPECT_TRUE(root->GetChildren().empty());
  EXPECT_EQ(journal, Names{"delete child"});
}

TEST_F(LogicEntryTest, EventsToAnyEntryArriveOnTheRootsQueueWhenItIsProcessed) {
  struct Listening : JournalEntry {
    using JournalEntry::JournalEntry;
    void OnPing() { ++pings; }
    int pings = 0;
  };
  auto* entry = new Listening(root, "listening", journal);
  // Has to come before the event calls below, which use the eventer id that registration gives.
  ASSERT_TRUE(entry->Start());
  EXPECT_EQ(entry->GetEventQueue(), queue);
  EXPECT_EQ(root->GetEventQueue(), queue);
  EXPECT_EQ(hrxLogicEntryMain::GetInstance(), root);
  const int32_t ping = entry->RegisterEvent(u"Ping");
  events.AddListener(ping, entry->GetEventerId(), entry, &Listening::OnPing,
                     entry->GetEventQueue());
  events.PostEvent(ping, entry->GetEventerId(), nullptr, 0);
  // Posting only queues the event; the handler runs inside ProcessQueue.
  EXPECT_EQ(entry->pings, 0);
  events.ProcessQueue(queue);
  EXPECT_EQ(entry->pings, 1);
}

}  // namespace
