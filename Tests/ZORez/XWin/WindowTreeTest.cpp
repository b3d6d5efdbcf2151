// The window tree: names, child order, hit testing, focus, the frame walk, tab stops, destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include "tests/ZORez/XWin/GuiFixture.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/kvEffect.h"

namespace {

using kv::XWin;
using test::TestWin;

// Builds small trees of windows under the fixture's root and compares the order, hits, focus and
// calls that come out of them. TestWin windows append "name.method" to the shared `log`, so the
// order in which the tree calls its windows can be checked as a list of strings, and a test that
// looks at one frame alone clears the log before it. The order of the list itself is read back
// through ChildNames, first child first. Flags are changed with ModifyFlags, which takes the flags
// to set first and those to clear second.
class WindowTreeTest : public test::GuiFixture {
 protected:
  std::vector<std::u16string> ChildNames(const XWin& parent) const {
    std::vector<std::u16string> names;
    for (const XWin* child : parent.GetChildren()) names.push_back(child->GetWindowName());
    return names;
  }
};

TEST_F(WindowTreeTest, WindowsAreNamedByIdAndRegisteredUnderTheirFullName) {
  // The id is padded to four digits, so a root with the id 7 would be registered as
  // "0007.XWinMain"; a child puts a dot and its own name after its parent's full name.
  EXPECT_EQ(root->GetEventerName(), kv::kvString::Format(u"%04d.XWinMain", root->GetId()));
  XWin* menu = Win(u"MainMenu", {0, 0, 10, 10});
  EXPECT_EQ(menu->GetEventerName(), root->GetEventerName() + u".MainMenu");
  auto* unnamed = new XWin(menu);
  EXPECT_EQ(unnamed->GetWindowName(), kv::kvString::Format(u"XWin%04d", unnamed->GetId()));
  // Without a parent the window's own id is the prefix: an unnamed one with the id 12 would be
  // "0012.XWin0012".
  auto* lone = new XWin();
  EXPECT_EQ(lone->GetEventerName(), kv::kvString::Format(u"%04d.", lone->GetId()) + lone->GetWindowName());
  // The id is copied out before Destroy, as the pointer may not be used after it.
  const int32_t id = lone->GetId();
  lone->Destroy();
  EXPECT_EQ(XWin::FindById(id), nullptr);
  auto* next = new XWin();
  EXPECT_GT(next->GetId(), id) << "ids are never reused";
  next->Destroy();
}

TEST_F(WindowTreeTest, ATopmostChildStaysLastAsOthersAreAdded) {
  auto* top = new XWin(nullptr, u"top");
  top->ModifyFlags(XWin::kTopmost, 0);
  root->AddChild(top);
  Win(u"a", {});
  Win(u"b", {});
  // False links at the front of the list, where the topmost flag plays no part; AddChild would
  // have put the window just before "top".
  root->InsertChild(new XWin(nullptr, u"front"), false);
  EXPECT_EQ(ChildNames(*root), (std::vector<std::u16string>{u"front", u"a", u"b", u"top"}));
}

// A raised child (a menu over a battle's windows) stays over ordinary siblings added after it and
// under topmost ones, however they come; it is drawn and hit in that order.
TEST_F(WindowTreeTest, ARaisedChildStaysOverLaterOrdinaryChildrenAndUnderTopmostOnes) {
  // The children come in the order top, a, menu, title, raised, box, b and end in three runs:
  // ordinary, raised, topmost. Within a run the order of adding holds, which is why "menu" stays
  // before "raised" and "top" before "box".
  TestWin* top = Win(u"top", {0, 0, 10, 10});
  top->ModifyFlags(XWin::kTopmost, 0);
  Win(u"a", {0, 0, 10, 10});
  // Raised once linked, as a screen built under its parent is.
  TestWin* menu = Win(u"menu", {0, 0, 10, 10});
  // The flag is set on a child already in the list, so "title" and "b", added later, must still
  // find the start of the raised run and go in before it.
  menu->ModifyFlags(XWin::kRaised, 0);
  TestWin* title = Win(u"title", {0, 0, 10, 10});
  auto* second = new TestWin(nullptr, u"raised", {20, 0, 30, 10}, &log);
  second->ModifyFlags(XWin::kRaised, 0);
  root->AddChild(second);
  auto* box = new TestWin(nullptr, u"box", {20, 0, 30, 10}, &log);
  box->ModifyFlags(XWin::kTopmost, 0);
  root->AddChild(box);
  Win(u"b", {0, 0, 10, 10});
  EXPECT_EQ(ChildNames(*root),
            (std::vector<std::u16string>{u"a", u"title", u"b", u"menu", u"raised", u"top", u"box"}));
  // Five windows cover (5, 5), and the hit goes to the one latest in the list. "raised" and "box"
  // lie at x 20 to 30, out of the way.
  EXPECT_EQ(root->HitTest({5, 5}), top);
  top->Destroy();
  EXPECT_EQ(root->HitTest({5, 5}), menu) << "over the ordinary windows made after it";
  EXPECT_EQ(root->HitTest({25, 5}), box);
  // Linked again at the end, an ordinary window still goes under the raised run.
  root->RemoveChild(title);
  // RemoveChild only unlinks, so the same window can be added again. It now goes behind "b", the
  // last ordinary child, and not back to its old place.
  root->AddChild(title);
  log.clear();
  root->onDraw();
  EXPECT_EQ(log, (std::vector<std::string>{"a.onDraw", "b.onDraw", "title.onDraw", "menu.onDraw", "raised.onDraw",
                                           "box.onDraw"}));
}

TEST_F(WindowTreeTest, ARectangleGivenWithAParentIsRelativeAndMovesWithIt) {
  XWin* panel = Win(u"panel", {100, 50, 300, 250});
  XWin* button = Win(u"button", {10, 20, 60, 40}, panel);
  // The given rectangle becomes a screen one by adding the parent's corner: 100 + 10 = 110 and 50
  // + 20 = 70.
  EXPECT_EQ(button->GetRect().left, 110);
  EXPECT_EQ(button->GetRect().top, 70);
  // The panel moves by (-100, -50) and its child by the same: left 110 - 100 = 10, bottom 90 - 50
  // = 40.
  panel->MoveTo(0, 0);
  EXPECT_EQ(button->GetRect().left, 10);
  EXPECT_EQ(button->GetRect().bottom, 40);
}

TEST_F(WindowTreeTest, HitTestingFindsChildrenOutsideTheirParentAndSkipsTransparentAndDisabledWindows) {
  XWin* panel = Win(u"panel", {0, 0, 100, 100});
  XWin* outside = Win(u"outside", {150, 0, 200, 50}, panel);
  // The point is outside the panel but in its child, so the search may not drop a subtree because
  // the parent's own rectangle misses the point.
  EXPECT_EQ(root->HitTest({160, 10}), outside);
  EXPECT_EQ(root->HitTest({120, 10}), nullptr) << "between them: neither";
  EXPECT_EQ(root->HitTest({50, 50}), panel);

  // Transparent takes just the window itself out of hit testing, while disabled or invisible takes
  // out its whole subtree; the same point (160, 10) tells them apart.
  panel->ModifyFlags(XWin::kTransparent, 0);
  EXPECT_EQ(root->HitTest({50, 50}), nullptr) << "a transparent window without a child there";
  EXPECT_EQ(root->HitTest({160, 10}), outside);
  panel->ModifyFlags(XWin::kDisabled, XWin::kTransparent);
  EXPECT_EQ(root->HitTest({160, 10}), nullptr) << "a disabled window hides its children";
  // Both flags are cleared together, so that the miss below comes from the window being invisible
  // and no longer from its being disabled.
  panel->ModifyFlags(0, XWin::kDisabled | XWin::kVisible);
  EXPECT_EQ(root->HitTest({160, 10}), nullptr);
}

TEST_F(WindowTreeTest, RemovingTheActiveChildActivatesTheNextFocusableOne) {
  XWin* first = Win(u"first", {});
  XWin* second = Win(u"second", {});
  // The tab stop makes these windows able to take the focus; their empty rectangles do not matter
  // for it.
  first->ModifyFlags(XWin::kTabStop, 0);
  second->ModifyFlags(XWin::kTabStop, 0);
  first->SetFocus();
  ASSERT_EQ(root->GetFocusWindow(), first);
  first->Destroy();
  EXPECT_EQ(root->GetFocusWindow(), second);
  EXPECT_TRUE(second->HasFlag(XWin::kActive));
}

TEST_F(WindowTreeTest, FocusOnAWindowThatCannotTakeItGoesToTheParentsBestChild) {
  XWin* panel = Win(u"panel", {});
  XWin* hidden = Win(u"hidden", {}, panel);
  XWin* edit = Win(u"edit", {}, panel);
  // The window keeps its tab stop and loses only its visibility, so that alone makes it refuse the
  // focus. The search then turns to the panel's other children and finds "edit".
  hidden->ModifyFlags(XWin::kTabStop, XWin::kVisible);
  edit->ModifyFlags(XWin::kTabStop, 0);
  hidden->SetFocus();
  EXPECT_EQ(root->GetFocusWindow(), edit);
  EXPECT_FALSE(hidden->HasFlag(XWin::kActive));
  // Moving the focus deactivates the old chain.
  XWin* other = Win(u"other", {});
  other->ModifyFlags(XWin::kTabStop, 0);
  other->SetFocus();
  EXPECT_EQ(root->GetFocusWindow(), other);
  EXPECT_FALSE(edit->HasFlag(XWin::kActive));
  // "other" is a sibling of the panel, so the old chain is given up from "edit" through the panel;
  // only the root is common to both chains.
  EXPECT_FALSE(panel->HasFlag(XWin::kActive));
  EXPECT_NE(std::find(log.begin(), log.end(), "edit.onDeactivate"), log.end());
}

TEST_F(WindowTreeTest, AChildThatDestroysItselfInRunEndsThatWalk) {
  test::TestWin* a = Win(u"a", {});
  Win(u"b", {});
  // The window is gone when its Run returns, so the root stops there instead of stepping on from
  // it. "b" misses this one frame and runs in the next.
  a->destroyInRun = true;
  root->Run();
  EXPECT_EQ(log, (std::vector<std::string>{"a.Run"}));
  EXPECT_EQ(ChildNames(*root), std::vector<std::u16string>{u"b"});
  log.clear();
  root->Run();
  EXPECT_EQ(log, (std::vector<std::string>{"b.Run"}));
}

// A sprite of a screen's own class: its Run is its own, though its base's is the plain one.
class CountingSprite : public kv::XSprite {
 public:
  using kv::XSprite::XSprite;
  bool Run() override {
    ++runs;
    return kv::XSprite::Run();
  }
  int runs = 0;
};

TEST_F(WindowTreeTest, RunReachesEveryWindowWithWorkOfItsOwnBelowPlainOnesAddedMovedOrDerivedLater) {
  // Windows of these two classes have no work in Run, so the walk may pass a subtree made of them
  // by. What it knows about a subtree must therefore change when a window with work is added,
  // moved or destroyed at any depth below.
  auto* outer = new kv::XWinLua(root, kv::kvString(u"Outer"));
  auto* inner = new kv::XSprite(outer, kv::kvString(u"Inner"));
  auto* first = new test::TestWin(inner, u"first", kv::XRect{}, &log);
  root->Run();
  EXPECT_EQ(log, (std::vector<std::string>{"first.Run"}));
  log.clear();
  first->Destroy();
  root->Run();
  EXPECT_TRUE(log.empty());

  // The new window is two plain levels below the root, so the news of it has to pass through both.
  // The second Run shows that it stays known.
  new test::TestWin(inner, u"later", kv::XRect{}, &log);
  root->Run();
  root->Run();
  EXPECT_EQ(log, (std::vector<std::string>{"later.Run", "later.Run"})) << "added after the walks passed the subtree by";
  log.clear();
  // Moved, with its plain parent, below another plain window.
  outer->RemoveChild(inner);
  auto* other = new kv::XWinLua(root, kv::kvString(u"Other"));
  // "later" moves along inside "inner": the new parent, plain and so far empty, must now be walked
  // for its sake.
  other->AddChild(inner);
  root->Run();
  EXPECT_EQ(log, (std::vector<std::string>{"later.Run"}));
  log.clear();
  // "outer" has nothing below it by now; destroying "other" takes "inner" and "later" with it.
  outer->Destroy();
  other->Destroy();
  root->Run();
  EXPECT_TRUE(log.empty());

  // A class derived from a plain one counts as having work once it overrides Run, and its plain
  // holder must be walked for it.
  auto* sprite = new CountingSprite(new kv::XWinLua(root, kv::kvString(u"Holder")), kv::kvString(u"Own"));
  root->Run();
  root->Run();
  EXPECT_EQ(sprite->runs, 2);
}

// A window whose first draw runs a change of the tree.
class MeddlingWin : public test::TestWin {
 public:
  using test::TestWin::TestWin;
  // The callback is moved out of the member before it is called. So it runs once, and it may
  // destroy this very window without destroying the function being executed. Nothing may touch the
  // window after the call.
  void onDraw() override {
    test::TestWin::onDraw();
    if (meddle) std::exchange(meddle, nullptr)();
  }
  std::function<void()> meddle;
};

// The frame's walk reads the children from an array kept beside the list: a draw that links or
// unlinks siblings must leave the walk as the list's would, every child drawn at most once.
TEST_F(WindowTreeTest, ADrawThatLinksAndUnlinksSiblingsLeavesTheWalkInListOrder) {
  TestWin* top = Win(u"Top", {0, 0, 5, 5});
  top->ModifyFlags(XWin::kTopmost, 0);
  Win(u"A", {0, 0, 5, 5});
  auto* meddler = new MeddlingWin(root, u"M", {0, 0, 5, 5}, &log);
  TestWin* doomed = Win(u"C", {0, 0, 5, 5});
  Win(u"D", {0, 0, 5, 5});
  ASSERT_EQ(ChildNames(*root), (std::vector<std::u16string>{u"A", u"M", u"C", u"D", u"Top"}));
  TestWin* front = nullptr;
  // Run in the middle of the root's walk, this makes the three changes that matter: a window
  // linked before the current one, the next one in line destroyed, and one linked further on. "E"
  // goes in before "Top", which is topmost, and so is still reached in this frame.
  meddler->meddle = [&] {
    front = new TestWin(nullptr, u"N", {0, 0, 5, 5}, &log);
    root->InsertChild(front, false);
    doomed->Destroy();
    Win(u"E", {0, 0, 5, 5});
  };
  root->onDraw();
  EXPECT_EQ(log, (std::vector<std::string>{"A.onDraw", "M.onDraw", "D.onDraw", "E.onDraw", "Top.onDraw"}))
      << "the window linked before the drawn one waits for the next frame, the removed one is not drawn";
  ASSERT_EQ(ChildNames(*root), (std::vector<std::u16string>{u"N", u"A", u"M", u"D", u"E", u"Top"}));
  log.clear();
  root->onDraw();
  EXPECT_EQ(log, (std::vector<std::string>{"N.onDraw", "A.onDraw", "M.onDraw", "D.onDraw", "E.onDraw",
                                           "Top.onDraw"}));
  log.clear();
  // The callback was used up by the first draw, so a new one is set. "D", "E" and "Top" are still
  // linked but are left out of this frame, just as in the walk of Run.
  meddler->meddle = [&] { meddler->Destroy(); };
  root->onDraw();
  EXPECT_EQ(log, (std::vector<std::string>{"N.onDraw", "A.onDraw", "M.onDraw"}))
      << "a window that unlinks itself while it draws ends its parent's walk for the frame";
}

TEST_F(WindowTreeTest, TabStopsMoveOnlyWithTwoStopsAndTheFocusAmongThemAndWrap) {
  XWin* form = Win(u"form", {});
  XWin* one = Win(u"one", {}, form);
  one->ModifyFlags(XWin::kTabStop, 0);
  one->SetFocus();
  XWin::FocusNextTabStop(form);
  EXPECT_EQ(root->GetFocusWindow(), one) << "one stop";
  // The second stop sits a level deeper, in a group that is no stop itself: stops are collected
  // through the whole subtree, in the order of the tree.
  XWin* group = Win(u"group", {}, form);
  XWin* two = Win(u"two", {}, group);
  two->ModifyFlags(XWin::kTabStop, 0);
  std::vector<XWin*> stops;
  XWin::CollectTabStops(form, stops);
  EXPECT_EQ(stops, (std::vector<XWin*>{one, two}));
  XWin::FocusNextTabStop(form);
  EXPECT_EQ(root->GetFocusWindow(), two);
  XWin::FocusNextTabStop(form);
  EXPECT_EQ(root->GetFocusWindow(), one) << "from the last to the first";
  XWin::FocusPrevTabStop(form);
  EXPECT_EQ(root->GetFocusWindow(), two);
  XWin* outside = Win(u"outside", {});
  outside->ModifyFlags(XWin::kTabStop, 0);
  // This window is a stop but not one of the form's, so there is no place to step on from and the
  // focus stays.
  outside->SetFocus();
  XWin::FocusNextTabStop(form);
  EXPECT_EQ(root->GetFocusWindow(), outside) << "the focus outside the subtree";
}

TEST_F(WindowTreeTest, DestroyingAWindowDestroysItsSubtreeAndDeletingOneLeavesItsChildren) {
  XWin* panel = Win(u"panel", {});
  XWin* child = Win(u"child", {}, panel);
  XWin* grandchild = Win(u"grandchild", {}, child);
  // The capture is put on the deepest window, so it has to be let go when that window is destroyed
  // through its ancestor, or it would point to a dead window.
  XWin::CaptureMouse(grandchild);
  const int32_t ids[] = {panel->GetId(), child->GetId(), grandchild->GetId()};
  panel->Destroy();
  for (int32_t id : ids) EXPECT_EQ(XWin::FindById(id), nullptr);
  EXPECT_EQ(XWin::GetCaptureWindow(), nullptr);
  EXPECT_TRUE(root->GetChildren().empty());

  XWin* doomed = Win(u"doomed", {});
  XWin* survivor = Win(u"survivor", {}, doomed);
  // A plain delete, unlike Destroy, unlinks the window on both sides and leaves the child alive
  // without a parent. The test then has to destroy the child itself.
  delete doomed;
  EXPECT_TRUE(root->GetChildren().empty()) << "the parent forgets a deleted window";
  EXPECT_EQ(survivor->GetParent(), nullptr);
  survivor->Destroy();
}

TEST_F(WindowTreeTest, AChildsEffectCoversExactlyItsSubtreeWhileItDraws) {
  struct Probe : XWin {
    using XWin::XWin;
    // The count is taken before the children draw. The stack of active effects is common to all
    // windows, so a sibling drawn later would see an effect that was not popped.
    void onDraw() override {
      seen.push_back(kv::kvEffect::ActiveCount());
      XWin::onDraw();
    }
    std::vector<size_t> seen;
  };
  auto* withEffect = new Probe(root, u"fx");
  auto* inside = new Probe(withEffect, u"inside");
  auto* after = new Probe(root, u"after");
  auto* effect = new kv::kvEffect();
  effect->Start();  // only a running effect is pushed
  withEffect->SetEffect(effect);
  root->onDraw();
  EXPECT_EQ(withEffect->seen, std::vector<size_t>{1});
  EXPECT_EQ(inside->seen, std::vector<size_t>{1});
  EXPECT_EQ(after->seen, std::vector<size_t>{0});
  EXPECT_EQ(kv::kvEffect::ActiveCount(), 0u);
  withEffect->SetEffect(nullptr);
  EXPECT_FALSE(withEffect->HasFlag(XWin::kHasEffect));
}

// Windows are the main thread's alone (a window made elsewhere ends a checked build: the
// content bounds' death test); other threads may still find one by id while it is built and goes.
TEST_F(WindowTreeTest, AnotherThreadFindsWindowsByIdWhileTheMainThreadBuildsAndDestroysThem) {
  std::atomic<bool> done{false};
  std::atomic<int32_t> lastMade{0};
  std::atomic<int32_t> found{0};
  std::thread looker([&] {
    while (!done.load()) {
      // The pointer is only compared with null. The main thread may destroy the window at any
      // moment, so this thread must not read through it.
      if (XWin::FindById(lastMade.load()) != nullptr) ++found;
    }
  });
  std::vector<int32_t> ids;
  for (size_t i = 0; i < 200; ++i) {
    auto* hud = new XWin(nullptr, u"hud");
    new XWin(hud, u"child");
    ids.push_back(hud->GetId());
    // The id is published while the window is still without a parent, so lookups fall into the
    // linking and destroying that follow.
    lastMade = hud->GetId();
    root->AddChild(hud);
    // Every second window goes, from i = 0 to 198, each with its child: 100 of the 200 are left
    // under the root.
    if (i % 2 == 0) hud->Destroy();
  }
  // The flag must be set before the join, as the other thread loops until it sees it.
  done = true;
  looker.join();
  // Sorting brings equal ids side by side, where adjacent_find would see them.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "every id once";
  EXPECT_EQ(root->GetChildren().size(), 100u);
}

}  // namespace
