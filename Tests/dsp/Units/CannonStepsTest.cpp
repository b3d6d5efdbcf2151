// The gun commands' steps on a back end of the test's own whose gun items carry their gunners on a
// recording multi-unit controller, with the gunner model present in a mounted folder: the gunner
// path and group, how many gunners a gun gets, bursts, idling after the firing stance, state
// changes, the antiaircraft barrel, the gunners' deaths, and each class saved, loaded and run on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/CannonCommands.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/DestructionCommands.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Trajectories/TrajectoryFiles.h"
#include "tests/dsp/Units/GraphicsStepFixture.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Text/CodePage.h"

namespace {

using Journal = std::vector<std::string>;
// The items write here from their destructors too, so it is a global and not a reference in each
// item. It is null outside a running test, and Note then drops the line.
Journal* g_journal = nullptr;
void Note(const std::string& line) {
  if (g_journal != nullptr) g_journal->push_back(line);
}

// The position in this list is the clip index, and the names match the animation items in
// kPreferences. The journal lines the tests look for are made of these words.
constexpr const char16_t* kClipNames[] = {u"stand", u"death", u"idle",  u"fireidle", u"aim",
                                          u"shot",  u"after", u"enter", u"leave"};

// A gun or gunner item with `clips` of the named clips.
class GunItem : public dsp::UnitController {
 public:
  // The clip count may exceed the nine names: a gunner has 18 by default, and for clips from 9 on
  // GetAnimationName returns null.
  GunItem(std::string name, int32_t clips) : name(std::move(name)), clips(clips) {}
  ~GunItem() override { Note("~" + name); }
  int32_t GetAnimationCount() override { return clips; }
  const char16_t* GetAnimationName(int32_t index) override {
    return index >= 0 && index < clips && index < 9 ? kClipNames[index] : nullptr;
  }
  void PlayAnimation(int32_t index, bool, float, float) override {
    Note(name + " " + kv::WideToNarrow(kClipNames[index]));
  }
  void SetWaitAnimation(bool wait) override { Note(name + (wait ? " waits" : " no wait")); }
  const crvMat34* GetTransform() override { return &transform; }
  // Only weapon 0 is kept. The pitch starts at -1, so a barrel that was lowered to 0 can be told
  // from one that was never set.
  void SetWeaponPitch(int32_t weapon, float value) override {
    if (weapon == 0) pitch = value;
  }
  std::string name;
  int32_t clips;
  crvMat34 transform;
  float pitch = -1.0f;
};

// The gun's carrier: it answers and plays as the gun and keeps its members in order.
class GunGroup : public dsp::MultiUnitController {
 public:
  explicit GunGroup(GunItem* gun) : gun(gun) {}
  // The group owns the gun and whatever is still attached when it goes. A unit taken out by
  // DetachUnit is no longer deleted here, so it is left to whoever detached it.
  ~GunGroup() override {
    for (const Member& member : members) delete member.unit;
    delete gun;
  }
  int32_t GetAnimationCount() override { return gun->GetAnimationCount(); }
  const char16_t* GetAnimationName(int32_t index) override { return gun->GetAnimationName(index); }
  void PlayAnimation(int32_t index, bool now, float speed, float fade) override { gun->PlayAnimation(index, now, speed, fade); }
  // Unlike the animations, which reach the gun alone, the wait flag is handed on to the members.
  // This is how a hidden gun's gunners come to wait with it.
  void SetWaitAnimation(bool wait) override {
    gun->SetWaitAnimation(wait);
    for (const Member& member : members) member.unit->SetWaitAnimation(wait);
  }
  const crvMat34* GetTransform() override { return gun->GetTransform(); }
  void SetWeaponPitch(int32_t weapon, float value) override { gun->SetWeaponPitch(weapon, value); }
  int32_t AttachUnit(dsp::BaseController* unit, int32_t key, int32_t flags, const crvMat34* local) override {
    // Of the local transform only its presence is kept, which is enough to check that gunners are
    // attached without one.
    members.push_back({unit, key, flags, local != nullptr});
    return static_cast<int32_t>(members.size()) - 1;
  }
  void DetachUnit(int32_t key, int32_t index) override {
    // Erasing keeps the order of the rest, so after index 0 of a key is detached its next member
    // answers to index 0.
    auto it = Find(key, index);
    if (it != members.end()) members.erase(it);
  }
  dsp::BaseController* GetAttachedUnit(int32_t key, int32_t index, crvMat34*) override {
    auto it = Find(key, index);
    return it != members.end() ? it->unit : nullptr;
  }
  struct Member {
    dsp::BaseController* unit;
    int32_t key;
    int32_t flags;
    bool local;
  };
  std::vector<Member>::iterator Find(int32_t key, int32_t index) {
    for (auto it = members.begin(); it != members.end(); ++it) {
      // The index counts only members with the key, because it is lowered only after the key has
      // matched. For key 4 and index 1 the first match lowers it to 0 and the second is returned;
      // too large an index ends at members.end().
      if (it->key == key && index-- == 0) return it;
    }
    return members.end();
  }
  GunItem* gun;
  std::vector<Member> members;
};

class GunGraphics : public test::NullGraphics {
 public:
  dsp::BaseController* CreateItem(const dsp::ItemCreateInfo* info) override {
    const std::u16string model = info->m_szModel;
    // The model path alone tells a gunner from a gun, since both are created through this one
    // call.
    if (model.find(u"_gunner") != std::u16string::npos) {
      // The copy holds the model pointer and not the text behind it, so a later check may only ask
      // whether it was set.
      gunnerInfo = *info;
      // The number goes on rising through a test: after the first gun's gunner1 and gunner2, a
      // second gun gets gunner3 and gunner4.
      return new GunItem("gunner" + std::to_string(++gunners), gunnerClips);
    }
    return new GunItem("gun", gunClips);
  }
  dsp::BaseController* CreateMultiUnitController(dsp::BaseController* unit) override {
    // The cast relies on CreateItem above, which makes nothing but GunItems. The group takes over
    // the item and deletes it with itself.
    return new GunGroup(static_cast<GunItem*>(unit));
  }
  void RemoveController(dsp::BaseController* controller, bool keep) override {
    // Noted before the deletion, so the line stands ahead of the item's own "~" line. Without keep
    // it is exactly "released", which the destruction test counts.
    Note(std::string("released") + (keep ? " keeping geometry" : ""));
    delete controller;
  }
  int32_t gunClips = 9;
  // Twice the gun's nine clips, which gives a gun two gunners unless a test changes either number.
  int32_t gunnerClips = 18;
  int32_t gunners = 0;
  dsp::ItemCreateInfo gunnerInfo;
};

// The order of the states is their id in the tests: 0 Deployed, 1 InTransport, 2 Raised. Class 257
// is 0x101, whose gunner group is 4. Bare has neither animations nor a gunner model in the folder,
// so it serves as the gun without a crew.
constexpr const char* kPreferences = R"(<root><preferences><prototypes><units>
    <unit name="Gun"><model>gun/gunfullentity.lua</model><unit_class>257</unit_class><states>
      <state name="Deployed"/><state name="InTransport"/><state name="Raised"/></states></unit>
    <unit name="Bare"><model>gun/barefullentity.lua</model><unit_class>257</unit_class><states>
      <state name="Deployed"/></states></unit>
  </units></prototypes>
  <animations><units><unit prototype="Gun"><states>
    <state name="Deployed"><items><item name="stand" type="1"/><item name="death" type="4"/><item name="idle" type="6"/>
      <item name="fireidle" type="13"/><item name="aim" type="14"/><item name="shot" type="16"/><item name="after" type="18"/>
      <item name="enter" type="20"/><item name="leave" type="21"/></items></state>
    <state name="InTransport"><items><item name="stand" type="1"/><item name="enter" type="20"/></items></state>
    <state name="Raised"><items><item name="stand" type="1"/></items></state>
  </states></unit></units></animations>
</preferences></root>)";

class CannonSteps : public test::GraphicsStepTest<GunGraphics> {
 protected:
  void SetUp() override {
    StartDisplay(kPreferences);
    g_journal = &journal;
    // mkdtemp writes the unique ending over the X's in place, so it needs a string it may change;
    // a folder of its own keeps parallel runs apart.
    std::string pattern = (std::filesystem::temp_directory_path() / "gunners_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // Mounted as "gun", this gives gun/gun_gunner/gun_gunnerentity.lua, the path derived from
    // gun/gunfullentity.lua. Nothing is created for barefullentity.lua, so that gun finds no
    // gunner.
    std::filesystem::create_directories(folder + "/gun_gunner");
    std::ofstream(folder + "/gun_gunner/gun_gunnerentity.lua") << "-- gunner\n";
    // Remembered before the test's own manager takes its place, so that TearDown can put it back.
    previous = kv::kvResourceManager::Instance();
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"gun", u"file", kv::kvString::FromUtf8(folder)));
    resources.SetInstance(&resources);
  }
  void TearDown() override {
    // The shared instance must stop pointing at the resources member before the fixture is
    // destroyed.
    resources.SetInstance(previous);
    // With an error code, a folder that cannot be removed does not throw out of the teardown.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    test::GraphicsStepTest<GunGraphics>::TearDown();
    // Cleared only after the base teardown, so items deleted during it still find the journal.
    g_journal = nullptr;
  }
  // The gun of the prototype under id 5, created by a CreateCannon.
  dsp::UnitEntity* CreateGun(const char16_t* prototype = u"Gun", bool hidden = false) {
    dsp::cmd::CreateCannon create;
    create.m_zLogicalID = 5;
    create.m_zLogicalCompanyID = 1;
    create.m_zPrototypeID = UnitIndex(prototype);
    create.m_bHiddenState = hidden;
    // Creation has to finish in a single call, because the entity is fetched right after it.
    EXPECT_TRUE(create.Process(dispatcher.get()));
    return dispatcher->GetUnitEntity(5);
  }
  // Null for a gun without gunners, whose controller is the plain item. The entity with id 5 must
  // exist, since it is used unchecked.
  GunGroup* Group() { return dynamic_cast<GunGroup*>(dispatcher->GetUnitEntity(5)->GetItemController()); }
  bool Played(const std::string& line) const { return std::find(journal.begin(), journal.end(), line) != journal.end(); }
  template <class T>
  int Queued() {
    uint32_t count = 0;
    int found = 0;
    for (dsp::CmdBase* command = dsp::CmdQueue::getInstance()->TakeAll(count); command != nullptr;) {
      // The link is read before the command that holds it is deleted.
      dsp::CmdBase* next = command->m_pNext;
      if (dynamic_cast<T*>(command) != nullptr) ++found;
      delete command;
      command = next;
    }
    return found;
  }

  Journal journal;
  std::string folder;
  kv::kvResourceManager* previous = nullptr;
  kv::kvResourceManager resources;
};

TEST(GunnerModel, PathAndGroupFollowTheGunsModelAndClass) {
  struct Case {
    std::u16string model;
    std::u16string gunner;
  };
  const Case cases[] = {
      {u"models/gun/gunfullentity.lua", u"models/gun/gun_gunner/gun_gunnerentity.lua"},
      {u"models\\gun\\gunfullentity.lua", u"models\\gun\\gun_gunner/gun_gunnerentity.lua"},
      {u"gunfullentity.lua", u"gunfullentity.lua"},  // no folder: the path itself
      {u"models/gun/fullentity.lua", u"models/gun/_gunner/_gunnerentity.lua"},  // 14 characters: no name left
      {u"models/gun/short.lua", u""},  // shorter than the cuts: no gunner model
      {u"models/gun/", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(dsp::cmd::GetGunnerModelPath(c.model), c.gunner) << kv::WideToNarrow(c.model);
  // 0x101 is the class of the guns in kPreferences. The next line adds higher bits that make no
  // difference, while bit 12 in 0x1101 does.
  EXPECT_EQ(dsp::cmd::GetGunnerGroupKey(0x101), 4);
  EXPECT_EQ(dsp::cmd::GetGunnerGroupKey(0x78101), 4);
  EXPECT_EQ(dsp::cmd::GetGunnerGroupKey(0x1101), 40) << "bit 12 set";
  EXPECT_EQ(dsp::cmd::GetGunnerGroupKey(0x201), 40);
  EXPECT_EQ(dsp::cmd::GunnerMemberFlags(0), 0x101);
  // Bit 0 is set for each gunner and one bit from 8 up tells them apart: 0x101, 0x201, 0x401 for
  // the numbers 0, 1, 2.
  EXPECT_EQ(dsp::cmd::GunnerMemberFlags(2), 0x401);
}

TEST_F(CannonSteps, AGunGetsAsManyGunnersAsTheGunnerModelsClipsNeed) {
  struct Case {
    int32_t gun;
    int32_t gunner;
    std::vector<int32_t> flags;
  };
  // The number is the gunner's clips divided by the gun's: 4 / 2 and 18 / 9 give two, 2 / 2 gives
  // one. A gun without clips gets none, which also avoids a division by zero.
  for (const Case& c : {Case{2, 4, {0x101, 0x201}}, Case{2, 2, {0x101}}, Case{0, 4, {}}, Case{9, 18, {0x101, 0x201}}}) {
    SCOPED_TRACE(std::to_string(c.gun) + "/" + std::to_string(c.gunner));
    graphics->gunClips = c.gun;
    graphics->gunnerClips = c.gunner;
    CreateGun();
    GunGroup* group = Group();
    // A group is expected even in the case with no gunners, so it depends on the gunner model
    // being there and not on the number of members.
    ASSERT_NE(group, nullptr);
    std::vector<int32_t> flags;
    for (const GunGroup::Member& member : group->members) {
      flags.push_back(member.flags);
      EXPECT_EQ(member.key, 4);
      EXPECT_FALSE(member.local);
    }
    EXPECT_EQ(flags, c.flags);
    // Each round creates its gun under id 5 again, so the last one has to go first.
    dispatcher->DestroyEntities();
  }
  EXPECT_EQ(std::u16string(graphics->gunnerInfo.m_szModel == nullptr ? u"" : u"set"), u"set");
  EXPECT_EQ(graphics->gunnerInfo.m_nFlags, 0);
  EXPECT_EQ(graphics->gunnerInfo.m_nMarkFlags, 1u);
}

TEST_F(CannonSteps, AHiddenGunWaitsWithItsGunnersAndAShownOnePlaysItsStand) {
  CreateGun(u"Gun", true);
  EXPECT_TRUE(Played("gun waits"));
  EXPECT_TRUE(Played("gunner1 waits"));
  EXPECT_TRUE(Played("gunner2 waits"));
  dispatcher->DestroyEntities();
  journal.clear();
  CreateGun();
  EXPECT_FALSE(Played("gun waits"));
  EXPECT_TRUE(Played("gun stand"));
}

TEST_F(CannonSteps, WithoutAGunnerModelTheGunIsAPlainUnit) {
  dsp::cmd::Create plain;
  plain.m_zLogicalID = 6;
  plain.m_zLogicalCompanyID = 1;
  plain.m_zPrototypeID = UnitIndex(u"Bare");
  EXPECT_TRUE(plain.Process(dispatcher.get()));
  // The same prototype made by the ordinary Create serves as the measure: CreateCannon must leave
  // exactly these lines.
  const Journal byCreate = journal;
  journal.clear();
  dsp::UnitEntity* entity = CreateGun(u"Bare");
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(Group(), nullptr);
  EXPECT_NE(dynamic_cast<GunItem*>(entity->GetItemController()), nullptr);
  EXPECT_EQ(graphics->gunners, 0);
  EXPECT_EQ(journal, byCreate) << "no wait flag, no stand of its own";
}

TEST_F(CannonSteps, OnlyABurstsFirstShotAnimatesAndTakesTheStanceEveryShotIsTheLast) {
  dsp::UnitEntity* gun = CreateGun();
  journal.clear();
  // The gun's channels hold pointers to the commands, so each shot needs an address that stays the
  // same while the vector grows.
  std::vector<std::unique_ptr<dsp::cmd::FireCannon>> burst;
  for (int32_t shot = 0; shot < 3; ++shot) {
    burst.push_back(std::make_unique<dsp::cmd::FireCannon>());
    burst.back()->m_zUnitID = 5;
    burst.back()->m_zShotInBurst = shot;
    burst.back()->m_bDrawTracer = false;
  }
  // The burst's first shot takes the firing channel from whatever held it.
  dsp::cmd::FireCannon earlier;
  gun->Set(4, &earlier);
  for (int32_t shot = 0; shot < 3; ++shot) {
    Frame(*burst[static_cast<size_t>(shot)]);
    // Every shot renews the time, although only the first one animates. The idle's hold of the
    // stance is measured from this time, so it runs from the last shot.
    EXPECT_FLOAT_EQ(gun->m_FireState.uptime, corvidEngGetGameTime());
    EXPECT_TRUE(gun->m_FireState.isFiring);
  }
  EXPECT_EQ(earlier.m_Phase, dsp::cmd::FireBase::kPhaseInterrupted);
  // One each for three shots: shots 1 and 2 of the burst add no aiming, firing or after clip.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "gun aim"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "gun shot"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "gun after"), 1);
  // The commands are run to their end so that they let go of channels 3 and 4 before they are
  // destroyed.
  for (auto& shot : burst) {
    while (!Frame(*shot)) {
    }
  }
  EXPECT_EQ(gun->Get(4), nullptr) << "the channel goes back at the end";
  EXPECT_EQ(gun->Get(3), nullptr);
}

TEST_F(CannonSteps, AnIdleGunKeepsItsStanceFor10Point6SecondsAfterItsLastShot) {
  for (const float since : {5.0f, 11.0f}) {
    SCOPED_TRACE(since);
    dsp::UnitEntity* gun = CreateGun();
    // The game time has to be current before the moment of the last shot is reckoned back from it.
    crv::getEngineTimer()->update();
    gun->m_FireState.isFiring = true;
    gun->m_FireState.uptime = corvidEngGetGameTime() - since;
    journal.clear();
    dsp::cmd::IdleCannon idle;
    idle.m_LogicalID = 5;
    idle.m_DelayTime = 0;
    // Even with a delay of 0 the first call only sets the start, and the second one plays.
    EXPECT_FALSE(idle.Process(dispatcher.get()));
    EXPECT_TRUE(idle.Process(dispatcher.get()));
    EXPECT_EQ(gun->m_FireState.isFiring, since < 10.6f);
    EXPECT_TRUE(Played("gun idle"));
    // At 5 s, under 10.6, the firing idle comes last and the flag stays; at 11 s the stance is
    // dropped and the gun goes back to its stand.
    EXPECT_EQ(journal.back(), since < 10.6f ? "gun fireidle" : "gun stand") << "the idle kind queued behind kind 6";
    dispatcher->DestroyEntities();
  }
}

TEST_F(CannonSteps, AnIdleWaitsItsDelayAndLeavesAGunBusyOnChannel3Alone) {
  dsp::UnitEntity* gun = CreateGun();
  gun->m_FireState.isFiring = true;
  // Far beyond the 10.6 s, so an idle that did run would clear isFiring. That it stays set proves
  // the command ended without touching the gun.
  gun->m_FireState.uptime = -100.0f;
  dsp::cmd::FireCannon other;
  gun->Set(3, &other);
  journal.clear();
  dsp::cmd::IdleCannon idle;
  idle.m_LogicalID = 5;
  // In milliseconds. The first frame starts the wait, the second brings 0.25 s and the third the
  // full 0.5 s.
  idle.m_DelayTime = 500;
  EXPECT_FALSE(Frame(idle));
  EXPECT_EQ(idle.m_Phase, 1);
  EXPECT_FALSE(Frame(idle)) << "a quarter second of 0.5";
  EXPECT_TRUE(Frame(idle));
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(gun->m_FireState.isFiring) << "unchanged";
  // The command is a local, so the channel must give up its pointer before the test returns.
  gun->Release(3, &other);
}

TEST_F(CannonSteps, AStateChangeThatNeedsAStopWaitsForTheGunToStand) {
  dsp::UnitEntity* gun = CreateGun();
  gun->SetMoving(true);
  journal.clear();
  dsp::cmd::ChangeStateCannon change;
  change.m_zLogicalID = 5;
  change.m_zStateID = 1;
  change.m_bStopNeeded = true;
  // While the gun moves the command stays unfinished and the state is untouched; it tries again
  // each frame until the gun stands.
  EXPECT_FALSE(Frame(change));
  EXPECT_EQ(gun->m_Animation.stateID, 0);
  gun->SetMoving(false);
  journal.clear();
  EXPECT_TRUE(Frame(change));
  EXPECT_EQ(gun->m_Animation.stateID, 1);
  ASSERT_GE(journal.size(), 2u);
  // The old state's leave clip comes before the new state's enter clip.
  EXPECT_EQ(journal[0], "gun leave");
  EXPECT_TRUE(Played("gun enter"));
  EXPECT_TRUE(Frame(change)) << "already in the state";
}

TEST_F(CannonSteps, TheAntiaircraftBarrelRisesExactlyToItsTargetAndFallsExactlyTo0) {
  dsp::UnitEntity* gun = CreateGun();
  GunItem* item = Group()->gun;
  dsp::cmd::ChangeStateAntiaircraft up;
  up.m_zLogicalID = 5;
  up.m_zStateID = 1;
  // The loop counts only the calls that did not finish, so the count starts at 1 for the one that
  // does.
  int frames = 1;
  while (!Frame(up)) ++frames;
  EXPECT_EQ(gun->m_Animation.stateID, 1);
  // Six steps reach 0.75 and a seventh would give 0.875, so the last one is cut to the target. The
  // comparison is exact because the value is set and not approached.
  EXPECT_EQ(item->pitch, 0.86393803f);
  EXPECT_EQ(frames, 7) << "six quarter seconds of 0.125 rad, then the target: about 1.73 s";
  dsp::cmd::ChangeStateAntiaircraft down;
  down.m_zLogicalID = 5;
  down.m_zStateID = 0;
  frames = 1;
  while (!Frame(down)) ++frames;
  EXPECT_EQ(gun->m_Animation.stateID, 0);
  EXPECT_EQ(item->pitch, 0.0f);
  EXPECT_EQ(frames, 7);
}

TEST_F(CannonSteps, DestroyedGunnersDieAsBodiesExceptInTransportWhereTheyGoAtOnce) {
  // State 0 is Deployed and 1 InTransport; the same command takes a different way in each.
  for (const int32_t state : {0, 1}) {
    SCOPED_TRACE(state);
    dsp::UnitEntity* gun = CreateGun();
    gun->SetState(state);
    journal.clear();
    auto destroy = std::make_unique<dsp::cmd::DestroyCannon>();
    destroy->m_zLogicalID = 5;
    EXPECT_EQ(destroy->m_LAST_PHASE_TIME, 40000u);
    EXPECT_FALSE(Frame(destroy));
    // In both states the gunners have left the group by the end of the first frame; only what
    // becomes of them differs.
    EXPECT_TRUE(Group()->members.empty());
    EXPECT_NE(destroy->m_Phase, 0) << "the gun's own destruction began";
    // Deployed, each of the two gunners gets a death command of its own and none is released here.
    // In transport none is queued and both controllers are released at once.
    EXPECT_EQ(Queued<dsp::cmd::pvt_InfantryDeathHelper>(), state == 1 ? 0 : 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "released"), state == 1 ? 2 : 0);
    dispatcher->DestroyEntities();
  }
}

TEST_F(CannonSteps, AGunWithoutGunnersStillShowsItsOwnDestruction) {
  CreateGun(u"Bare");
  auto destroy = std::make_unique<dsp::cmd::DestroyCannon>();
  destroy->m_zLogicalID = 5;
  EXPECT_FALSE(Frame(destroy));
  // There is no group and so no gunners to deal with, and the first frame goes straight on to the
  // damage phase.
  EXPECT_EQ(destroy->m_Phase, dsp::cmd::DestroyByDamage::kPhaseDamage);
}

// The blocks share the one gun and build on each other: the barrel block leaves it in state 1, the
// state change takes it to 2, and the destruction comes last because it removes the gun.
TEST_F(CannonSteps, EachGunCommandIsSavedLoadedAndRunsOn) {
  dsp::UnitEntity* gun = CreateGun();
  {
    auto idle = std::make_unique<dsp::cmd::IdleCannon>();
    idle->m_LogicalID = 5;
    idle->m_DelayTime = 1000;
    EXPECT_FALSE(Frame(idle));
    std::unique_ptr<dsp::cmd::IdleCannon> loaded;
    ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(idle), loaded));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Phase, 1);
    // The start is saved as a point in time and not as time left, so loading does not begin the
    // delay anew: 1000 ms are four frames of a quarter second.
    EXPECT_EQ(loaded->m_fTimeToStart, idle->m_fTimeToStart);
    EXPECT_EQ(loaded->m_DelayTime, 1000);
    EXPECT_EQ(loaded->m_LogicalID, 5);
    int frames = 1;
    while (!Frame(loaded)) ++frames;
    EXPECT_EQ(frames, 4) << "waits out the saved start time";
  }
  {
    auto up = std::make_unique<dsp::cmd::ChangeStateAntiaircraft>();
    up->m_zLogicalID = 5;
    up->m_zStateID = 1;
    // Saved one frame into the rise, so the loaded command has to go on from there to the same
    // exact pitch.
    EXPECT_FALSE(Frame(up));
    std::unique_ptr<dsp::cmd::ChangeStateAntiaircraft> loaded;
    ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(up), loaded));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_zStateID, 1);
    while (!Frame(loaded)) {
    }
    EXPECT_EQ(Group()->gun->pitch, 0.86393803f);
  }
  {
    auto fire = std::make_unique<dsp::cmd::FireCannon>();
    fire->m_zUnitID = 5;
    fire->m_zShotInBurst = 2;
    fire->m_bDrawTracer = false;
    std::unique_ptr<dsp::cmd::FireCannon> loaded;
    ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(fire), loaded));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_zShotInBurst, 2);
    EXPECT_EQ(loaded->m_bDrawTracer, false);
    while (!Frame(loaded)) {
    }
  }
  {
    auto change = std::make_unique<dsp::cmd::ChangeStateCannon>();
    change->m_zLogicalID = 5;
    change->m_zStateID = 2;
    change->m_bStopNeeded = true;
    std::unique_ptr<dsp::cmd::ChangeStateCannon> loaded;
    ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(change), loaded));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->m_bStopNeeded);
    // A stop is asked for, but the gun is not moving, so the change is done in the first frame.
    EXPECT_TRUE(Frame(loaded));
    EXPECT_EQ(gun->m_Animation.stateID, 2);
  }
  {
    auto move = std::make_unique<dsp::cmd::MoveCannon>();
    move->m_zLogicalID = 5;
    move->m_fStepTime = 0.5f;
    move->m_Steps = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    std::unique_ptr<dsp::cmd::MoveCannon> loaded;
    ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(move), loaded));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Steps.size(), 2u);
    int frames = 1;
    while (!Frame(loaded) && frames < 40) ++frames;
    EXPECT_LT(frames, 40);
  }
  {
    auto create = std::make_unique<dsp::cmd::CreateCannon>();
    // An id of its own, since 5 is still taken by the gun.
    create->m_zLogicalID = 8;
    create->m_zLogicalCompanyID = 1;
    create->m_zPrototypeID = UnitIndex(u"Gun");
    std::unique_ptr<dsp::cmd::CreateCannon> loaded;
    ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(create), loaded));
    ASSERT_NE(loaded, nullptr);
    // A prototype reference comes back through the saved game's prototype store, which this
    // one-pass archive does not hold.
    EXPECT_EQ(loaded->m_zLogicalID, 8);
    loaded->m_zPrototypeID = create->m_zPrototypeID;
    EXPECT_TRUE(Frame(loaded));
    auto* group = dynamic_cast<GunGroup*>(dispatcher->GetUnitEntity(8)->GetItemController());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->members.size(), 2u);
  }
  {
    auto destroy = std::make_unique<dsp::cmd::DestroyCannon>();
    destroy->m_zLogicalID = 5;
    EXPECT_FALSE(Frame(destroy));
    // This also empties the queue, so the gunners' death commands do not outlive the block.
    EXPECT_EQ(Queued<dsp::cmd::pvt_InfantryDeathHelper>(), 2);
    std::unique_ptr<dsp::cmd::DestroyCannon> loaded;
    ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(destroy), loaded));
    ASSERT_NE(loaded, nullptr);
    // Saved after its first frame, the destruction must resume in the same phase with the same
    // next time, or the wreck would start over or skip a wait.
    EXPECT_EQ(loaded->m_Phase, destroy->m_Phase);
    EXPECT_EQ(loaded->m_LAST_PHASE_TIME, 40000u);
    EXPECT_EQ(loaded->m_nextPhaseTime, destroy->m_nextPhaseTime);
    int frames = 1;
    while (!Frame(loaded) && frames < 400) ++frames;
    EXPECT_LT(frames, 400);
    EXPECT_EQ(dispatcher->GetUnitEntity(5), nullptr) << "the wreck goes after its last wait";
  }
}

}  // namespace
