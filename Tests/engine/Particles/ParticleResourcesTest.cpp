// Effect files as resources: ids, names, reloads, the record kinds a file may hold, playing by id
// and from memory, the debug browser's kinds and labels, and the sample effects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "engine/Particles/PS_Play.h"
#include "engine/Particles/PS_Resources.h"
#include "engine/Particles/tPS_Effect.h"
#include "engine/Particles/tPS_Emitter.h"
#include "tests/engine/Particles/ParticleFixture.h"
#include "tests/engine/Particles/ParticleRecordMaker.h"

namespace {

using namespace test;
using Desc = crv::ParticleEmitterDesc;

constexpr const char16_t* kSmall = u"Data/SpecialEffects/effects/small.bin";
constexpr const char16_t* kOther = u"Data/SpecialEffects/effects/other.bin";

// Each test starts with a fresh root and caught sinks, so ids begin at 1 again and the last
// reported error can be read back through SinkTexts().
class ParticleResources : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    CatchSinks();
    MakeRoot();
  }
  // Builds the description in memory and turns it into record bytes, so the tests need no effect
  // file on disk. The flag goes on the second emitter before std::move, because the pointer is
  // empty afterwards. The batched kind is set last, in one loop over both emitters.
  static std::vector<uint8_t> TwoEmitterEffect(bool secondDisabled) {
    auto effect = EffectDesc("two emitters");
    effect->emitters.push_back(EmitterDesc("first"));
    auto second = EmitterDesc("second");
    if (secondDisabled) SetFlags(*second, Desc::kDisabled);
    effect->emitters.push_back(std::move(second));
    for (auto& e : effect->emitters) SetInt(*e, Desc::kParticleKind, Desc::kBatchedParticle);
    return EffectRecord(*effect);
  }
  crv::PS_Resources& resources() { return root->Resources(); }
};

TEST_F(ParticleResources, IdsStartAtOneNamesIgnoreCaseAndAReloadKeepsTheId) {
  PutFile(kSmall, AsText(TwoEmitterEffect(false)));
  PutFile(kOther, AsText(TwoEmitterEffect(false)));
  const crv::ParticleResource* small = resources().GetResource(kSmall, false);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->id, 1);
  // The same pointer comes back, not just an equal resource: a lookup without reload finds the
  // stored entry under any letter case.
  EXPECT_EQ(resources().GetResource(u"DATA/specialeffects/EFFECTS/Small.BIN", false), small);
  const crv::ParticleResource* other = resources().GetResource(kOther, false);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->id, 2);
  // Passing true reads the file again. The test uses only the pointer returned here from now on
  // and checks that the id is still 1 and the count still 2, so a reload replaces an entry and
  // adds none.
  const crv::ParticleResource* again = resources().GetResource(kSmall, true);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->id, 1);
  EXPECT_EQ(resources().Count(), 2u);
  // One byte that is no effect record is accepted, so saving from memory does not check the
  // content. It takes the next id after the two files, 3.
  EXPECT_EQ(resources().SaveNewResouce(reinterpret_cast<const uint8_t*>("x"), 1, u"memory")->id, 3);
  EXPECT_EQ(resources().SaveNewResouce(nullptr, 0, u"nothing"), nullptr);
  EXPECT_EQ(SinkTexts().errors.back(), "PS:: ERROR : SaveNewResouce");
}

TEST_F(ParticleResources, StoredEffectsCarryTheirShaderIdsAndOddFilesAreRefused) {
  PutFile(kSmall, AsText(TwoEmitterEffect(false)));
  const crv::ParticleResource* small = resources().GetResource(kSmall, false);
  ASSERT_NE(small, nullptr);
  crv::ParticleEffectDesc stored;
  // The stored bytes are parsed again instead of looking at the loader's own description, which
  // shows that the shader id was written into the record itself. A return of 0 would mean that the
  // record could not be read.
  ASSERT_NE(crv::ReadEffectRecord(small->bytes.data(), small->bytes.size(), stored), 0u);
  EXPECT_EQ(stored.emitters[0]->ShaderId(), 0) << "registered while loading";

  // One file for each reason to refuse: a leading four-byte value of 7 followed by 200 zero bytes,
  // two bytes that cannot even hold such a value, and a valid record cut to 1500 bytes. The
  // explicit length 4 keeps the zero bytes, at which a plain C string would end.
  const struct {
    const char16_t* name;
    std::string bytes;
  } odd[] = {{u"effects/kind.bin", std::string("\x07\x00\x00\x00", 4) + std::string(200, '\0')},
             {u"effects/short.bin", "ab"},
             {u"effects/truncated.bin", AsText(TwoEmitterEffect(false)).substr(0, 1500)}};
  for (const auto& file : odd) {
    PutFile(file.name, file.bytes);
    EXPECT_EQ(resources().GetResource(file.name, false), nullptr);
  }
  EXPECT_EQ(resources().GetResource(u"effects/missing.bin", false), nullptr);
  EXPECT_EQ(resources().Count(), 1u) << "nothing stored for them";
  // An unknown id gives an empty copy and no failure, so a caller has to test for empty before
  // parsing.
  EXPECT_TRUE(resources().CopyById(99).empty());
  EXPECT_EQ(resources().CopyById(1), small->bytes);
}

// The second emitter is disabled. It has to survive in the record bytes, where the count stays 2,
// yet be left out of the playing effect, which gets one child.
TEST_F(ParticleResources, PlayingHandsTheEffectToTheRootAndADisabledEmitterIsKeptButNotBuilt) {
  PutFile(kSmall, AsText(TwoEmitterEffect(true)));
  const crv::ParticleResource* small = resources().GetResource(kSmall, false);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(Peek<int32_t>(small->bytes, 12), 2) << "the record keeps both emitters";
  EXPECT_FALSE(crv::PlayEffect(0, 0, 0, 0, nullptr)) << "id 0 is never given";
  EXPECT_FALSE(crv::PlayEffect(7, 0, 0, 0, nullptr));
  const crvVec3 direction{1.0f, 0.0f, 0.0f};
  ASSERT_TRUE(crv::PlayEffect(small->id, 1.0f, 2.0f, 3.0f, &direction));
  // A started effect waits in the pending list, as no frame has run yet; FrameMove is what carries
  // it into the effect list.
  ASSERT_EQ(root->PendingList().Size(), 1u);
  auto* effect = dynamic_cast<crv::tPS_Effect*>(root->PendingList().At(0));
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->Position(), (crvVec3{1.0f, 2.0f, 3.0f}));
  // The position belongs to the effect, which is flagged as placed. The direction is handed down
  // to the emitter, whose own flag stays clear.
  EXPECT_NE(effect->Flags() & crv::tPS_Element::kLocalOffsetOrPlaced, 0u);
  ASSERT_EQ(effect->Emitters().Size(), 1u);
  auto* emitter = static_cast<crv::tPS_Emitter*>(effect->Emitters().At(0));
  EXPECT_EQ(emitter->Description().Name(), "first");
  EXPECT_EQ(emitter->Flags() & crv::tPS_Element::kLocalOffsetOrPlaced, 0u) << "the children keep their flags";
  EXPECT_EQ(emitter->EmissionDirection(), direction);

  root->SetPaused(true, false);
  EXPECT_FALSE(crv::PlayEffect(small->id, 0, 0, 0, nullptr)) << "paused";
  // The pause has to end here, otherwise the refusal of the emitter record below would prove
  // nothing about its kind.
  root->SetPaused(false, false);

  const std::vector<uint8_t> emitterOnly = EmitterRecord(*EmitterDesc());
  EXPECT_EQ(crv::PlayEffectRecord(emitterOnly.data(), emitterOnly.size(), 0, 0, 0), nullptr);
  // Still the one effect from the successful call: neither the paused call nor the refused record
  // left anything behind.
  EXPECT_EQ(root->PendingList().Size(), 1u);
}

TEST_F(ParticleResources, TheBrowserHearsTheRootItsEffectsEmittersAndResources) {
  PutFile(kSmall, AsText(TwoEmitterEffect(false)));
  crv::ParticleLodEffectDesc lod;
  lod.InitDefaults();
  lod.name.SetText(0, 64, "rain");
  lod.effects.push_back(EffectDesc("near rain", 0, 50));
  PutFile(kOther, AsText(LodRecord(lod)));
  ASSERT_TRUE(crv::PlayEffect(resources().GetResource(kSmall, false)->id, 0, 0, 0, nullptr));
  ASSERT_TRUE(crv::PlayEffect(resources().GetResource(kOther, false)->id, 0, 0, 0, nullptr));
  // One frame moves both started effects from the pending list into the effect list before the
  // browser walks them.
  root->FrameMove(0.01f, nullptr, nullptr);

  std::vector<std::pair<int32_t, std::u16string>> heard;
  crv::PS_BrowserCallback callback;
  callback.context = &heard;
  // The lambda captures nothing, so the list reaches it through the context pointer. The returned
  // size serves as the handle of the new entry: 1 for the first, 2 for the second.
  callback.add = [](void* context, intptr_t, int32_t kind, const char16_t* label, crv::tPS_Element*) -> intptr_t {
    auto* list = static_cast<std::vector<std::pair<int32_t, std::u16string>>*>(context);
    list->emplace_back(kind, label);
    return static_cast<intptr_t>(list->size());
  };
  root->RegisterInBrowser(callback, 0);
  // The order is depth first: the root, each playing effect followed by what it holds, then the
  // resource folder with its entries by id. A resource holding an effect record shows that
  // effect's name, while the level-of-detail one is labelled plainly "resource".
  const std::vector<std::pair<int32_t, std::u16string>> expected = {
      {3, u"Particle System root"}, {0x42, u"effect"},       {0x12, u"first"},  {0x12, u"second"},
      {0x82, u"LOD: rain"},         {0x42, u"effect"},       {0, u"RESOURCE"},  {0x102, u"two emitters"},
      {0x102, u"resource"}};
  EXPECT_EQ(heard, expected);
}

// Every particle file the sample's effect descriptions name (source_name of a class-70 stage) is a
// package file that loads as a resource and plays; the ones hung on a unit's node (attach_to) are
// level-of-detail records, the only kind that starts on a node.
TEST_F(ParticleResources, TheSampleEffectsTheDescriptionsNameLoadAndPlay) {
  const std::string data = FIELDRUN_SAMPLE_DATA;
  // Group 1 is the path after "data/", group 2 the rest of the stage up to its closing brace. The
  // raw string needs its own delimiter because the pattern contains a parenthesis followed by a
  // quote, which would end a plain one.
  const std::regex stage(R"re(\{ action_type = 0, class = 70, source_name = "data/([^"]+)"([^}]*)\})re");
  std::vector<std::pair<std::string, bool>> named;  // package path below data/, hung on a node
  for (const auto& entry : std::filesystem::directory_iterator(data + "/SpecialEffects/descriptions")) {
    std::ifstream file(entry.path());
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    for (std::sregex_iterator it(text.begin(), text.end(), stage), end; it != end; ++it)
      named.emplace_back((*it)[1].str(), (*it)[2].str().find("attach_to") != std::string::npos);
  }
  // Without this minimum, a pattern that no longer matches the descriptions would leave the loops
  // below empty and the test would pass without checking them.
  ASSERT_GE(named.size(), 6u) << "muzzle flash, explosion, engine smoke, tracer, splash, dust";
  std::vector<int32_t> ids;
  for (const auto& [path, onNode] : named) {
    SCOPED_TRACE(path);
    std::ifstream file(data + "/" + path, std::ios::binary);
    ASSERT_TRUE(file);
    const std::string name = "data/" + path;
    // Copying char by char into a UTF-16 name is right for ASCII paths, which is all the sample
    // may use here.
    PutFile(std::u16string(name.begin(), name.end()), std::string(std::istreambuf_iterator<char>(file), {}));
    const crv::ParticleResource* resource = resources().GetResource(std::u16string(name.begin(), name.end()), false);
    ASSERT_NE(resource, nullptr);
    if (onNode) {
      EXPECT_EQ(crv::RecordKindOf(resource->bytes.data(), resource->bytes.size()), crv::ParticleLodEffectDesc::kKind);
    }
    ids.push_back(resource->id);
  }
  for (const char* name : {"small_smoke.bin", "lod_smoke.bin"}) {
    std::ifstream file(data + "/SpecialEffects/effects/" + name, std::ios::binary);
    ASSERT_TRUE(file) << name;
    const std::string path = std::string("Data/SpecialEffects/effects/") + name;
    PutFile(std::u16string(path.begin(), path.end()), std::string(std::istreambuf_iterator<char>(file), {}));
    const crv::ParticleResource* resource = resources().GetResource(std::u16string(path.begin(), path.end()), false);
    ASSERT_NE(resource, nullptr) << name;
    ids.push_back(resource->id);
  }
  // A file named twice gives the same id twice and is played twice, so the list size is compared
  // with the number of plays and not with the number of resources.
  for (int32_t id : ids) ASSERT_TRUE(crv::PlayEffect(id, 10, 0, 10, nullptr)) << id;
  const crvVec3 camera{0.0f, 5.0f, 0.0f};
  // The first frame only brings the pending effects into the list, so particles can appear from
  // the second on. The three steps add up to about 0.1 s, within which no effect may end.
  for (int frame = 0; frame < 3; ++frame) root->FrameMove(0.033f, &camera, nullptr);
  EXPECT_EQ(root->EffectList().Size(), ids.size());
  int32_t particles = 0;
  for (size_t i = 0; i < root->EffectList().Size(); ++i) particles += root->EffectList().At(i)->GetParticleCount();
  EXPECT_GT(particles, 0);
}

TEST(ParticlePlayWithoutRoot, PlayingNeedsARoot) {
  EXPECT_FALSE(crv::PlayEffect(1, 0, 0, 0, nullptr));
  // The record is a valid effect, so the null result can only come from the absent root.
  const std::vector<uint8_t> effect = EffectRecord(*EffectDesc());
  EXPECT_EQ(crv::PlayEffectRecord(effect.data(), effect.size(), 0, 0, 0), nullptr);
}

}  // namespace
