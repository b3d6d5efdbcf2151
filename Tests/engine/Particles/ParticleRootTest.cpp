// The particle root's frame: the clamped and skipped steps, delays, gravity, emitters added during
// a frame, expiry with holders, watchers, the distance sort, device loss and Shutdown.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Particles/tPS_Element.h"
#include "platform/D3D9/D3DXSprite.h"
#include "platform/System/MonotonicClock.h"
#include "tests/engine/Particles/ParticleFixture.h"

namespace {

using crv::tPS_Element;

// This is 2 to the power of -23, the gap between 1.0f and the next float. The root adds it to
// every step it takes, so 0.1 becomes about 0.10000012. The exact comparisons below need the same
// sum.
constexpr float kEpsilon = 1.0f / 8388608.0f;

// A plain element moving along x at 1 unit per second, without gravity, living long.
tPS_Element* MovingElement(uint32_t flags = tPS_Element::kNoGravity) {
  // The caller has to hand the element to one of the root's lists, which then deletes it. The
  // gravity factor of 1 has no effect while kNoGravity is set; it counts for callers that pass
  // other flags.
  auto* element = new tPS_Element();
  element->SetVelocity({1.0f, 0.0f, 0.0f});
  element->SetLifetime(100.0f);
  element->SetFlags(flags);
  element->SetGravityFactor(1.0f);
  return element;
}

// Counts its updates; on its first one it adds a counting child to the root.
class Spawner final : public tPS_Element {
 public:
  // Counting comes first, so an update is recorded before the child is added. The base call at the
  // end keeps the normal ageing and movement.
  void FrameMove(float dt, const crvVec3* camera, crv::FrameContext* context) override {
    ++updates;
    if (child == nullptr) {
      child = new Spawner();
      // A child that points to itself fails the null test above. Otherwise its first update would
      // add another spawner, and so on without end.
      child->child = child;  // the child adds nothing
      AddEmitter(child);
    }
    tPS_Element::FrameMove(dt, camera, context);
  }
  int updates = 0;
  Spawner* child = nullptr;
};

// Throws from its update.
class Thrower final : public tPS_Element {
 public:
  void FrameMove(float, const crvVec3*, crv::FrameContext*) override { throw std::runtime_error("broken element"); }
};

// Works on the root's lists directly, so a test can decide exactly which elements a frame meets
// and in what order.
class ParticleRoot : public test::ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    MakeRoot();
  }
  // Puts an element straight into the effect list, as a frame's end does.
  tPS_Element* Place(tPS_Element* element) {
    // Going round the pending list lets the element update in the very next FrameMove. The parent
    // has to be set by hand, since that is otherwise done when a frame takes over its pending
    // elements.
    root->EffectList().Append(element);
    element->SetParent(root.get());
    return element;
  }
};

struct FrameCase {
  const char* name;
  float dt;
  float moved;            // distance an element moves along x
  float framesPerSecond;  // 0: unchanged from the start
};

TEST_F(ParticleRoot, StepsClampSkipAndSkipZeroFrames) {
  const FrameCase cases[] = {
      {"a frame above 4 s is skipped", 5.0f, 0.0f, 0.0f},
      {"a zero frame moves nothing", 0.0f, 0.0f, 1.0f / (0.00005f + kEpsilon)},
      {"a tiny frame steps the floor", 0.00001f, 0.00005f + kEpsilon, 1.0f / (0.00005f + kEpsilon)},
      {"a normal frame steps dt", 0.1f, 0.1f + kEpsilon, 1.0f / (0.1f + kEpsilon)},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new root for each case brings the frame rate back to 0, which is what the skipped frame is
    // expected to leave.
    MakeRoot();
    tPS_Element* element = Place(MovingElement());
    const crvVec3 windBefore = crv::PS_Globals().wind.current;
    crv::PS_SetWind(2.0f, 0.0f, 0.0f);
    root->FrameMove(c.dt, nullptr, nullptr);
    EXPECT_EQ(element->Position().x, c.moved);
    EXPECT_EQ(root->FramesPerSecond(), c.framesPerSecond);
    if (c.dt <= 4.0f) {
      EXPECT_NE(crv::PS_Globals().wind.current.x, windBefore.x) << "the wind moves every frame";
    }
    // The wind is global state that outlives the root, so it is reset before the next case copies
    // its starting value.
    crv::PS_ResetGlobals();
  }
}

// A gust target lies between half and one and a half times the set wind: 1 to 3 for x = 2, and -6
// to -2 for z = -4. The wind approaches it at a constant rate over the period.
TEST_F(ParticleRoot, GustsDrawANewTargetEvery2_2SecondsAndReachIt) {
  crv::PS_SetWind(2.0f, 0.0f, -4.0f);
  const crv::PS_Wind& wind = crv::PS_Globals().wind;
  root->FrameMove(0.1f, nullptr, nullptr);
  // Copied by value, because `wind` refers to the live globals and a later draw overwrites the
  // rate. Rate times period gives the target, as the wind starts from zero.
  const crvVec3 rate = wind.gustRate;
  const crvVec3 target{rate.x * crv::PS_Wind::kGustPeriod, rate.y * crv::PS_Wind::kGustPeriod,
                       rate.z * crv::PS_Wind::kGustPeriod};
  EXPECT_GE(target.x, 1.0f);
  EXPECT_LE(target.x, 3.0f);
  EXPECT_LE(target.z, -2.0f);
  EXPECT_GE(target.z, -6.0f);
  for (int frame = 2; frame <= 21; ++frame) {
    root->FrameMove(0.1f, nullptr, nullptr);
    EXPECT_EQ(wind.gustRate.x, rate.x) << "frame " << frame;
  }
  // This is frame 22, and 22 steps of 0.1 s make up the 2.2 s period. The tolerance below absorbs
  // the rounding of so many additions.
  root->FrameMove(0.1f, nullptr, nullptr);
  EXPECT_NEAR(wind.current.x, target.x, 1e-4f) << "the target is reached when the period ends";
  EXPECT_NEAR(wind.current.z, target.z, 1e-4f);
  // Two frames are run, so the new draw is seen whether rounding puts the end of the period on one
  // side of a frame or the other.
  root->FrameMove(0.1f, nullptr, nullptr);
  root->FrameMove(0.1f, nullptr, nullptr);
  EXPECT_NE(wind.gustRate.x, rate.x) << "a new target after the period";
}

// A delay of 0.3 s meets two frames of 0.2 s. The first uses up 0.2 and moves nothing. The second
// waits out the remaining 0.1 and moves for the other 0.1, but adds its whole 0.2 to the age.
TEST_F(ParticleRoot, ADelayRunningOutMidStepMovesOnlyTheRestButAgesFully) {
  tPS_Element* element = Place(MovingElement());
  element->SetDelay(0.3f);
  root->FrameMove(0.2f, nullptr, nullptr);
  EXPECT_EQ(element->Position().x, 0.0f);
  EXPECT_EQ(element->Age(), 0.0f);
  root->FrameMove(0.2f, nullptr, nullptr);
  const float step = 0.2f + kEpsilon;
  EXPECT_NEAR(element->Position().x, 0.1f, 1e-6f);
  EXPECT_EQ(element->Age(), step);
  EXPECT_EQ(element->Delay(), 0.0f);
}

// The opted-out case has a factor of 2 on purpose, to show that the flag wins over it. The others
// expect -9.8 times factor times step: about -1.96 for 2 and -0.49 for 0.5.
TEST_F(ParticleRoot, GravityPullsUnlessTheElementOptsOut) {
  struct Case {
    uint32_t flags;
    float gravityFactor;
    float velocityY;
  };
  const float step = 0.1f + kEpsilon;
  for (const Case& c : {Case{tPS_Element::kNoGravity, 2.0f, 0.0f}, Case{0, 2.0f, -9.8f * 2.0f * step},
                        Case{0, 0.5f, -9.8f * 0.5f * step}}) {
    SCOPED_TRACE(c.flags);
    tPS_Element* element = Place(MovingElement(c.flags));
    element->SetGravityFactor(c.gravityFactor);
    root->FrameMove(0.1f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(element->Velocity().y, c.velocityY);
    root->EffectList().Clear();
  }
}

TEST_F(ParticleRoot, AnEmitterAddedDuringAFrameUpdatesFromTheNextFrameAtTheEnd) {
  auto* spawner = static_cast<Spawner*>(Place(new Spawner()));
  // Long enough for the spawner to outlive both frames, so that its place in the list, and that of
  // its child behind it, stay put.
  spawner->SetLifetime(100.0f);
  Place(MovingElement());
  root->FrameMove(0.1f, nullptr, nullptr);
  ASSERT_NE(spawner->child, nullptr);
  // Zero updates although the list already holds the child: pending elements are appended after
  // the frame's update pass, so an element cannot be stepped in the frame that created it.
  EXPECT_EQ(spawner->child->updates, 0);
  EXPECT_TRUE(root->PendingList().Empty());
  ASSERT_EQ(root->EffectList().Size(), 3u);
  EXPECT_EQ(root->EffectList().At(2), spawner->child);
  EXPECT_EQ(spawner->child->Parent(), root.get());
  root->FrameMove(0.1f, nullptr, nullptr);
  EXPECT_EQ(spawner->child->updates, 1);
}

TEST_F(ParticleRoot, ExpiryFinishesAnElementUnlessItIsHeldOrKept) {
  struct Case {
    const char* name;
    int32_t holds;
    uint32_t flags;
    bool stays;
  };
  for (const Case& c : {Case{"free", 0, 0, false}, Case{"held", 1, 0, true},
                        Case{"kept", 0, tPS_Element::kKeepOnExpiry, true}}) {
    SCOPED_TRACE(c.name);
    tPS_Element* element = Place(MovingElement(tPS_Element::kNoGravity | c.flags));
    // Shorter than the 0.1 s step, so the first frame already takes the element past its lifetime.
    element->SetLifetime(0.05f);
    element->SetHoldCount(c.holds);
    tPS_Element* watched = element;
    element->SetWatcher(&watched);
    root->FrameMove(0.1f, nullptr, nullptr);
    // The flags must be read before the second frame, because that frame deletes the free element
    // and `element` then dangles. From there on only `watched` tells whether it is alive.
    EXPECT_EQ((element->Flags() & tPS_Element::kExpiredWhileHeld) != 0, c.stays);
    EXPECT_EQ((element->Flags() & tPS_Element::kExpired) != 0, !c.stays);
    root->FrameMove(0.1f, nullptr, nullptr);  // killed and deleted when it was free
    EXPECT_EQ(root->EffectList().Size(), c.stays ? 1u : 0u);
    EXPECT_EQ(watched == nullptr, !c.stays) << "a dying element clears its watcher";
    // Deletes an element that stayed. This has to happen within the loop turn, since the element
    // writes null through the address of the local `watched` when it dies.
    root->EffectList().Clear();
    EXPECT_EQ(watched, nullptr);
  }
}

// The squared distances at the start are 1, 25, 400 and 25. The two ties must keep the order in
// which they were placed, so a sort that is not stable would fail here.
TEST_F(ParticleRoot, TopLevelElementsAreSortedFarthestFirstKeepingTiesInOrder) {
  tPS_Element* near = Place(MovingElement());
  tPS_Element* tieA = Place(MovingElement());
  tPS_Element* far = Place(MovingElement());
  tPS_Element* tieB = Place(MovingElement());
  near->SetPosition(1, 0, 0);
  tieA->SetPosition(0, 5, 0);
  far->SetPosition(0, 0, 20);
  tieB->SetPosition(0, -5, 0);
  const crvVec3 camera{};
  root->FrameMove(0.0f, &camera, nullptr);  // a zero step sorts nothing
  EXPECT_EQ(root->EffectList().At(0), near);
  // The smallest useful step: it triggers the sort but moves everything by only 0.001, too little
  // to change the order. Both ties move alike and remain equal.
  root->FrameMove(0.001f, &camera, nullptr);
  EXPECT_EQ(root->EffectList().At(0), far);
  EXPECT_EQ(root->EffectList().At(1), tieA);
  EXPECT_EQ(root->EffectList().At(2), tieB);
  EXPECT_EQ(root->EffectList().At(3), near);
  // The distance is kept squared, 20 * 20 = 400, without a square root. Code comparing it with a
  // plain range has to square the range first.
  EXPECT_FLOAT_EQ(far->CameraDistance(), 400.0f);
}

// An exception ends the pass of the list it came from, so the element behind the thrower stays at
// 0. The second list is still stepped, and the failure is logged once.
TEST_F(ParticleRoot, AThrowingElementEndsItsListsPassAndTheFrameGoesOn) {
  Place(new Thrower());
  tPS_Element* skipped = Place(MovingElement());
  tPS_Element* second = MovingElement();
  root->SecondPassList().Append(second);
  tPS_Element* finished = Place(MovingElement());
  // Marked as finished from the start. The aborted pass never reaches it, so it is still in the
  // list after the frame.
  finished->SetFlags(tPS_Element::kExpired | tPS_Element::kKilled);
  root->FrameMove(0.1f, nullptr, nullptr);
  EXPECT_EQ(skipped->Position().x, 0.0f);
  EXPECT_GT(second->Position().x, 0.0f);
  EXPECT_EQ(Logged(u"tPS_main::FrameMove: an element's update failed (broken element)"), 1u);
  // The list still works: a finished element goes at its next full pass.
  root->EffectList().InvalidateDeviceObjects();
  // The thrower and the skipped element remain out of three.
  EXPECT_EQ(root->EffectList().Size(), 2u);
}

// Shutdown releases the device side only: the element stays in its list and its pointer stays
// valid, which the checks after the restore rely on.
TEST_F(ParticleRoot, AfterShutdownNothingStepsOrDrawsUntilRestored) {
  tPS_Element* element = Place(MovingElement());
  root->Shutdown();
  EXPECT_TRUE(root->DeviceReleased());
  EXPECT_EQ(RootSprite(), nullptr);
  root->FrameMove(0.1f, nullptr, nullptr);
  EXPECT_EQ(element->Position().x, 0.0f);
  root->RestoreDeviceObjects(device.get());
  EXPECT_FALSE(root->DeviceReleased());
  EXPECT_NE(RootSprite(), nullptr);
  root->FrameMove(0.1f, nullptr, nullptr);
  EXPECT_GT(element->Position().x, 0.0f);
}

TEST_F(ParticleRoot, RenderBracketsTheListsWithTheSpriteWhenAsked) {
  root.reset();
  MakeRoot(crv::tPS_main::kSpriteAroundLists);
  root->Render(device.get(), nullptr, nullptr, 0);
  EXPECT_EQ(RootSprite()->BeginCount(), 0u) << "nothing to draw: no sprite";
  Place(MovingElement());
  root->Render(device.get(), nullptr, nullptr, 0);
  EXPECT_EQ(RootSprite()->BeginCount(), 1u);
  EXPECT_EQ(RootSprite()->BeginFlags(), crv::tPS_main::kSpriteFlags);
  EXPECT_FALSE(RootSprite()->IsBegun());
  // The first argument pauses updates, the second drawing. With drawing paused, the sprite is not
  // begun again although the list still holds an element.
  root->SetPaused(false, true);
  root->Render(device.get(), nullptr, nullptr, 0);
  EXPECT_EQ(RootSprite()->BeginCount(), 1u);
}

TEST_F(ParticleRoot, ClearEmptiesEveryListAndFreeFunctionsNeedARoot) {
  Place(MovingElement());
  root->SecondPassList().Append(MovingElement());
  // Unlike the two direct appends, this one lands in the pending list, so each of the three lists
  // holds something before Clear.
  root->AddEmitter(MovingElement());
  root->Clear();
  EXPECT_TRUE(root->EffectList().Empty());
  EXPECT_TRUE(root->SecondPassList().Empty());
  EXPECT_TRUE(root->PendingList().Empty());
  root->SetPaused(true, true);
  EXPECT_TRUE(crv::PS_IsFrameMovePaused());
  root.reset();
  EXPECT_EQ(crv::PS_Root(), nullptr);
  // Without a root the answer is "paused", so callers that ask first do nothing instead of
  // reaching for a root.
  EXPECT_TRUE(crv::PS_IsFrameMovePaused());
  crv::PS_ClearAll();
  crv::PS_enableFogShaders();
  EXPECT_EQ(crv::PS_ShaderDefines().Mask(), 0u);
  crv::PS_SetFogDistances(10.0f, 20.0f);
  EXPECT_EQ(crv::PS_Globals().fog.farDistance, 20.0f) << "fog is kept without a root";
}

// Each microsecond reading advances the fake clock by 30, so two successive readings are 30 apart.
// Three frames of 30 average to 30, and the third frame is the one that publishes the value.
TEST_F(ParticleRoot, TimingAveragesEveryThirdFrameFromTheMonotonicClock) {
  class SteppingClock final : public platform::MonotonicClock {
   public:
    uint64_t Milliseconds() override { return m_now / 1000; }
    uint64_t Microseconds() override { return m_now += 30; }

   private:
    uint64_t m_now = 0;
  } clock;
  platform::SetMonotonicClock(&clock);
  root.reset();
  MakeRoot(crv::tPS_main::kMeasureTiming);
  for (int i = 0; i < 3; ++i) root->FrameMove(0.01f, nullptr, nullptr);
  // The clock is a local object, so the global pointer to it has to be taken back before the test
  // returns.
  platform::SetMonotonicClock(nullptr);
  EXPECT_EQ(root->FrameCount(), 3u);
  EXPECT_FLOAT_EQ(root->AverageUpdateTime(), 30.0f);
}

}  // namespace

// An element that reports itself as an effect, the way the effect classes do.
class BrowsedEffect final : public tPS_Element {
 public:
  // Passing on the handle returned by the callback lets the caller use it as the parent of further
  // entries.
  intptr_t RegisterInBrowser(const crv::PS_BrowserCallback& callback, intptr_t parent) override {
    return callback(parent, 0x42, u"effect", this);
  }
};

// One call of the browser callback, kept so that the parent handles can be checked as well as the
// labels. The element pointer is only compared.
struct BrowserNode {
  intptr_t parent;
  int32_t kind;
  std::u16string label;
  const tPS_Element* element;
};

TEST_F(ParticleRoot, TheBrowserSeesTheRootItsEffectsAndTheResourceFolderUnderIt) {
  tPS_Element* effect = Place(new BrowsedEffect());
  Place(MovingElement());  // a plain element reports nothing
  // Added through the root without running a frame, so it sits in the pending list; the browser
  // has to show it all the same, after the effects already in place.
  tPS_Element* pending = new BrowsedEffect();
  root->AddEmitter(pending);
  std::vector<BrowserNode> nodes;
  crv::PS_BrowserCallback callback;
  callback.context = &nodes;
  callback.add = [](void* context, intptr_t parent, int32_t kind, const char16_t* label, tPS_Element* element) {
    auto& list = *static_cast<std::vector<BrowserNode>*>(context);
    list.push_back({parent, kind, label, element});
    return static_cast<intptr_t>(list.size());  // handles 1, 2, ...
  };
  // The root returns its own handle, 1 as the first entry. The effect and the folder must name it
  // as their parent.
  EXPECT_EQ(root->RegisterInBrowser(callback, 0), 1);
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(nodes[0].parent, 0);
  EXPECT_EQ(nodes[0].kind, 3);
  EXPECT_EQ(nodes[0].label, u"Particle System root");
  EXPECT_EQ(nodes[0].element, root.get());
  EXPECT_EQ(nodes[1].element, effect);
  EXPECT_EQ(nodes[1].parent, 1);
  EXPECT_EQ(nodes[2].element, pending);
  EXPECT_EQ(nodes[3].parent, 1);
  EXPECT_EQ(nodes[3].kind, 0);
  EXPECT_EQ(nodes[3].label, u"RESOURCE");
  // The root keeps the callback it was given, available through browserCallback() after the walk
  // is over.
  EXPECT_EQ(root->browserCallback().context, &nodes);
  // A plain element answers 0.
  tPS_Element plain;
  EXPECT_EQ(plain.RegisterInBrowser(callback, 1), 0);
}
