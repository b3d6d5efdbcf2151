// The particle system's engine binding: start and stop with the engine's effect interface, the
// log sinks and the effect ids, the engine events that drive the root, the free entry points and
// the particle part of a saved game.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/Pointer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvMain.h"
#include "engine/Particles/PS_Log.h"
#include "engine/Particles/PS_ModelCache.h"
#include "engine/Particles/PS_RenderPoint.h"
#include "engine/Particles/PS_Resources.h"
#include "engine/Particles/PS_StateArchive.h"
#include "engine/Particles/PS_effect_control_node.h"
#include "engine/Particles/ParticleRecords.h"
#include "engine/Particles/ParticleSettings.h"
#include "engine/Particles/ParticleSystem.h"
#include "engine/Particles/aPS_Effect_interface.h"
#include "engine/Particles/tChunkStream.h"
#include "engine/Particles/tPS_Effect.h"
#include "engine/Particles/tPS_main.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/EffectsFactory.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemControllersManager.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Particles/ParticleFixture.h"
#include "tests/engine/Particles/ParticleRecordMaker.h"

namespace {

using namespace test;
using Desc = crv::ParticleEmitterDesc;

// Drives the particle system from outside, through its start and stop, the engine's effect
// interface, engine events, free functions and the archive. ParticleBinding provides one LOD
// effect file under this name and captures the log; most of its tests call PS_Startup and then
// check the root that PS_Root returns. ParticleSaves builds on it with a system already started
// and sends effect nodes and particle state through save and load passes. The root, the model
// maker and the engine's flags are shared by the whole process, so TearDown puts them back after
// each test.
constexpr const char16_t* kLod = u"Data/SpecialEffects/effects/lod.bin";

// Ignores the name it is given, so a request for any model gets an item: one root node with an
// empty geometry node attached.
crv::Item* MakeModelItem(const char16_t*) {
  auto* item = new crv::Item();
  crv::Pointer<crv::Node1> root(new crv::Node1());
  root->attachGeometry(new crv::GeometryNode(), crv::Node1::kRigid);
  item->insertNodesTree(root.get());
  return item;
}

class ParticleBinding : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    PutFile(kLod, AsText(SmokeLodRecord(20.0f)));
  }
  void TearDown() override {
    // Safe to call for tests that have stopped the system themselves, as a second stop does
    // nothing. The item maker and flag 2 are reset here because single tests change them.
    crv::PS_Shutdown();
    crv::PS_ModelCache::SetItemMaker(nullptr);
    corvidEngSetFlag(2, false);
    ParticleTest::TearDown();
  }
  // Framework log records equal to the text, or containing it.
  size_t RecordsEqualTo(const std::u16string& text) const {
    size_t n = 0;
    for (const std::u16string& line : records.Lines()) n += line == text ? 1 : 0;
    return n;
  }
  size_t RecordsWith(const std::u16string& part) const {
    size_t n = 0;
    for (const std::u16string& line : records.Lines()) n += line.find(part) != std::u16string::npos ? 1 : 0;
    return n;
  }

  // A member, so it is constructed before SetUp runs and also holds what PS_Startup writes to the
  // log.
  LogCapture records;
};

TEST_F(ParticleBinding, StartInstallsTheEffectInterfaceOverTheRootAndShutdownPutsTheDefaultBack) {
  crv::PS_Startup();
  ASSERT_NE(crv::PS_Root(), nullptr);
  ASSERT_NE(crv::PS_EffectInterface(), nullptr);
  EXPECT_EQ(crv::ItemControllersManager::getParticleEffectInterface(), crv::PS_EffectInterface());
  EXPECT_NE(crv::PS_RenderPoint(), nullptr);
  // The file from SetUp gets an id of 0 or more while the system runs; the same question to the
  // default interface after the stop gives -1.
  EXPECT_GE(crv::ItemControllersManager::getParticleEffectInterface()->GetEffectId(kLod), 0);

  crv::PS_Shutdown();
  EXPECT_EQ(crv::PS_Root(), nullptr);
  EXPECT_EQ(crv::PS_EffectInterface(), nullptr);
  EXPECT_EQ(crv::PS_RenderPoint(), nullptr);
  // The engine still calls its interface: the default answers, nothing deleted is reached.
  crv::tPS_Effect_interface* engine = crv::ItemControllersManager::getParticleEffectInterface();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->GetEffectId(kLod), -1);
  EXPECT_EQ(engine->CreateEffectNode(1, 0), nullptr);
  crv::PS_Shutdown();  // a second stop does nothing
}

TEST_F(ParticleBinding, ErrorsQueuedBeforeTheStartReachTheLogAtOnceAndTheSinksAreCrossed) {
  // No root exists yet, so the text waits in a queue; PS_Startup has to hand it to the log and
  // leave the queue empty.
  crv::PS_LogError("queued before the start");
  crv::PS_Startup();
  EXPECT_EQ(crv::PS_QueuedErrorCount(), 0u);
  EXPECT_EQ(RecordsEqualTo(u"queued before the start"), 1u) << "the error sink writes messages";
  crv::PS_LogInfo("an information text");
  // The prefix is the reverse of what the function names suggest: text sent through PS_LogError
  // arrives bare, text sent through PS_LogInfo arrives with "ERROR: " in front. Tests that look
  // for particle messages depend on this, such as the one for a damaged state.
  EXPECT_EQ(RecordsEqualTo(u"ERROR: an information text"), 1u) << "the information sink writes errors";
}

TEST_F(ParticleBinding, TheStartResolvesTheEffectIdsOfTheEngineDescriptionsWithTheRootInPlace) {
  crv::EffectsFactory* factory = crv::EffectsFactory::instance();
  ASSERT_NE(factory, nullptr);
  const std::string text = "effect_description = { { source_name = 'Data/SpecialEffects/effects/lod.bin', class = 70 } }";
  PutFile(u"fx/lod.lua", text);
  // The description is loaded before the start, so its stage still has a negative effect id.
  // PS_Startup must go back over descriptions that already exist, and not just serve those loaded
  // later.
  const int32_t description = factory->findByName(u"fx/lod.lua", false);
  ASSERT_GE(description, 0);
  EXPECT_LT(factory->getDescription(description)->stages.at(0).particleEffectId, 0);

  crv::PS_Startup();
  const int32_t id = factory->getDescription(description)->stages.at(0).particleEffectId;
  EXPECT_GE(id, 0) << "resolved through the installed interface, with a root to load the file";
  EXPECT_EQ(id, crv::PS_EffectInterface()->GetEffectId(kLod));
}

TEST_F(ParticleBinding, EngineEventsDriveTheRoot) {
  crv::PS_Startup();
  crv::tPS_main* root = crv::PS_Root();
  ASSERT_NE(root, nullptr);

  // The rate is exactly 0 until the first step, so any positive value afterwards shows that event
  // 5 reached the root.
  ASSERT_EQ(root->FramesPerSecond(), 0.0f);
  corvidEngInvokeEvent(5, 0, nullptr);
  EXPECT_GT(root->FramesPerSecond(), 0.0f) << "event 5 steps the root";
  root->EffectList().Append(new crv::tPS_Lod_Effect());
  corvidEngInvokeEvent(24, 0, nullptr);
  EXPECT_TRUE(root->EffectList().Empty()) << "event 24 ends every effect";

  // The released state is checked after events 2 and 3 together; event 1 then has to undo it.
  corvidEngInvokeEvent(2, 0, nullptr);
  corvidEngInvokeEvent(3, 0, nullptr);
  EXPECT_TRUE(root->DeviceReleased());
  corvidEngInvokeEvent(1, 0, nullptr);
  EXPECT_FALSE(root->DeviceReleased()) << "a reset device restores the root";

  // The maker must be set before GetModel, which needs it to produce the model that event 13 is to
  // remove.
  crv::PS_ModelCache::SetItemMaker(MakeModelItem);
  ASSERT_NE(crv::PS_ModelCache::GetModel(u"model"), nullptr);
  root->EffectList().Append(new crv::tPS_Lod_Effect());
  corvidEngInvokeEvent(13, 0, nullptr);
  EXPECT_EQ(crv::PS_ModelCache::Count(), 0u) << "the scene clean-up empties the model cache";
  EXPECT_TRUE(root->EffectList().Empty());
  // Event 14 is sent after another event 3, and the root must not be left in the released state.
  corvidEngInvokeEvent(3, 0, nullptr);
  corvidEngInvokeEvent(14, 0, nullptr);
  EXPECT_FALSE(root->DeviceReleased());
  corvidEngInvokeEvent(25, 0, nullptr);  // beyond the table: nothing
}

TEST_F(ParticleBinding, TheDebugFlagShowsTheParticleCountEveryFrame) {
  crv::PS_Startup();
  ASSERT_NE(crvMain::pRenderer, nullptr);
  // Counts the queued texts that show zero particles. Place and colour are checked inside the
  // loop, so a text drawn elsewhere fails the test although it is counted.
  const auto countTexts = [] {
    size_t n = 0;
    for (const crv::Renderer::QueuedText& text : crvMain::pRenderer->queuedTexts()) {
      if (text.text == u"Num PS: 0") {
        EXPECT_EQ(text.rect.left, 4);
        EXPECT_EQ(text.rect.top, 20);
        EXPECT_EQ(text.colour, 0xFFFFFFFFu);
        ++n;
      }
    }
    return n;
  };
  // The first step runs with the flag off and must queue nothing; the single text found after the
  // second step therefore comes from the flag.
  corvidEngInvokeEvent(5, 0, nullptr);
  EXPECT_EQ(countTexts(), 0u);
  corvidEngSetFlag(2, true);
  corvidEngInvokeEvent(5, 0, nullptr);
  EXPECT_EQ(countTexts(), 1u);
}

TEST_F(ParticleBinding, TheTimeScaleIsNeverZeroAndANegativeAlphaMultiplicatorIsIgnored) {
  crv::PS_SetTimeScale(2.0f);  // without a root: nothing
  crv::PS_Startup();
  struct Case {
    float given;
    float stored;
  };
  // Zero and negative factors are both stored as 1 / 8388608, which is 2 to the power of -23,
  // while 2 is kept as given. A power of two is exact in a float, so the values can be compared
  // with EXPECT_EQ.
  for (const Case c : {Case{0.0f, 1.0f / 8388608.0f}, Case{-3.0f, 1.0f / 8388608.0f}, Case{2.0f, 2.0f}}) {
    crv::PS_SetTimeScale(c.given);
    EXPECT_EQ(crv::PS_Root()->TimeScaleFactor(), c.stored) << c.given;
  }
  // The multiplicator is global and the fixture does not reset it, so the test puts the earlier
  // value back itself.
  const float before = crv::getParticlesAlphaMultiplicator();
  crv::setParticlesAlphaMultiplicator(0.5f);
  crv::setParticlesAlphaMultiplicator(-1.0f);
  EXPECT_EQ(crv::getParticlesAlphaMultiplicator(), 0.5f);
  crv::setParticlesAlphaMultiplicator(before);
}

// ---- The saved game's particle part ----

class ParticleSaves : public ParticleBinding {
 protected:
  // The base comes first because it provides the effect file; the root can be fetched only after
  // PS_Startup has created it.
  void SetUp() override {
    ParticleBinding::SetUp();
    crv::PS_Startup();
    root = crv::PS_Root();
  }
  void TearDown() override {
    // The save identities and the remap list are cleared for the next test, and `root` is dropped
    // before the base TearDown shuts down the system that owns it.
    crv::PS_ClearSaveIdentities();
    crv::PS_ClearRemapList();
    root = nullptr;
    ParticleBinding::TearDown();
  }
  // A node carrying `count` LOD effects of the effect file (ages 0, 1, ...), the first one
  // finished.
  crv::Pointer<crv::PS_effect_control_node> NodeWithEffects(int count) {
    crv::Pointer<crv::PS_effect_control_node> node(new crv::PS_effect_control_node(0));
    // Asking for the id first makes the file known to the root's resources, so ById can return its
    // bytes. The effect description is then read from those bytes, and a result of 0 would mean
    // that no record was read.
    const int32_t id = crv::PS_EffectInterface()->GetEffectId(kLod);
    const crv::ParticleResource* resource = root->Resources().ById(id);
    EXPECT_NE(resource, nullptr);
    crv::ParticleLodEffectDesc desc;
    desc.InitDefaults();
    EXPECT_GT(crv::ReadLodEffectRecord(resource->bytes.data(), resource->bytes.size(), desc), 0u);
    for (int i = 0; i < count; ++i) {
      crv::tPS_Lod_Effect* effect = crv::CreateLodEffectFromDesc(&desc, true);
      effect->SetEffectId(id);
      // The age doubles as a label: with three effects the ages are 0, 1 and 2, and after a load
      // they tell which effects came back.
      effect->SetAge(static_cast<float>(i));
      // Only the effect of age 0 is marked as finished, so a node made with `count` effects has
      // count - 1 left to restore.
      if (i == 0) effect->SetFlags(crv::tPS_Element::kExpired | crv::tPS_Element::kKilled);
      // Each effect is entered both in the root's list and on the node. The load tests clear the
      // root's list and use a new node, so both links have to be made again.
      root->EffectList().Append(effect);
      node->Add(effect);
    }
    return node;
  }
  // Writes a particle part by hand: the size, then the bytes. The two are independent, so a test
  // can announce a size that does not match what follows; with no bytes only the size is written.
  static std::vector<uint8_t> SizeAndBytes(int32_t size, const std::vector<uint8_t>& bytes) {
    return SavePass([&](kv::Archive& ar) {
      int32_t stored = size;
      crv::archive::value(ar, stored);
      if (!bytes.empty()) ar.WriteBinary(bytes.data(), static_cast<uint32_t>(bytes.size()));
    });
  }
  // The raw pointer is fine: the binding owns the root until the fixture's TearDown.
  crv::tPS_main* root = nullptr;
};

TEST_F(ParticleSaves, UnfinishedEffectsComeBackOnTheirEffectNodesAndRunOn) {
  crv::Pointer<crv::PS_effect_control_node> node = NodeWithEffects(3);
  // The node goes before the particle state, and loading must keep this order: reading the node
  // leaves relink records pending, and reading the state settles them.
  const std::vector<uint8_t> saved = SavePass([&](kv::Archive& ar) {
    crv::archive::embedded(ar, *node);
    crv::PS_SerializeState(ar);
  });

  // With the list emptied and a new node, the effects found below can only come from the archive.
  root->EffectList().Clear();
  crv::Pointer<crv::PS_effect_control_node> loaded(new crv::PS_effect_control_node());
  ASSERT_TRUE(LoadPass(saved, [&](kv::Archive& ar) {
    crv::archive::embedded(ar, *loaded);
    crv::PS_SerializeState(ar);
  }));
  EXPECT_EQ(crv::PS_PendingEffectNodeRelinks(), 0u);
  ASSERT_EQ(loaded->Effects().Size(), 2u) << "the finished effect stays away";
  // Ages 1 and 2 in this order show that the effect of age 0 was the one left out and that the
  // others kept their sequence.
  EXPECT_EQ(loaded->Effects().At(0)->Age(), 1.0f);
  EXPECT_EQ(loaded->Effects().At(1)->Age(), 2.0f);

  const crvVec3 camera{};
  // Three steps of 0.05 must raise the first age above 1 and keep both effects on the node.
  for (int frame = 0; frame < 3; ++frame) root->FrameMove(0.05f, &camera, nullptr);
  ASSERT_EQ(loaded->Effects().Size(), 2u);
  EXPECT_GT(loaded->Effects().At(0)->Age(), 1.0f) << "the loaded effects run on";
  EXPECT_EQ(RecordsWith(u"PS:Error load"), 0u);
}

TEST_F(ParticleSaves, ADamagedStateLogsTheFailureAndRelinksNothing) {
  crv::Pointer<crv::PS_effect_control_node> node = NodeWithEffects(2);
  // Node and particle state are saved apart here, so the state can be damaged while the node still
  // loads correctly.
  const std::vector<uint8_t> scene = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, *node); });
  std::unique_ptr<crv::tChunkStream> state = crv::PS_SaveState();
  ASSERT_NE(state, nullptr);
  std::vector<uint8_t> damaged = state->Bytes();
  ASSERT_GT(damaged.size(), 8u);
  // Eight bytes are overwritten but the length stays the same. The archive can therefore read the
  // whole block and succeed, and only the decoding of the state fails.
  for (size_t i = 0; i < 8; ++i) damaged[i] = 0xEE;
  const std::vector<uint8_t> particles = SizeAndBytes(static_cast<int32_t>(damaged.size()), damaged);

  root->EffectList().Clear();
  crv::Pointer<crv::PS_effect_control_node> loaded(new crv::PS_effect_control_node());
  ASSERT_TRUE(LoadPass(scene, [&](kv::Archive& ar) { crv::archive::embedded(ar, *loaded); }));
  // Between the two passes one record waits for its effects; the failed state must still remove
  // it, or it would stay behind for a later load.
  ASSERT_EQ(crv::PS_PendingEffectNodeRelinks(), 1u);
  EXPECT_TRUE(LoadPass(particles, [&](kv::Archive& ar) { crv::PS_SerializeState(ar); }))
      << "the bytes were all there: the archive goes on";
  EXPECT_EQ(RecordsEqualTo(u"ERROR: PS:Error load"), 1u);
  EXPECT_EQ(crv::PS_PendingEffectNodeRelinks(), 0u) << "the records are dropped";
  EXPECT_TRUE(loaded->Effects().Empty());
}

TEST_F(ParticleSaves, ASizeBelowZeroOrBeyondTheBytesLeftFailsTheArchive) {
  // No bytes follow the size in either case: -1 is below zero, and 1 << 30 announces 1073741824
  // bytes that are not there.
  for (const int32_t size : {-1, 1 << 30}) {
    const std::vector<uint8_t> bytes = SizeAndBytes(size, {});
    EXPECT_FALSE(LoadPass(bytes, [&](kv::Archive& ar) { crv::PS_SerializeState(ar); })) << size;
  }
  // Some bytes are present this time, 16 of the 64 announced, and the archive must still fail.
  const std::vector<uint8_t> shorter = SizeAndBytes(64, std::vector<uint8_t>(16, 0));
  EXPECT_FALSE(LoadPass(shorter, [&](kv::Archive& ar) { crv::PS_SerializeState(ar); }));
}

TEST_F(ParticleSaves, WithoutARootNothingIsWrittenOrRead) {
  crv::PS_Shutdown();
  const std::vector<uint8_t> empty = SavePass([](kv::Archive&) {});
  // Compared with a pass that writes nothing, not with an empty vector, so anything the pass adds
  // by itself does not matter.
  EXPECT_EQ(SavePass([](kv::Archive& ar) { crv::PS_SerializeState(ar); }), empty);
  // A size of -1 fails the archive while a root exists, as the test above shows; success here
  // means the size was not even looked at.
  const std::vector<uint8_t> bytes = SizeAndBytes(-1, {});
  EXPECT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::PS_SerializeState(ar); }));
}

}  // namespace
