// The effect interface and the effect node: the engine's default before the particle system, the
// attach flags, ids of other record kinds, names, directions, the node giving its effects its
// place, leaving its parent once empty, its item's count and its saved identities.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/Pointer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/PS_StateArchive.h"
#include "engine/Particles/tChunkStream.h"
#include "engine/Particles/PS_effect_control_node.h"
#include "engine/Particles/aPS_Effect_interface.h"
#include "engine/Particles/tPS_Effect.h"
#include "engine/Particles/tPS_Emitter.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemControllersManager.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Particles/ParticleFixture.h"
#include "tests/engine/Particles/ParticleRecordMaker.h"

namespace {

using namespace test;
using crv::PS_effect_control_node;
using crv::tPS_Effect_interface;
using Desc = crv::ParticleEmitterDesc;

// Both paths name records that SetUp writes with PutFile before any test runs. kLod holds a LOD
// effect, the kind an effect node can carry. kPlain holds an ordinary effect with a single
// emitter, which can be played but not attached.
constexpr const char16_t* kLod = u"Data/SpecialEffects/effects/lod.bin";
constexpr const char16_t* kPlain = u"Data/SpecialEffects/effects/plain.bin";

// A LOD effect that counts the world matrices it is given.
class CountingLod : public crv::tPS_Lod_Effect {
 public:
  void SetWorldMatrix(const D3DXMATRIX& matrix) override {
    // The call is counted and then still passed to the base, so the effect behaves as any other
    // LOD effect while the test sees how often a node pushed a matrix into it.
    ++matrices;
    crv::tPS_Lod_Effect::SetWorldMatrix(matrix);
  }
  int matrices = 0;
};

class EffectNodes : public ParticleTest {
 protected:
  // The base fixture comes first, since MakeRoot, PutFile and the sinks are set up on top of it.
  // The interface is registered with ItemControllersManager as well as kept here, so engine code
  // that asks the manager reaches the same object the tests call.
  void SetUp() override {
    ParticleTest::SetUp();
    CatchSinks();
    MakeRoot();
    PutFile(kLod, AsText(SmokeLodRecord(20.0f)));
    auto plain = EffectDesc("plain");
    plain->emitters.push_back(EmitterDesc("plain emitter"));
    PutFile(kPlain, AsText(EffectRecord(*plain)));
    interface = new crv::aPS_Effect_interface();
    crv::ItemControllersManager::setParticleEffectInterface(interface);
    host = new crv::Node1();
  }
  // Node lists, the registered interface, saved identities and the remap list are global state
  // that outlives a test, so each is reset here or the next test would see leftovers. The host is
  // let go before the lists are reset, and the base fixture is torn down last, in the reverse of
  // SetUp.
  void TearDown() override {
    host = nullptr;
    crv::PS_ResetEffectNodeLists();
    crv::ItemControllersManager::setParticleEffectInterface(nullptr);
    crv::PS_ClearSaveIdentities();
    crv::PS_ClearRemapList();
    ParticleTest::TearDown();
  }
  int32_t LodId() { return interface->GetEffectId(kLod); }
  static PS_effect_control_node* EffectNodeOf(crv::Node1& node) {
    // The cast yields null both for a missing controller and for a controller of another type, so
    // a null answer means only that the host has no effect node attached through the interface.
    auto* controller = dynamic_cast<crv::tPS_effectController*>(node.effectsController());
    return controller != nullptr ? controller->Node() : nullptr;
  }
  // Every LOD effect the root holds (pending or running).
  size_t RootLods() {
    // Both lists are searched because a newly started effect waits in the pending list until the
    // root steps. Slots can be null and are skipped, and class code 10 picks out the LOD effects.
    // Ended effects still count until a frame removes them: attaching one id twice without a frame
    // gives 2.
    size_t n = 0;
    for (crv::tPS_list* list : {&root->PendingList(), &root->EffectList()}) {
      for (size_t i = 0; i < list->Size(); ++i) n += list->At(i) != nullptr && list->At(i)->ClassCode() == 10 ? 1 : 0;
    }
    return n;
  }

  crv::aPS_Effect_interface* interface = nullptr;
  crv::Pointer<crv::Node1> host;
};

TEST(EffectInterfaceDefault, BeforeTheParticleSystemStartsNothingIsPlayedOrMade) {
  // Registering null does not make the getter return null: it falls back to a default object, so
  // callers can use the result without a check. This test takes no fixture, so no root or record
  // file stands behind the answers.
  crv::ItemControllersManager::setParticleEffectInterface(nullptr);
  tPS_Effect_interface* none = crv::ItemControllersManager::getParticleEffectInterface();
  ASSERT_NE(none, nullptr);
  const crvVec3 at{};
  crv::Pointer<crv::Node1> node(new crv::Node1());
  EXPECT_EQ(none->PlayEffectByName(u"x.bin", &at), -1);
  EXPECT_EQ(none->AttachEffect(node.get(), 1, 0), -1);
  EXPECT_EQ(none->AttachEffectByName(node.get(), u"x.bin", 0), -1);
  EXPECT_EQ(none->GetEffectId(u"x.bin"), -1);
  EXPECT_EQ(none->FindEffectId(u"x.bin"), -1);
  EXPECT_EQ(none->CreateEffectNode(1, 0), nullptr);
  // The value 77 is one that no call here returns, so an untouched output can be told from a
  // written -1. The real interface does write -1 for a missing name, as a later test checks.
  int32_t id = 77;
  EXPECT_EQ(none->CreateEffectNodeByName(u"x.bin", &id, 0), nullptr);
  EXPECT_EQ(id, 77) << "the default writes nothing";
  EXPECT_TRUE(node->children().empty());
}

TEST_F(EffectNodes, AttachingAnIdTwiceEndsTheFirstInstanceAndKeepsOneEffectNode) {
  const int32_t id = LodId();
  ASSERT_GT(id, 0);
  EXPECT_EQ(interface->AttachEffect(host.get(), id, 0), id);
  PS_effect_control_node* node = EffectNodeOf(*host);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->getType(), PS_effect_control_node::kInterfaceType);
  // The effect node is an ordinary child of the host as well as its effects controller, and both
  // routes must lead to the same object.
  ASSERT_EQ(host->children().size(), 1u);
  EXPECT_EQ(host->children()[0].get(), node);
  crv::tPS_Lod_Effect* first = node->Find(id);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->EffectId(), id);

  EXPECT_EQ(interface->AttachEffect(host.get(), id, 0), id);
  EXPECT_EQ(EffectNodeOf(*host), node);
  EXPECT_EQ(host->children().size(), 1u);
  EXPECT_EQ(first->Lifetime(), -1.0f) << "the first instance expires";
  crv::tPS_Lod_Effect* second = node->Find(id);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // The node and the root disagree on purpose. The node drops the ended instance at once and
  // carries just the new one, while the root still holds both because no frame has run to remove
  // the first. That is also why reading through `first` is still valid here.
  EXPECT_EQ(node->Effects().Size(), 1u);
  EXPECT_EQ(RootLods(), 2u);
}

TEST_F(EffectNodes, StopOnlyEndsTheRunningInstanceAndOnAnEmptyNodeAnswersMinusOne) {
  const int32_t id = LodId();
  // With kStopOnly the return value tells whether something was stopped: -1 when the host carries
  // no such effect, the id when one was ended. The calls below cover no node at all, a running
  // instance, and a node that exists but has nothing left to stop.
  EXPECT_EQ(interface->AttachEffect(host.get(), id, tPS_Effect_interface::kStopOnly), -1);
  EXPECT_EQ(EffectNodeOf(*host), nullptr) << "stopping makes no effect node";
  ASSERT_EQ(interface->AttachEffect(host.get(), id, 0), id);
  crv::tPS_Lod_Effect* running = EffectNodeOf(*host)->Find(id);
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(interface->AttachEffect(host.get(), id, tPS_Effect_interface::kStopOnly), id);
  EXPECT_EQ(running->Lifetime(), -1.0f);
  EXPECT_EQ(EffectNodeOf(*host)->Find(id), nullptr);
  EXPECT_EQ(RootLods(), 1u) << "nothing new started";
  EXPECT_EQ(interface->AttachEffect(host.get(), id, tPS_Effect_interface::kStopOnly), -1);
}

TEST_F(EffectNodes, AnIdOfAPlainEffectStartsNothingAndUnknownNamesAndIdsGiveNothing) {
  const int32_t plain = interface->GetEffectId(kPlain);
  ASSERT_GT(plain, 0);
  // Attaching a plain effect returns its id as if it had worked, and the host even gains an effect
  // node, but the node stays empty and the root receives nothing. A returned id therefore does not
  // prove that an effect is running. CreateEffectNode is stricter: it answers null and logs an
  // error.
  EXPECT_EQ(interface->AttachEffect(host.get(), plain, 0), plain);
  ASSERT_NE(EffectNodeOf(*host), nullptr);
  EXPECT_TRUE(EffectNodeOf(*host)->Effects().Empty());
  EXPECT_EQ(RootLods(), 0u);
  EXPECT_EQ(root->PendingList().Size(), 0u);
  EXPECT_EQ(interface->CreateEffectNode(plain, 0), nullptr);
  ASSERT_FALSE(SinkTexts().errors.empty());
  EXPECT_EQ(SinkTexts().errors.back(), "PS: (effect id) != FUID_PS_LOD_EFFECT ");

  // Preset to 5 so the check below proves that the failing call wrote -1 itself.
  int32_t id = 5;
  EXPECT_EQ(interface->CreateEffectNodeByName(u"Data/SpecialEffects/effects/missing.bin", &id, 0), nullptr);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(interface->AttachEffectByName(host.get(), u"Data/SpecialEffects/effects/missing.bin", 0), -1);
  EXPECT_EQ(interface->AttachEffect(host.get(), 999, 0), -1);
  crv::Pointer<crv::Node1> made(interface->CreateEffectNodeByName(kLod, &id, 0));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(id, LodId());
  EXPECT_EQ(static_cast<PS_effect_control_node*>(made.get())->Effects().Size(), 1u);
  // The id is valid, so the -1 can come only from the pause. The pause is lifted again before
  // teardown.
  root->SetPaused(true, false);
  EXPECT_EQ(interface->AttachEffect(host.get(), LodId(), 0), -1) << "paused";
  root->SetPaused(false, false);
}

TEST_F(EffectNodes, APlayedTransformsSecondAxisBecomesTheDirection) {
  const int32_t plain = interface->GetEffectId(kPlain);
  const crvVec3 at{1.0f, 2.0f, 3.0f};
  // The rows are a cyclic swap of the unit axes, so each row differs from its place in the
  // identity. The expected direction (0, 0, 1) can come only from the y row; reading x would give
  // (0, 1, 0) and reading z (1, 0, 0).
  crvMat33 turn;
  turn.x = {0.0f, 1.0f, 0.0f};
  turn.y = {0.0f, 0.0f, 1.0f};
  turn.z = {1.0f, 0.0f, 0.0f};
  interface->PlayEffectById(plain, &at, &turn);
  interface->PlayEffectById(plain, &at, nullptr);
  ASSERT_EQ(root->PendingList().Size(), 2u);
  // The casts are unchecked and rely on both pending entries being plain effects with at least one
  // emitter, which the kPlain record provides. Index 0 is the play with a matrix and index 1 the
  // one without, in call order.
  const auto emitterOf = [&](size_t i) {
    auto* effect = static_cast<crv::tPS_Effect*>(root->PendingList().At(i));
    return static_cast<crv::tPS_Emitter*>(effect->Emitters().At(0));
  };
  EXPECT_EQ(emitterOf(0)->EmissionDirection(), (crvVec3{0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(emitterOf(1)->EmissionDirection(), (crvVec3{0.0f, 1.0f, 0.0f})) << "the default direction";
  interface->PlayEffectById(999, &at, nullptr);
  ASSERT_FALSE(SinkTexts().errors.empty());
  EXPECT_EQ(SinkTexts().errors.back(), "PS:: ERROR : resource not found;");
  EXPECT_EQ(interface->PlayEffectByName(u"Data/SpecialEffects/effects/missing.bin", &at), -1);
}

TEST_F(EffectNodes, TheEnginesFogSettersReachTheParticles) {
  corvidEngSetFogParams(120.0f, 900.0f);
  EXPECT_EQ(crv::PS_Globals().fog.nearDistance, 120.0f);
  EXPECT_EQ(crv::PS_Globals().fog.farDistance, 900.0f);
  corvidEngSetFogColor(0.25f, 0.5f, 0.75f);
  // The setter takes three components, yet the particle side stores four; the fourth is expected
  // to be 1.
  const float expected[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(crv::PS_Globals().fog.color[i], expected[i]) << i;
}

TEST_F(EffectNodes, TheNodeMovesAndTurnsItsEffectsAndKeepsAnEffectsOwnMatrix) {
  crv::Pointer<PS_effect_control_node> node(new PS_effect_control_node(0));
  auto* own = new CountingLod();
  own->SetFlags(PS_effect_control_node::kKeepsMatrix);
  auto* placed = new CountingLod();
  // Each effect is linked twice: the root's list holds it as a running effect and the node's list
  // carries it along. The last step of this test depends on that, since clearing the root's list
  // must empty the node's as well.
  root->EffectList().Append(own);
  root->EffectList().Append(placed);
  node->Add(own);
  node->Add(placed);
  // A quarter turn about y plus a move. The z row is (1, 0, 0), which becomes the effects'
  // direction. A node thus aims its effects along its third axis, whereas a transform passed to
  // PlayEffectById aims along its second.
  crvMat34 world;
  world.x = {0.0f, 0.0f, -1.0f};
  world.y = {0.0f, 1.0f, 0.0f};
  world.z = {1.0f, 0.0f, 0.0f};
  world.translation = {5.0f, 6.0f, 7.0f};
  node->setLocalTransform(world);
  // Setting the transform alone does not reach the effects; this call hands them position,
  // direction and matrix. kKeepsMatrix holds back just the matrix, so the flagged effect still
  // moves and turns but its count stays 0.
  node->collectRenderables(nullptr);
  for (CountingLod* effect : {own, placed}) {
    EXPECT_EQ(effect->Position(), (crvVec3{5.0f, 6.0f, 7.0f}));
    EXPECT_EQ(effect->Direction(), (crvVec3{1.0f, 0.0f, 0.0f})) << "the node's third axis";
  }
  EXPECT_EQ(own->matrices, 0);
  EXPECT_EQ(placed->matrices, 1);
  // An ended effect leaves the node by itself.
  root->EffectList().Clear();
  EXPECT_TRUE(node->Effects().Empty());
}

TEST_F(EffectNodes, AnEmptyNodeLeavesItsParentAfterItsNextUpdateAndAttachMakesANewOne) {
  const int32_t id = LodId();
  ASSERT_EQ(interface->AttachEffect(host.get(), id, 0), id);
  // The extra reference keeps the node alive after its parent lets it go, so its state can still
  // be checked once the removal is flushed.
  crv::Pointer<PS_effect_control_node> node(EffectNodeOf(*host));
  node->update(0.0f, 0.0f, nullptr);
  EXPECT_EQ(crv::PS_PendingEffectNodeRemovals(), 0u) << "still carrying";
  ASSERT_EQ(interface->AttachEffect(host.get(), id, tPS_Effect_interface::kStopOnly), id);
  // Frames of the root end the stopped effect; the node's next update finds it empty.
  for (int frame = 0; frame < 3; ++frame) root->FrameMove(0.05f, nullptr, nullptr);
  EXPECT_TRUE(node->Effects().Empty());
  EXPECT_EQ(node->parent(), host.get());
  // Updating only queues the removal: the node stays a child of the host until
  // PS_FlushEffectNodeRemovals runs. The second update shows that a node already queued is not
  // queued again.
  node->update(0.0f, 0.0f, nullptr);
  node->update(0.0f, 0.0f, nullptr);
  EXPECT_EQ(crv::PS_PendingEffectNodeRemovals(), 1u) << "queued once";
  crv::PS_FlushEffectNodeRemovals();
  EXPECT_EQ(node->parent(), nullptr);
  EXPECT_TRUE(host->children().empty());
  EXPECT_EQ(host->effectsController(), nullptr) << "the host forgets the removed node";
  ASSERT_EQ(interface->AttachEffect(host.get(), id, 0), id);
  PS_effect_control_node* fresh = EffectNodeOf(*host);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, node.get());
  EXPECT_TRUE(node->Effects().Empty()) << "the removed node is never reached again";
  EXPECT_EQ(fresh->Effects().Size(), 1u);
}

TEST_F(EffectNodes, ReplaceMarkedLetsTheMarkedEffectGoAndMarksTheNewOne) {
  const int32_t id = LodId();
  const int32_t other = interface->GetEffectId(kPlain);
  // With nothing marked yet, the flag has no effect to replace and simply starts this one with bit
  // 0x4 set in its mark word.
  ASSERT_EQ(interface->AttachEffect(host.get(), id, tPS_Effect_interface::kReplaceMarked), id);
  PS_effect_control_node* node = EffectNodeOf(*host);
  crv::tPS_Lod_Effect* marked = node->Find(id);
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(marked->MarkWord() & 0x4u, 0x4u);
  // A second id with the mark: the first is let go (it runs on), the new one is carried.
  crv::ParticleLodEffectDesc desc;
  desc.InitDefaults();
  PutFile(u"Data/SpecialEffects/effects/second.bin", AsText(LodRecord(desc)));
  const int32_t second = interface->GetEffectId(u"Data/SpecialEffects/effects/second.bin");
  ASSERT_EQ(interface->AttachEffect(host.get(), second, tPS_Effect_interface::kReplaceMarked), second);
  // Letting go unlinks the effect from the node's list without ending it. The root still holds it
  // and no frame has run, so the pointer taken earlier remains usable.
  EXPECT_EQ(node->Find(id), nullptr);
  EXPECT_NE(marked->Lifetime(), -1.0f) << "let go, not stopped";
  EXPECT_EQ(marked->ContainingList(), nullptr);
  EXPECT_NE(node->Find(second), nullptr);
  EXPECT_NE(other, second);
}

TEST_F(EffectNodes, TheItemsEffectNodeCountFollowsAttachAndDetachAndNeverGoesBelowZero) {
  crv::Pointer<crv::Item> item(new crv::Item());
  crv::Pointer<crv::Node1> itemRoot(new crv::Node1());
  // The item owns the tree through its root, so attaching a node below that root is enough to
  // raise the item's count, and detaching lowers it.
  item->insertNodesTree(itemRoot.get());
  crv::Pointer<PS_effect_control_node> node(new PS_effect_control_node());
  itemRoot->attachChild(node.get());
  EXPECT_EQ(item->effectNodeCount(), 1);
  itemRoot->detachChild(node.get());
  EXPECT_EQ(item->effectNodeCount(), 0);
  node->notifyFunctionFlags(item.get());
  EXPECT_EQ(item->effectNodeCount(), 1);
  // The first null takes the node away from its item. The second finds no item to leave and must
  // not lower the count again; a direct removeEffectNode at zero must not either.
  node->notifyFunctionFlags(nullptr);
  node->notifyFunctionFlags(nullptr);
  EXPECT_EQ(item->effectNodeCount(), 0);
  item->removeEffectNode();
  EXPECT_EQ(item->effectNodeCount(), 0);
}

TEST_F(EffectNodes, ASavedNodeTakesBackAtMost32RunningEffectsAfterTheStateLoads) {
  crv::Pointer<PS_effect_control_node> node(new PS_effect_control_node(0));
  std::vector<crv::tPS_Lod_Effect*> effects;
  for (int i = 0; i < 40; ++i) {
    auto* effect = new crv::tPS_Lod_Effect();
    // Ages 0 to 39 serve as labels: they survive the round trip and show afterwards which effects
    // came back and in what order.
    effect->SetLifetime(100.0f);
    effect->SetAge(static_cast<float>(i));
    // The first one has finished: it is saved by identity but does not come back.
    if (i == 0) effect->SetFlags(crv::tPS_Element::kExpired | crv::tPS_Element::kKilled);
    root->EffectList().Append(effect);
    node->Add(effect);
    effects.push_back(effect);
  }
  // The node is saved before the particle state, because saving it sets kRelinkOnLoad on the
  // running effects it names. The marks are then already in place when PS_SaveState runs. The
  // finished effect gets no mark.
  const std::vector<uint8_t> scene = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, *node); });
  EXPECT_EQ(effects[0]->Flags2() & crv::tPS_Element::kRelinkOnLoad, 0u);
  EXPECT_NE(effects[1]->Flags2() & crv::tPS_Element::kRelinkOnLoad, 0u);
  std::unique_ptr<crv::tChunkStream> state = crv::PS_SaveState();
  ASSERT_NE(state, nullptr);

  // Removing the originals ensures that whatever the loaded node carries later was rebuilt from
  // the saved state.
  root->EffectList().Clear();
  crv::Pointer<PS_effect_control_node> loaded(new PS_effect_control_node());
  ASSERT_TRUE(LoadPass(scene, [&](kv::Archive& ar) { crv::archive::embedded(ar, *loaded); }));
  // Loading the node only queues its identities. The state must be loaded before
  // PS_RelinkEffectNodes, since the effects those identities refer to do not exist until then.
  EXPECT_EQ(crv::PS_PendingEffectNodeRelinks(), 1u);
  ASSERT_TRUE(crv::PS_LoadState(*state));
  crv::PS_RelinkEffectNodes();
  EXPECT_EQ(crv::PS_PendingEffectNodeRelinks(), 0u);
  ASSERT_EQ(loaded->Effects().Size(), 31u) << "the first 32 identities, less the finished one";
  for (size_t i = 0; i < loaded->Effects().Size(); ++i) {
    // Identities 0 to 31 were saved and number 0 had finished, so ages 1 to 31 return and slot i
    // holds age i + 1.
    EXPECT_EQ(loaded->Effects().At(i)->Age(), static_cast<float>(i + 1)) << "in the saved order";
    EXPECT_EQ(loaded->Effects().At(i)->ContainingList(), &loaded->Effects());
  }
}

TEST_F(EffectNodes, AHostileIdentityCountFailsTheArchive) {
  crv::Pointer<PS_effect_control_node> node(new PS_effect_control_node(0));
  const std::vector<uint8_t> good = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, *node); });
  for (const int32_t count : {-1, 1000000}) {
    std::vector<uint8_t> bytes = good;
    // The count is the last value written: an empty node ends with it and the node's end tag.
    const size_t at = bytes.size() - 8;
    // This guards the offset: an empty node's count must read 0 there. If the layout changed, the
    // test would stop here instead of overwriting some other value.
    ASSERT_EQ(Peek<int32_t>(bytes, at), 0);
    Poke<int32_t>(bytes, at, count);
    crv::Pointer<PS_effect_control_node> loaded(new PS_effect_control_node());
    EXPECT_FALSE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, *loaded); })) << count;
    // A refused count, negative or far too large, must leave nothing queued for relinking either.
    EXPECT_EQ(crv::PS_PendingEffectNodeRelinks(), 0u);
  }
}

}  // namespace
