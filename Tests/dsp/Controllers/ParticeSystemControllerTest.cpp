// The particle effect controller: it drives and moves its effect, restarts it from the kept
// description only when asked and only on a position update, lets go of it when destroyed or
// loaded; the entry points that make controllers for and play engine effect descriptions; the
// controller factory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/Controllers/ControllerRegistrations.h"
#include "dsp/Controllers/ParticeSystemController.h"
#include "dsp/Display/CrvInterfaceGraphic.h"
#include "engine/Particles/PS_Resources.h"
#include "engine/Particles/ParticleDescriptions.h"
#include "engine/Particles/aPS_Effect_interface.h"
#include "engine/Particles/tPS_Effect.h"
#include "engine/Particles/tPS_main.h"
#include "engine/Scene/EffectsFactory.h"
#include "engine/Scene/ItemControllersManager.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Particles/ParticleFixture.h"
#include "tests/engine/Particles/ParticleRecordMaker.h"
#include "zorez/Text/StringId.h"

namespace {

using namespace test;
using dsp::ParticeSystemController;
using Desc = crv::ParticleEmitterDesc;

// These narrow paths go into the descriptions as source names and must match the UTF-16 paths
// under which SetUp stores the files.
constexpr const char* kLod = "Data/SpecialEffects/effects/lod.bin";
constexpr const char* kPlain = "Data/SpecialEffects/effects/plain.bin";

// Sets up a particle root and two effect files, one with levels of detail and one plain. Tests
// reach them through small engine descriptions. Controllers live in local pointers, so they end
// before TearDown takes the particle system away.
class ParticleController : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    MakeRoot();
    PutFile(u"Data/SpecialEffects/effects/lod.bin", AsText(SmokeLodRecord(0.0f)));
    // A complete, loadable effect without levels of detail, so that a refusal to make a controller
    // for it comes from its kind and not from a bad file.
    auto plain = EffectDesc("plain");
    plain->emitters.push_back(EmitterDesc("plain emitter"));
    PutFile(u"Data/SpecialEffects/effects/plain.bin", AsText(EffectRecord(*plain)));
    crv::ItemControllersManager::setParticleEffectInterface(new crv::aPS_Effect_interface());
  }
  void TearDown() override {
    // The manager is static and outlives the fixture, so its interface is taken back before the
    // particle system goes.
    crv::ItemControllersManager::setParticleEffectInterface(nullptr);
    ParticleTest::TearDown();
  }
  // An engine effect description of the given stages (source names, all of particle class 70
  // unless given as empty).
  static int32_t Describe(const std::u16string& path, const std::vector<std::string>& sources) {
    // One source gives "effect_description = { { source_name = '...', class = 70 }, }". The file
    // is stored before findByName looks it up by path; the result is the description's index,
    // which the callers expect to be at least 0.
    std::string text = "effect_description = {";
    for (const std::string& source : sources) text += " { source_name = '" + source + "', class = 70 },";
    text += " }";
    PutFile(path, text);
    return crv::EffectsFactory::instance()->findByName(path.c_str(), false);
  }
  std::unique_ptr<ParticeSystemController> ControllerForLod(int32_t options) {
    const int32_t description = Describe(u"fx/lod.lua", {kLod});
    // An ASSERT cannot be used in a function that returns a value, so a bad index only records a
    // failure here, and the callers assert on the pointer they get.
    EXPECT_GE(description, 0);
    return std::unique_ptr<ParticeSystemController>(dsp::PS_CreateControllerForDescription(description, options));
  }
  // Ends every effect: their destruction clears the controllers' pointers.
  void EndEffects() { crv::PS_ClearAll(); }
  // A new effect waits in the pending list before it is in the effect list, so both are counted to
  // see it without an update.
  size_t Running() { return root->EffectList().Size() + root->PendingList().Size(); }
  // Where the first emitter of the LOD effect's first effect stands.
  static crvVec3 EmitterPosition(crv::tPS_Lod_Effect& lod) {
    // A missing effect or emitter gives the zero vector, so the expected positions in the tests
    // are all non-zero to tell the two apart.
    auto* effect = static_cast<crv::tPS_Effect*>(lod.Effects().At(0));
    return effect != nullptr && effect->Emitters().At(0) != nullptr ? effect->Emitters().At(0)->Position() : crvVec3{};
  }
};

TEST_F(ParticleController, AControllerForADescriptionDrivesItsEffect) {
  std::unique_ptr<ParticeSystemController> controller = ControllerForLod(0);
  ASSERT_NE(controller, nullptr);
  crv::tPS_Lod_Effect* effect = controller->Effect();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(root->PendingList().Size(), 1u) << "handed to the root";
  EXPECT_EQ(controller->Description(), nullptr) << "kept only with the restart option";

  crvMat34 transform;
  transform.translation = {1.0f, 2.0f, 3.0f};
  // The move reaches the emitter within the call; no simulation step runs between this and the
  // check.
  controller->SetTransform(&transform);
  EXPECT_EQ(controller->GetTransform()->translation, (crvVec3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(EmitterPosition(*effect), (crvVec3{1.0f, 2.0f, 3.0f})) << "the effect takes the transform";
  const crvVec3 position{4.0f, 5.0f, 6.0f};
  controller->SetPosition(&position);
  EXPECT_EQ(controller->GetTransform()->translation, position);
  EXPECT_EQ(EmitterPosition(*effect), position);
  EXPECT_EQ(controller->Effect(), effect);

  // The effect belongs to the root, so it can still be read after the controller has gone. It is
  // marked as over by a lifetime of -1, and its link back to the controller is cut.
  controller.reset();
  EXPECT_EQ(effect->Lifetime(), -1.0f) << "the controller's end ends its effect";
  EXPECT_EQ(effect->Watcher(), nullptr);
}

TEST_F(ParticleController, WithoutTheRestartOptionAnEndedEffectStaysEnded) {
  std::unique_ptr<ParticeSystemController> controller = ControllerForLod(0);
  ASSERT_NE(controller, nullptr);
  // The controller is not told directly: the dying effect clears the pointer it was watching
  // through.
  EndEffects();
  EXPECT_EQ(controller->Effect(), nullptr) << "the ended effect cleared the controller's pointer";
  const crvVec3 position{1.0f, 0.0f, 1.0f};
  controller->SetPosition(&position);
  EXPECT_EQ(controller->Effect(), nullptr);
  EXPECT_EQ(Running(), 0u);
}

TEST_F(ParticleController, WithTheRestartOptionThePositionUpdateAfterTheEndStartsAnewButTheTransformDoesNot) {
  std::unique_ptr<ParticeSystemController> controller = ControllerForLod(ParticeSystemController::kRestart);
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(controller->Description(), nullptr);
  EndEffects();
  ASSERT_EQ(controller->Effect(), nullptr);

  crvMat34 transform;
  // Tried first, while there is no effect but the description is kept, so only the kind of update
  // can explain why nothing starts.
  controller->SetTransform(&transform);
  EXPECT_EQ(controller->Effect(), nullptr) << "a transform never restarts";
  EXPECT_EQ(Running(), 0u);

  const crvVec3 position{1.0f, 0.0f, 1.0f};
  // This update finds no effect and starts one from the kept description, taking the count from 0
  // to 1. The next finds it alive and only moves it, so the count stays 1.
  controller->SetPosition(&position);
  crv::tPS_Lod_Effect* restarted = controller->Effect();
  ASSERT_NE(restarted, nullptr);
  EXPECT_EQ(Running(), 1u);
  const crvVec3 moved{7.0f, 8.0f, 9.0f};
  controller->SetPosition(&moved);
  EXPECT_EQ(controller->Effect(), restarted) << "the next update moves it, starts nothing";
  EXPECT_EQ(Running(), 1u);
  EXPECT_EQ(EmitterPosition(*restarted), moved) << "the transform reaches the new effect at the following update";
}

TEST_F(ParticleController, ALoadedControllerForgetsItsEffectWithoutEndingIt) {
  std::unique_ptr<ParticeSystemController> controller = ControllerForLod(ParticeSystemController::kRestart);
  ASSERT_NE(controller, nullptr);
  crv::tPS_Lod_Effect* effect = controller->Effect();
  // Remembered so that letting go of the effect can be told from ending it, which would set -1.
  const float lifetime = effect->Lifetime();
  // The bytes of a pass that writes nothing serve both as the expected saved form and as the input
  // for loading.
  const std::vector<uint8_t> empty = SavePass([](kv::Archive&) {});
  EXPECT_EQ(SavePass([&](kv::Archive& ar) { controller->Serialize(ar); }), empty) << "saving writes nothing";
  ASSERT_TRUE(LoadPass(empty, [&](kv::Archive& ar) { controller->Serialize(ar); }));
  EXPECT_EQ(controller->Effect(), nullptr);
  EXPECT_EQ(controller->Description(), nullptr);
  EXPECT_EQ(effect->Lifetime(), lifetime);
  EXPECT_EQ(effect->Watcher(), nullptr) << "the effect no longer points into the controller";
  const crvVec3 position{};
  // The restart option was set at creation, but loading dropped the description, so this update
  // has nothing to start from.
  controller->SetPosition(&position);
  EXPECT_EQ(controller->Effect(), nullptr) << "no description: nothing to restart";
}

TEST_F(ParticleController, DescriptionsThatGiveNoControllerOrTheFirstOfTwo) {
  LogCapture records;
  const int32_t two = Describe(u"fx/two.lua", {kLod, kLod});
  std::unique_ptr<ParticeSystemController> first(dsp::PS_CreateControllerForDescription(two, 0));
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(Running(), 1u) << "only the first entry starts an effect";
  size_t warnings = 0;
  // Each comparison adds 0 or 1, so the sum is the number of log lines carrying the warning.
  for (const std::u16string& line : records.Lines()) warnings += line.find(u"second particle effect") != line.npos;
  EXPECT_EQ(warnings, 1u);

  EXPECT_EQ(dsp::PS_CreateControllerForDescription(Describe(u"fx/plain.lua", {kPlain}), 0), nullptr)
      << "a plain effect is no LOD effect";
  // The description itself is found here, but its source file does not exist; the next two calls
  // use indices that name no description.
  EXPECT_EQ(dsp::PS_CreateControllerForDescription(Describe(u"fx/missing.lua", {"none.bin"}), 0), nullptr);
  EXPECT_EQ(dsp::PS_CreateControllerForDescription(9999, 0), nullptr);
  EXPECT_EQ(dsp::PS_CreateControllerForDescription(-1, 0), nullptr);
  // Uses the description that worked above, so the pause alone explains both refusals.
  root->SetPaused(true, false);
  EXPECT_EQ(dsp::PS_CreateControllerForDescription(two, 0), nullptr) << "paused";
  EXPECT_FALSE(dsp::PS_PlayEffectDescription(two, crvVec3{}));
  root->SetPaused(false, false);
}

TEST_F(ParticleController, PlayingADescriptionStartsItsEffectsAtThePlace) {
  const int32_t description = Describe(u"fx/lod.lua", {kLod});
  // No controller is involved: the effect is started at the given place and true reports that
  // something was started.
  EXPECT_TRUE(dsp::PS_PlayEffectDescription(description, crvVec3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(Running(), 1u);
  EXPECT_FALSE(dsp::PS_PlayEffectDescription(9999, crvVec3{}));
}

TEST_F(ParticleController, TheBackEndMakesParticleControllersOnlyWhileTheSystemRuns) {
  const int32_t description = Describe(u"fx/lod.lua", {kLod});
  ASSERT_GE(description, 0);
  dsp::CrvInterfaceGraphic graphics;
  // The back end hands over a base pointer that the caller owns; the cast below checks which class
  // it made.
  std::unique_ptr<dsp::BaseController> made(graphics.CreateParticleController(description, 0));
  auto* controller = dynamic_cast<ParticeSystemController*>(made.get());
  ASSERT_NE(controller, nullptr);
  EXPECT_NE(controller->Effect(), nullptr);
  // An effect needs an engine-bound controller to go on.
  EXPECT_FALSE(graphics.ApplyEffect(description, controller));
  // The second argument differs from the pause in the test above, and creation is refused all the
  // same.
  root->SetPaused(true, true);
  EXPECT_EQ(graphics.CreateParticleController(description, 0), nullptr);
  root->SetPaused(false, false);
}

TEST(ControllerFactory, MakesTheParticleControllerByItsName) {
  ASSERT_TRUE(dsp::RegisterDisplayControllers());
  EXPECT_TRUE(dsp::RegisterDisplayControllers()) << "a second call registers nothing and answers the same";
  // Runs without the fixture, so there is no particle root here. The registered name has no
  // namespace prefix, unlike that of the billboard controller. A controller made this way has no
  // options and no effect, and it must still be deletable.
  dsp::BaseController* made =
      dsp::ControllerFactory::getInstance().CreateById(StringId::Of("ParticeSystemController"));
  ASSERT_NE(made, nullptr);
  auto* controller = dynamic_cast<ParticeSystemController*>(made);
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->Options(), 0);
  EXPECT_EQ(controller->Effect(), nullptr);
  delete made;
}

}  // namespace
