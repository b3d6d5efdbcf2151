// The particle state's saved form: the chunk stream, list blocks, created elements, the root
// block with emitters, effects and LOD effects, the exact bytes of a small tree, and damaged data
// (every truncation and a table of hostile fields) failing cleanly.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/Particles/PS_StateArchive.h"
#include "engine/Particles/tChunkStream.h"
#include "engine/Particles/tPS_3D_ModelController.h"
#include "engine/Particles/tPS_Effect.h"
#include "engine/Particles/tPS_Emitter.h"
#include "engine/Particles/tPS_EmitterVariants.h"
#include "engine/Particles/tPS_Particle.h"
#include "tests/engine/Particles/ParticleFixture.h"
#include "tests/engine/Particles/ParticleRecordMaker.h"

namespace {

using namespace test;
using Desc = crv::ParticleEmitterDesc;
using crv::tPS_Element;

// Little-endian words appended one by one: the expected side of the byte tests.
class Words {
 public:
  // The value passes through uint32_t so that a negative number shifts as its plain bit pattern,
  // low byte first: I(1) appends 01 00 00 00 and I(-1) four times FF. Returning the object lets a
  // row of fields be written as one chain.
  Words& I(int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  // Appends the float's bits unchanged, so the comparison is exact and not within a tolerance:
  // F(1.5f) appends 00 00 C0 3F.
  Words& F(float v) { return I(std::bit_cast<int32_t>(v)); }
  Words& Zeros(size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
  int32_t Size() const { return static_cast<int32_t>(bytes.size()); }
  // Overwrites four bytes that have already been appended, for end offsets known only once a block
  // is complete. The word at that place must exist, since nothing here grows the vector.
  void PatchI(int32_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(at + i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  }
  std::vector<uint8_t> bytes;
};

int32_t WordAt(const std::vector<uint8_t>& bytes, size_t at) { return Peek<int32_t>(bytes, at); }

// Every test starts with a fresh root and caught log sinks. The helpers build elements by hand,
// save the whole state to plain bytes and load such bytes again, so a test can cut or damage the
// bytes in between.
class ParticleState : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    CatchSinks();
    MakeRoot();
  }
  // The save identities and the remap list are reached through free functions and not through the
  // root, so entries left by one test could be seen by the next one. They are emptied before the
  // base fixture takes its own state down.
  void TearDown() override {
    crv::PS_ClearSaveIdentities();
    crv::PS_ClearRemapList();
    ParticleTest::TearDown();
  }

  // A batched-particle emitter that has emitted `particles` particles.
  static crv::tPS_Emitter* EmitterWith(int particles) {
    // The smallest and largest particle lifetimes are equal, so no random spread enters the saved
    // state. Emit is called directly, which makes the particle count independent of the emission
    // rate and of frame times. The caller takes over the emitter, either in a list or in a
    // unique_ptr.
    auto desc = EmitterDesc("saved emitter");
    SetInt(*desc, Desc::kParticleKind, Desc::kBatchedParticle);
    SetFloat(*desc, Desc::kParticleLifetimeMin, 50.0f);
    SetFloat(*desc, Desc::kParticleLifetimeMax, 50.0f);
    crv::tPS_Emitter* emitter = crv::CreateEmitterFromDesc(*desc);
    emitter->SetLifetime(100.0f);
    for (int i = 0; i < particles; ++i) emitter->Emit();
    return emitter;
  }
  // One level holding one emitter. The fixed lifetime of 30 is far longer than the frames a test
  // runs, so the level does not end by age while it is being checked.
  static std::unique_ptr<crv::ParticleLodEffectDesc> LodDesc() {
    auto lod = std::make_unique<crv::ParticleLodEffectDesc>();
    lod->InitDefaults();
    auto effect = EffectDesc("level 0");
    auto emitter = EmitterDesc("lod emitter");
    SetInt(*emitter, Desc::kParticleKind, Desc::kBatchedParticle);
    SetFloat(*emitter, Desc::kLifetimeMin, 30.0f);
    SetFloat(*emitter, Desc::kLifetimeMax, 30.0f);
    effect->emitters.push_back(std::move(emitter));
    lod->effects.push_back(std::move(effect));
    return lod;
  }
  // A save that gives no stream comes back as an empty vector, so callers notice it in their size
  // checks instead of through a null pointer.
  std::vector<uint8_t> SavedBytes() {
    std::unique_ptr<crv::tChunkStream> stream = crv::PS_SaveState();
    return stream ? stream->Bytes() : std::vector<uint8_t>{};
  }
  // The stream made from the bytes is a temporary that lives until the whole expression is done,
  // so it outlasts the load that reads from it.
  bool LoadBytes(const std::vector<uint8_t>& bytes) {
    return crv::PS_LoadState(*crv::tChunkStream::FromBytes(bytes.data(), bytes.size()));
  }
  // An emitter with three particles and a LOD effect, the state of most tests here.
  void BuildTree() {
    // The order of the two entries matters: the test with damaged fields works out its offsets
    // from the emitter being first and the LOD effect following it.
    root->EffectList().Append(EmitterWith(3));
    const auto lod = LodDesc();
    crv::tPS_Lod_Effect* effect = crv::CreateLodEffectFromDesc(lod.get(), true);
    ASSERT_NE(effect, nullptr);
    effect->SetLifetime(60.0f);
    root->EffectList().Append(effect);
  }
};

TEST(ChunkStream, BlocksAcrossChunkBoundariesReadBackAndReadsStopAtTheWrittenEnd) {
  // Chunks of 8 bytes make the 21 bytes at offset 5 cross the boundaries at 8, 16 and 24. The data
  // ends at 5 + 21 = 26, which needs four chunks, the last one partly filled.
  crv::tChunkStream stream(8);
  std::vector<uint8_t> block(21);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i + 1);
  EXPECT_EQ(stream.Write(block.data(), block.size(), 5), block.size());
  EXPECT_EQ(stream.Length(), 26u);
  EXPECT_EQ(stream.ChunkCount(), 4u);
  std::vector<uint8_t> back(block.size());
  EXPECT_EQ(stream.Read(back.data(), back.size(), 5), back.size());
  EXPECT_EQ(back, block);
  // Filled with nines beforehand, so the zeros checked below must have come from the stream.
  uint8_t gap[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(stream.Read(gap, 5, 0), 5u);
  for (uint8_t b : gap) EXPECT_EQ(b, 0) << "a gap before a write reads as zeros";
  uint8_t tail[8] = {};
  // Of the 8 bytes asked for at offset 22 only 26 - 22 = 4 exist, and the return value reports
  // that shorter count.
  EXPECT_EQ(stream.Read(tail, 8, 22), 4u) << "never past the written bytes";
  EXPECT_EQ(stream.Read(tail, 8, 26), 0u);
  EXPECT_EQ(stream.Read(tail, 8, 1000), 0u);
  // Overwriting inside keeps the length.
  const uint8_t x = 0xAB;
  stream.Write(&x, 1, 9);
  EXPECT_EQ(stream.Length(), 26u);
  EXPECT_EQ(stream.Bytes()[9], 0xAB);
}

TEST_F(ParticleState, AListOfNoEntriesIsTagEndSlotAndCountAndLoadsNothing) {
  crv::tChunkStream stream(64);
  crv::PS_StateWriter writer(stream);
  crv::tPS_list empty;
  crv::PS_SaveList(writer, empty);
  const std::vector<uint8_t> bytes = stream.Bytes();
  // Three words: the tag 1, the end offset and the entry count. The end is an absolute position in
  // the stream, here 12, and not a length counted from the slot.
  ASSERT_EQ(bytes.size(), 12u);
  EXPECT_EQ(WordAt(bytes, 0), 1);
  EXPECT_EQ(WordAt(bytes, 4), 12);
  EXPECT_EQ(WordAt(bytes, 8), 0);
  crv::tPS_list list;
  // The list holds an entry before the load, so a size of 0 afterwards shows that loading replaces
  // the old contents and does not add to them.
  list.Append(new tPS_Element());
  crv::PS_StateReader reader(stream);
  EXPECT_TRUE(crv::PS_LoadListCreate(reader, list, nullptr));
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_EQ(reader.Position(), 12);
}

TEST_F(ParticleState, ABlockOfAnUnknownClassIsSkippedAndTheNextEntryRead) {
  crv::tChunkStream stream(64);
  crv::PS_StateWriter writer(stream);
  // The list is written by hand in the order the reader expects: tag, end slot, count, then a self
  // marker and a block for each entry. The end slot can be patched only after the last entry.
  writer.I32(1);
  const int32_t slot = writer.BeginEndSlot();
  writer.I32(2);
  // Entry 1: class code 5, twelve bytes.
  writer.SelfMarker();
  // Taken after the self marker, because a block's end counts from the stream's start. The block
  // is three words long, class, end and one word of content, so it ends at unknown + 12 and the
  // reader can jump there without knowing the class.
  const int32_t unknown = writer.Position();
  writer.I32(5);
  writer.I32(unknown + 12);
  writer.I32(0x5555);
  // Entry 2: an emitter.
  writer.SelfMarker();
  std::unique_ptr<crv::tPS_Emitter> saved(EmitterWith(0));
  saved->SetPosition(4.0f, 5.0f, 6.0f);
  saved->Save(writer);
  writer.PatchEnd(slot);

  crv::tPS_list list;
  crv::PS_StateReader reader(stream);
  ASSERT_TRUE(crv::PS_LoadListCreate(reader, list, nullptr));
  ASSERT_EQ(list.Size(), 1u);
  EXPECT_EQ(list.At(0)->ClassCode(), tPS_Element::kEmitterCode);
  EXPECT_EQ(list.At(0)->Position(), (crvVec3{4.0f, 5.0f, 6.0f}));
  // Ending exactly at the stream's end shows that the jump over the unknown block landed on the
  // second entry's marker and that both entries were consumed.
  EXPECT_EQ(reader.Position(), static_cast<int32_t>(stream.Length()));
}

// The emitter flag is saved data: a particle block whose parent carries the flag without being an
// emitter is read past, the parent never used as one.
TEST_F(ParticleState, AParticleUnderAnElementThatOnlyClaimsToBeAnEmitterIsReadPast) {
  std::unique_ptr<crv::tPS_Emitter> emitter(EmitterWith(1));
  crv::tChunkStream stream(64);
  crv::PS_StateWriter writer(stream);
  writer.I32(1);
  const int32_t slot = writer.BeginEndSlot();
  writer.I32(1);
  writer.SelfMarker();
  // The particle is saved by itself, without the emitter's block around it, so a particle block
  // stands directly in the list.
  emitter->Particles().At(0)->Save(writer);
  writer.PatchEnd(slot);

  crv::tPS_Element claims;
  claims.SetFlags(tPS_Element::kIsEmitter);
  crv::tPS_list list;
  crv::PS_StateReader reader(stream);
  EXPECT_TRUE(crv::PS_LoadListCreate(reader, list, &claims));
  EXPECT_EQ(list.Size(), 0u);
  // The load still succeeds and consumes the block: a particle that cannot be made costs only
  // itself, not the list.
  EXPECT_EQ(reader.Position(), static_cast<int32_t>(stream.Length()));
}

// The same through the whole state, as the fuzz target read it: a root whose saved flags claim the
// emitter flag and whose list holds a particle block (the root once went to the particle maker as
// an emitter). The bytes are the particle_state target's reproducer seed; the load reads past the
// particle and keeps no effect.
TEST_F(ParticleState, ARootThatOnlyClaimsToBeAnEmitterMakesNoParticleFromItsList) {
  root->SetFlags(tPS_Element::kIsEmitter);
  std::vector<uint8_t> head = SavedBytes();
  ASSERT_GT(head.size(), 12u);
  // The twelve bytes can be cut and replaced without patching the head, because the root's end
  // word covers only its element part and the list lies behind that.
  head.resize(head.size() - 12);  // the root's empty list: tag, end and count
  std::unique_ptr<crv::tPS_Emitter> emitter(EmitterWith(1));
  crv::tChunkStream stream(64);
  crv::PS_StateWriter writer(stream);
  writer.Bytes(head.data(), head.size());
  writer.I32(1);
  const int32_t slot = writer.BeginEndSlot();
  writer.I32(1);
  writer.SelfMarker();
  emitter->Particles().At(0)->Save(writer);
  writer.PatchEnd(slot);
  // A save of the whole root empties the identity table when it is done. The particle above was
  // saved outside such a save, so the table is emptied by hand before the bytes are loaded.
  crv::PS_ClearSaveIdentities();
  const std::vector<uint8_t> bytes = stream.Bytes();

  const std::string seed = std::string(FIELDRUN_PARTICLE_STATE_SEEDS) + "/root_claims_to_be_an_emitter.bin";
  // With the variable set, the seed is rewritten before it is compared. The output stream is a
  // temporary, closed at the end of its statement, so the input stream below opens a finished
  // file. A missing seed reads as no bytes and fails the comparison.
  if (std::getenv("FIELDRUN_WRITE_GOLDEN") != nullptr) {
    std::ofstream(seed, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  std::ifstream in(seed, std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), bytes)
      << "the reproducer seed holds these bytes";

  root->EffectList().Clear();
  EXPECT_TRUE(LoadBytes(bytes));
  EXPECT_EQ(root->EffectList().Size(), 0u);
}

TEST_F(ParticleState, AnEmitterComesBackWithItsParticlesEachMadeByTheEmitter) {
  crv::tPS_Emitter* emitter = EmitterWith(3);
  emitter->SetPosition(1.0f, 2.0f, 3.0f);
  emitter->SetRate(7.5f);
  root->EffectList().Append(emitter);
  auto* first = static_cast<crv::tPS_Particle_Fx*>(emitter->Particles().At(0));
  // These values are set on the particle after it was emitted, so the emitter cannot produce them
  // again when it makes a new particle. They can return only from the particle's own saved block.
  first->SetRotation(0.75f);
  first->SetPosition(9.0f, 8.0f, 7.0f);
  const std::vector<uint8_t> bytes = SavedBytes();
  EXPECT_EQ(crv::PS_SaveIdentityCount(), 0u) << "the root's save empties the identity table";

  root->EffectList().Clear();
  ASSERT_TRUE(LoadBytes(bytes));
  ASSERT_EQ(root->EffectList().Size(), 1u);
  auto* loaded = dynamic_cast<crv::tPS_Emitter*>(root->EffectList().At(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Position(), (crvVec3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(loaded->Rate(), 7.5f);
  ASSERT_EQ(loaded->Particles().Size(), 3u);
  auto* back = dynamic_cast<crv::tPS_Particle_Fx*>(loaded->Particles().At(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Parent(), loaded);
  EXPECT_EQ(back->Rotation(), 0.75f);
  EXPECT_EQ(back->Position(), (crvVec3{9.0f, 8.0f, 7.0f}));
  EXPECT_EQ(root->ErrorCode(), 0);
  // Saving what was loaded gives the same bytes.
  const std::vector<uint8_t> again = SavedBytes();
  // The sizes must agree first, since the loop uses the same index on both vectors. Comparing byte
  // by byte then names the first offset that differs.
  ASSERT_EQ(again.size(), bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(again[i], bytes[i]) << "byte " << i;
}

TEST_F(ParticleState, ALodEffectRunsOnAfterLoadingAndAPlainEffectEndsEmpty) {
  BuildTree();
  root->EffectList().Clear();
  auto effectDesc = EffectDesc("plain");
  effectDesc->emitters.push_back(EmitterDesc("plain emitter"));
  crv::tPS_Effect* plain = crv::CreateEffectFromDesc(effectDesc.get(), false);
  ASSERT_NE(plain, nullptr);
  root->EffectList().Append(plain);
  const auto lodDesc = LodDesc();
  crv::tPS_Lod_Effect* lod = crv::CreateLodEffectFromDesc(lodDesc.get(), true);
  lod->SetName(u"levels");
  lod->SetFlags2(tPS_Element::kRelinkOnLoad);
  // The identity is taken before the save, so the block is written under the number kept here. The
  // old object is gone after the load, and the remap list answers this number with the new one,
  // which the relink flag above asks for.
  const uint32_t lodIdentity = crv::PS_SaveIdentity(lod);
  root->EffectList().Append(lod);
  const std::vector<uint8_t> bytes = SavedBytes();

  root->EffectList().Clear();
  ASSERT_TRUE(LoadBytes(bytes));
  ASSERT_EQ(root->EffectList().Size(), 2u);
  auto* plainBack = dynamic_cast<crv::tPS_Effect*>(root->EffectList().At(0));
  auto* lodBack = dynamic_cast<crv::tPS_Lod_Effect*>(root->EffectList().At(1));
  ASSERT_NE(plainBack, nullptr);
  ASSERT_NE(lodBack, nullptr);
  EXPECT_TRUE(plainBack->Emitters().Empty()) << "a created effect has no emitters to load into";
  EXPECT_EQ(lodBack->Name(), u"levels");
  ASSERT_EQ(lodBack->Effects().Size(), 1u);
  auto* level = static_cast<crv::tPS_Effect*>(lodBack->Effects().At(0));
  EXPECT_EQ(level->Emitters().Size(), 1u) << "rebuilt from its description, then loaded";
  EXPECT_EQ(crv::PS_FindRemappedElement(lodIdentity), lodBack);

  // Two short frames are enough for the effect without emitters to end and leave the list, while
  // the LOD effect's emitter has used only 0.1 of its lifetime of 30.
  for (int frame = 0; frame < 2; ++frame) root->FrameMove(0.05f, nullptr, nullptr);
  ASSERT_EQ(root->EffectList().Size(), 1u);
  EXPECT_EQ(root->EffectList().At(0), lodBack) << "the LOD effect runs on, the empty effect ended";
}

TEST_F(ParticleState, ChildrenBeyondTheSavedOnesGoAndTheRestLoadIntoTheirPlaces) {
  auto desc = EffectDesc("two");
  desc->emitters.push_back(EmitterDesc("first"));
  desc->emitters.push_back(EmitterDesc("second"));
  std::unique_ptr<crv::tPS_Effect> saved(crv::CreateEffectFromDesc(desc.get(), false));
  ASSERT_EQ(saved->Emitters().Size(), 2u);
  // Deleting the emitter also takes it out of the effect's list, so the save below writes one
  // child although the description names two.
  delete saved->Emitters().At(1);
  saved->Emitters().At(0)->SetPosition(3.0f, 2.0f, 1.0f);
  crv::tChunkStream stream(128);
  crv::PS_StateWriter writer(stream);
  saved->Save(writer);

  // Built from the same description, this effect has two emitters again. Loading fills existing
  // children by position, so the first takes the saved values and the second, which has no saved
  // block, is removed.
  std::unique_ptr<crv::tPS_Effect> rebuilt(crv::CreateEffectFromDesc(desc.get(), false));
  crv::PS_StateReader reader(stream);
  ASSERT_TRUE(rebuilt->Load(reader));
  ASSERT_EQ(rebuilt->Emitters().Size(), 1u) << "the second emitter had ended before the save";
  EXPECT_EQ(rebuilt->Emitters().At(0)->Position(), (crvVec3{3.0f, 2.0f, 1.0f}));
}

TEST_F(ParticleState, TheBytesOfARootWithOneEmptyEffectAreTheLayout) {
  crv::tPS_Effect* effect = crv::CreateEffectFromDesc(EffectDesc("none").get(), false);
  effect->Emitters().Clear();
  effect->SetBand(2.0f, 3.0f);
  root->EffectList().Append(effect);
  root->SetTimeScaleFactor(1.5f);
  const std::vector<uint8_t> bytes = SavedBytes();

  // An element block: rows 1 to 19 with the given class, identity and fields.
  const auto element = [](Words& w, int32_t code, int32_t identity, const tPS_Element& e) {
    // The end word first repeats the start and is patched below, once the size is known. With its
    // closing self marker the element part is 292 bytes long, and the marker is a word holding its
    // own offset: 288 for the root, which starts at 0.
    const int32_t start = w.Size();
    w.I(code).I(start).I(identity);
    w.F(e.CameraDistance()).I(0).I(e.HoldCount()).I(static_cast<int32_t>(e.Flags())).I(static_cast<int32_t>(e.Flags2()));
    w.I(static_cast<int32_t>(e.MarkWord())).Zeros(12);
    w.F(e.Velocity().x).F(e.Velocity().y).F(e.Velocity().z).F(e.SpeedScale());
    w.F(e.Position().x).F(e.Position().y).F(e.Position().z);
    w.F(e.Direction().x).F(e.Direction().y).F(e.Direction().z);
    w.F(e.LocalOffset().x).F(e.LocalOffset().y).F(e.LocalOffset().z);
    w.F(e.Delay()).F(e.Lifetime()).F(e.Age()).F(e.GravityFactor()).F(e.WindFactor());
    const crv::ParticleSpawnParams& s = e.SpawnParams();
    w.F(s.scale).F(s.delay).F(s.lifetime).F(s.size);
    w.F(s.velocity.x).F(s.velocity.y).F(s.velocity.z).F(s.position.x).F(s.position.y).F(s.position.z);
    w.Zeros(128);
    w.I(w.Size());
    w.PatchI(start + 4, w.Size());
    return start;
  };
  Words w;
  // Identities are handed out in the order of saving: 1 for the root, 2 for the effect in its
  // list.
  element(w, 0, 1, *root);
  // The root's own fields take 44 bytes after the 292 of its element part, so the self marker that
  // follows stands at 336 and the list at 340.
  w.Zeros(12).I(0).I(0).F(0.0f).F(0.0f).I(0).I(0).F(1.5f).F(0.1f);
  w.I(w.Size());
  const int32_t list = w.Size();
  w.I(1).I(0).I(1);
  w.I(w.Size());
  const int32_t effectStart = element(w, 9, 2, *effect);
  // The band of 2 to 3 is stored as squared distances, 4 and 9.
  w.F(4.0f).F(9.0f);
  const int32_t emitters = w.Size();
  w.I(1).I(emitters + 4).I(0);
  w.PatchI(emitters + 4, w.Size());
  // This word still belongs to the effect, so the end that the element part set, 356 + 292 = 648,
  // is patched again. With 8 bytes of band, 12 of list and these 4 the effect ends at 672, and so
  // does the root's list.
  w.I(0);
  w.PatchI(effectStart + 4, w.Size());
  w.PatchI(list + 4, w.Size());
  EXPECT_EQ(bytes, w.bytes);
  EXPECT_EQ(WordAt(bytes, 288), 288) << "the root element's self marker";
}

TEST_F(ParticleState, EveryTruncationFailsTheLoadCleanly) {
  BuildTree();
  const std::vector<uint8_t> bytes = SavedBytes();
  // Guards against a tree that was saved without its contents, for which the loop below would
  // prove little.
  ASSERT_GT(bytes.size(), 600u);
  // The failed loads all run on the same root, one after another. The full load at the end shows
  // that none of them left it in a state that can no longer be loaded into.
  for (size_t n = 0; n < bytes.size(); ++n) {
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
    EXPECT_FALSE(LoadBytes(cut)) << "cut at " << n;
  }
  EXPECT_TRUE(LoadBytes(bytes));
}

TEST_F(ParticleState, HostileFieldsFailTheirBlockWithoutReadingOutside) {
  BuildTree();
  const std::vector<uint8_t> bytes = SavedBytes();
  // The first entry of the root's list (an emitter) and its texture name's length.
  const size_t list = 292 + 48;
  // The list starts at 340, after the root's 292 element bytes, 44 bytes of fields and a 4 byte
  // marker. Its own header takes 12 bytes and the entry's marker 4, hence 16. The asserts on the
  // words found there stop the test if the layout moves, before a wrong field gets damaged.
  const size_t emitter = list + 16;
  ASSERT_EQ(WordAt(bytes, emitter), tPS_Element::kEmitterCode);
  const size_t textureLength = emitter + 292 + 32;
  ASSERT_EQ(WordAt(bytes, textureLength), 64);
  const int32_t emitterEnd = WordAt(bytes, emitter + 4);
  // The next entry's self marker lies between the emitter's end and the LOD effect's class word.
  const size_t lodResource = static_cast<size_t>(emitterEnd) + 4;
  ASSERT_EQ(WordAt(bytes, lodResource), tPS_Element::kLodEffectCode);
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
    bool loads;        // the root block still loads (the damaged entry is dropped)
    size_t survivors;  // the root's entries afterwards
  };
  // The cases follow one rule. If an end offset or the list's header is wrong, the reader has no
  // sure place to go on from and the whole load fails. If the damage lies inside a block whose end
  // is intact, that entry is dropped, the reader goes on at its end and the other entry survives.
  const Case cases[] = {
      {"an element ending at its start", emitter + 4, static_cast<int32_t>(emitter), false, 0},
      {"an element ending before its start", emitter + 4, 3, false, 0},
      {"an element ending past the data", emitter + 4, 0x7FFFFFF0, false, 0},
      {"a negative texture name length", textureLength, -1, true, 1},
      {"a texture name past the block", textureLength, 0x7FFFFFF0, true, 1},
      {"a damaged self marker", emitter + 288, 12345, true, 1},
      {"another class code", emitter, tPS_Element::kEffectCode, true, 1},
      {"a negative LOD record length", lodResource + 8, -5, true, 1},
      {"a LOD record past the block", lodResource + 8, 0x7FFFFFF0, true, 1},
      {"a list with another tag", list, 7, false, 0},
      {"a list ending past the data", list + 4, 0x7FFFFFF0, false, 0},
      {"a root ending at its start", 4, 0, false, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> hostile = bytes;
    Poke<int32_t>(hostile, c.at, c.value);
    // Emptied for each case, so the entries counted afterwards come from this load and not from an
    // earlier one.
    root->EffectList().Clear();
    EXPECT_EQ(LoadBytes(hostile), c.loads) << c.what;
    EXPECT_EQ(root->EffectList().Size(), c.survivors) << c.what;
  }
}

TEST_F(ParticleState, ACreatingListReadsAtMost64001Entries) {
  const auto listOf = [](int32_t entries) {
    Words w;
    w.I(1).I(0).I(entries);
    for (int32_t i = 0; i < entries; ++i) {
      // The marker has to be written before the start is taken. For the first entry the marker is
      // 12, the block starts at 16 and ends at 28. Class 5 is unknown to the loader, so the limit
      // is tested without creating 64001 elements.
      w.I(w.Size());
      const int32_t start = w.Size();
      w.I(5).I(start + 12).I(0);
    }
    w.PatchI(4, w.Size());
    return w.bytes;
  };
  for (const int32_t entries : {64001, 64002}) {
    const std::vector<uint8_t> bytes = listOf(entries);
    std::unique_ptr<crv::tChunkStream> stream = crv::tChunkStream::FromBytes(bytes.data(), bytes.size());
    crv::PS_StateReader reader(*stream);
    crv::tPS_list list;
    const bool loaded = crv::PS_LoadListCreate(reader, list, nullptr);
    EXPECT_EQ(loaded, entries == 64001) << entries;
    EXPECT_EQ(reader.ErrorCode(), entries == 64001 ? 0 : crv::PS_StateReader::kTooManyEntries) << entries;
  }
}

TEST_F(ParticleState, AModelControllerBlockCarriesItsTurnsAndColour) {
  crv::tPS_3D_ModelController saved;
  saved.SetAngles(0.5f, 0.25f, 0.125f);
  saved.SetRates(1.0f, 2.0f, 3.0f);
  saved.SetRotationOptions(0x5);
  saved.SetAxis({0.0f, 1.0f, 0.0f}, 4.0f);
  saved.SetOptions(0x8);
  // The chunk size is smaller than the block, so its fields are also read back across chunk
  // boundaries.
  crv::tChunkStream stream(32);
  crv::PS_StateWriter writer(stream);
  saved.Save(writer);
  EXPECT_EQ(static_cast<size_t>(WordAt(stream.Bytes(), 4)), stream.Length());

  crv::tPS_3D_ModelController loaded;
  crv::PS_StateReader reader(stream);
  ASSERT_TRUE(loaded.Load(reader));
  EXPECT_EQ(loaded.Yaw(), 0.5f);
  EXPECT_EQ(loaded.Pitch(), 0.25f);
  EXPECT_EQ(loaded.Roll(), 0.125f);
  EXPECT_EQ(loaded.Rates(), (crvVec3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(loaded.RotationOptions(), 0x5u);
  EXPECT_EQ(loaded.AxisSpeed(), 4.0f);
  EXPECT_EQ(loaded.Options(), 0x8u);

  crv::tPS_Particle_Fx other(-1, {});
  crv::PS_StateReader again(stream);
  // The class is checked before anything is consumed: the position stays at 0 after the refusal,
  // so the same block could still be read by an element of the right class.
  EXPECT_FALSE(other.Load(again)) << "class 11 is not class 7";
  EXPECT_EQ(again.ErrorCode(), crv::PS_StateReader::kClassMismatch);
  EXPECT_EQ(again.Position(), 0);
}

}  // namespace
