// The cinematic camera: its data, its choice of occurrences and maneuvers, its console command,
// what switching it off restores, the levelling flight, and the interface's registrations.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <memory>
#include <string>

#include "app/Camera/CameraHandler.h"
#include "app/Camera/CameraTransformFile.h"
#include "app/Camera/FancyBuzzingFactory.h"
#include "app/Camera/FancyManeuver.h"
#include "app/Random/SingletonRandom.h"
#include "engine/Facade/corvidEng.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "ui/Camera/FancyBuzzingAlgorithms.h"
#include "ui/Camera/FancyCameraModifier.h"
#include "ui/Registrations/InterfaceRegistrations.h"
#include "ui/Screens/InterfaceConsoleVariables.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using app::FancyCameraModifier;
using app::FancyEventOccurrence;

// The root document only points at fancy.xml. Both names are keys of the fixture's texts map, so a
// test changes the camera's data by replacing a map entry, without writing a file.
const char* kMain = R"xml(<root><preferences><fancy_camera loader="XML" loader_data="fancy.xml"/></preferences></root>)xml";

// Messages count entries from 1, so the order here matters to the log checks. "empty" is maneuver
// 3 and has no attachingType. Event 2 has type 25, one past the last valid index of the 25 events.
// Event 3 has references but none named "default", while event 1 has one, even though its weight
// is 0.
const char* kData = R"xml(<root>
<maneuvers>
  <maneuver><name>NOTHING_TO_DO</name><attachingType>MAP</attachingType><algType>$FBT_OFF</algType></maneuver>
  <maneuver><name>follow</name><attachingType>UNIT POINT</attachingType></maneuver>
  <maneuver><name>empty</name><algType>0</algType></maneuver>
  <maneuver><name>level</name><attachingType>MAP</attachingType><algType>4</algType><mainSpeed>2</mainSpeed></maneuver>
  <maneuver><name>one</name><attachingType>MAP</attachingType><algType>4</algType></maneuver>
  <maneuver><name>seven</name><attachingType>MAP</attachingType><algType>4</algType></maneuver>
  <maneuver><name>default</name><attachingType>MAP</attachingType><algType>4</algType></maneuver>
</maneuvers>
<events>
  <event><type>$GIIT_AIR_ATTACK</type><weight>1</weight><maneuversRef>
    <ref><name>one</name><weight>1</weight></ref>
    <ref><name>seven</name><weight>7</weight></ref>
    <ref><name>default</name><weight>0</weight></ref>
  </maneuversRef></event>
  <event><type>25</type><weight>1</weight></event>
  <event><type>$GIIT_MOVE_TANK</type><weight>1</weight><maneuversRef>
    <ref><name>one</name><weight>1</weight></ref>
  </maneuversRef></event>
  <event><type>$GIIT_SHOT_TANK</type><weight>7</weight><maneuversRef>
    <ref><name>one</name><weight>1</weight></ref>
    <ref><name>seven</name><weight>7</weight></ref>
  </maneuversRef></event>
</events>
</root>)xml";

// Builds a camera pose whose y and z axes are perpendicular for any tilt, because tilt * 1 + 1 *
// -tilt is 0. The x axis is their cross product, so y and z must be set first. The axes have unit
// length only at tilt 0; at 0.5 the x axis is 1.25 long.
crvMat34 Pose(float x, float tilt) {
  crvMat34 m;
  m.z = {0.0f, tilt, 1.0f};
  m.y = {0.0f, 1.0f, -tilt};
  m.x = m.y.cross(m.z);
  m.translation = {x, 50.0f, -x};
  return m;
}

// Each test gets its own engine facade, camera handler and data manager. XML comes from the texts
// map through the resource reader, while key and pose files are real files in the temporary home,
// reached under the mount name "data".
class FancyCamera : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(Home())));
    resources.SetInstance(&resources);
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(64, 48));
    handler = new app::CameraHandler();
    kv::SubsystemRegistry::RegisterSubsystem(handler);
    handler->SetWorldSize(1024, 1024);
    data = std::make_unique<kv::kvDataManager>();
    data->SetInstance(data.get());
    ASSERT_TRUE(data->Initialize());
    texts["main.xml"] = kMain;
    texts["fancy.xml"] = kData;
    // The lambda looks the path up at the moment of each read, so a test can change texts after
    // SetUp and see the new text on the next load. An unknown path returns false, which reports
    // the read as failed.
    data->SetResourceReader([this](const kv::kvString& path, std::string& bytes) {
      const auto found = texts.find(path.ToUtf8());
      if (found == texts.end()) return false;
      bytes = found->second;
      return true;
    });
    // The $GIIT_ and $FBT_ names in the data are constants that these registrations supply, so
    // they have to exist before the data is read.
    ui::RegisterInterfaceEntries();
    ASSERT_TRUE(data->LoadRoot(u"main.xml"));
    // A fixed seed makes the draws of maneuvers the same on every run.
    app::SingletonRandom::Instance().Seed(7);
  }
  // The modifier goes first, while the handler still exists, so that the lock count afterwards
  // shows whether the camera lock was given back. The data manager's instance is cleared before
  // the object is destroyed, so no dangling pointer stays behind.
  void TearDown() override {
    FancyCameraModifier::Release();
    EXPECT_EQ(handler->GetLockCount(), 0);
    data->SetInstance(nullptr);
    data.reset();
    kv::SubsystemRegistry::ShutdownSubsystem(handler);
    test::ResetEngineFacade();
    resources.SetInstance(nullptr);
    TempHomeTest::TearDown();
  }
  // The modifier is not owned by the caller: TearDown releases it through the static Release, so a
  // test must not delete it or keep the reference longer.
  FancyCameraModifier& Make() { return *FancyCameraModifier::Create(false); }
  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything reads it. A file written as "big.xyz" is opened by the camera as "data/big.xyz".
  void Write(const std::string& name, const std::string& text) { std::ofstream(Home() + "/" + name) << text; }
  // A started flight of the algorithm on the maneuver.
  std::unique_ptr<app::FancyBuzzing> Fly(int32_t algorithm, const app::FancyManeuver& maneuver,
                                         const FancyEventOccurrence& target = {}) {
    // An algorithm the factory does not make fails the test here and returns null. Callers that
    // only want the messages logged by Start may drop the returned flight.
    std::unique_ptr<app::FancyBuzzing> flight = app::FancyBuzzingFactory::Create(algorithm, false);
    EXPECT_NE(flight, nullptr);
    if (flight) flight->Start(maneuver, target);
    return flight;
  }
  static crvMat34 Camera() {
    crvMat34 m;
    corvidEngGetCameraLocalTransformation(m);
    return m;
  }

  kv::kvResourceManager resources;

  app::CameraHandler* handler = nullptr;
  std::unique_ptr<kv::kvDataManager> data;
  std::map<std::string, std::string> texts;
};

// The log capture has to stand before Make, because the refusals are logged while the modifier is
// created and reads its data.
TEST_F(FancyCamera, DataGivesDefaultsRefusesEmptyAttachingAndLogsBadEvents) {
  test::LogCapture log;
  FancyCameraModifier& camera = Make();
  const auto& maneuvers = camera.GetManeuvers();
  ASSERT_EQ(maneuvers.count(u"follow"), 1u);
  EXPECT_EQ(maneuvers.at(u"follow").algType, 3) << "\"UNIT POINT\" without algType flies over the forces";
  EXPECT_EQ(maneuvers.at(u"follow").attachKind, app::FancyManeuver::kAttachUnit);
  EXPECT_EQ(maneuvers.at(u"follow").followFlags, app::FancyManeuver::kFollowPoint);
  EXPECT_EQ(maneuvers.at(u"follow").preSpeed, 0.0f);
  // A maneuver without an attaching type is left out altogether, whereas a missing algType, as in
  // "follow", is filled in from the attaching type.
  EXPECT_EQ(maneuvers.count(u"empty"), 0u);
  EXPECT_NE(log.Text().find(u"invalid attaching type. No: 3. Name: empty."), std::u16string::npos);
  EXPECT_NE(log.Text().find(u"invalid fancy event type. No: 2"), std::u16string::npos);
  EXPECT_NE(log.Text().find(u"no default maneuver. No: 3"), std::u16string::npos);
  EXPECT_EQ(log.Text().find(u"no default maneuver. No: 1"), std::u16string::npos);
  // The list has one slot for each type from 0 to 24, filled or not, so a type is used directly as
  // its index: $GIIT_AIR_ATTACK is slot 13.
  ASSERT_EQ(camera.GetEvents().size(), 25u);
  EXPECT_EQ(camera.GetEvents()[13].maneuversRef.size(), 3u);
  // Type 5 does not occur in the data, and its slot keeps the weight -1.
  EXPECT_EQ(camera.GetEvents()[5].weight, -1.0f);
}

// Type 5 has no event data, so SelectEvent finds nothing to choose and the camera falls back to
// the maneuver NOTHING_TO_DO on each update.
TEST_F(FancyCamera, WithoutEventDataTheCameraAlwaysPlaysNothingToDo) {
  FancyCameraModifier& camera = Make();
  camera.SetActive(true);
  camera.Update();
  EXPECT_TRUE(camera.GetCurrentManeuverName().empty()) << "nothing is chosen before the gatherer's pass";
  FancyEventOccurrence o;
  o.type = 5;  // no event data for the default type
  // Handing over occurrences also stands in for a finished pass of the gatherer: the next update
  // chooses a maneuver, which the one before did not.
  camera.GetGatherer().SetOccurrencesForTests({o, o});
  FancyEventOccurrence chosen;
  EXPECT_FALSE(camera.SelectEvent(chosen));
  test::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    camera.Update();
    EXPECT_EQ(camera.GetCurrentManeuverName(), kv::kvString(u"NOTHING_TO_DO"));
  }
  // The first maneuver follows none: no maneuver of an empty name is looked for or kept.
  EXPECT_EQ(log.Text().find(u"does not exist"), std::u16string::npos) << kv::kvString(log.Text()).ToUtf8();
  EXPECT_EQ(camera.GetManeuvers().count(kv::kvString()), 0u);
  camera.SetActive(false);
  EXPECT_FALSE(camera.GetGatherer().IsPassCompleted()) << "switched off, the camera waits for a new pass";
}

// Draws by weight would give about 250 and 1750 of 2000 for the weights 1 and 7. The expected 1000
// each shows that a weight above 0 only puts a card into the deck, and the default's weight of 0
// keeps it out.
TEST_F(FancyCamera, WeightsOnlyEnableAndTheDeckNeverRepeatsWhileAnotherIsLeft) {
  FancyCameraModifier& camera = Make();
  FancyEventOccurrence o;
  o.type = 13;
  std::map<kv::kvString, int> counts;
  for (int i = 0; i < 2000; ++i) ++counts[camera.ChooseManeuver(o).name];
  EXPECT_NEAR(counts[u"one"], 1000, 100) << "weights 1 and 7 are drawn equally often";
  EXPECT_NEAR(counts[u"seven"], 1000, 100);
  EXPECT_EQ(counts[u"default"], 0);
  // Without a default card, the last card of a deck is never the first of the next.
  o.type = 3;
  kv::kvString previous;
  // Type 3 has two cards, so never repeating means strict alternation, also across the border
  // between two decks. The first comparison is with an empty name and passes for any maneuver.
  for (int i = 0; i < 200; ++i) {
    const kv::kvString name = camera.ChooseManeuver(o).name;
    EXPECT_NE(name, previous) << "drawn twice in a row at " << i;
    previous = name;
  }
}

TEST_F(FancyCamera, AnEventWithOnlyDefaultReferencesStillGetsItsManeuver) {
  FancyCameraModifier& camera = Make();
  FancyEventOccurrence o;
  o.type = 13;
  app::FancyGameEvent& event = camera.GetEvent(13);
  event.maneuversRef = {{u"default", 0.0f}};
  // The deck position is reset together with the references, so that the next choice does not go
  // on from a position that belonged to the old list.
  event.deckPosition = -1;
  EXPECT_EQ(camera.ChooseManeuver(o).name, kv::kvString(u"default"));
}

// A failed command must leave the earlier setting alone: after "nowhere" is refused the test
// maneuver is still "level". The word "none" clears it, and no argument prints it.
TEST_F(FancyCamera, TestCommandKeepsTheOldNameForAnUnknownOne) {
  FancyCameraModifier& camera = Make();
  test::LogCapture console(kv::kLogChannelConsole, u"test://console");
  kv::kvConsole& c = *kv::kvConsole::getInstance();
  EXPECT_TRUE(c.Execute(u"fancy test level"));
  EXPECT_FALSE(c.Execute(u"fancy test nowhere"));
  EXPECT_NE(console.Text().find(u"Maneuver 'nowhere' not found"), std::u16string::npos);
  EXPECT_EQ(camera.GetTestManeuver(), kv::kvString(u"level"));
  EXPECT_TRUE(c.Execute(u"fancy test"));
  EXPECT_NE(console.Text().find(u"current value of \"test\" is 'level'"), std::u16string::npos);
  EXPECT_TRUE(c.Execute(u"fancy test none"));
  EXPECT_TRUE(camera.GetTestManeuver().empty());
  // Subcommands are case-sensitive, so "Reload" is refused with the format error while "reload"
  // below works.
  EXPECT_FALSE(c.Execute(u"fancy Reload"));
  EXPECT_NE(console.Text().find(u"Error: Parameters format not correct"), std::u16string::npos);
  // The 12 characters replaced are exactly "<name>follow". The offset is found in a second copy of
  // the same text, so it fits the first one too.
  texts["fancy.xml"] = std::string(kData).replace(std::string(kData).find("<name>follow"), 12, "<name>trail");
  EXPECT_TRUE(c.Execute(u"fancy reload"));
  EXPECT_NE(console.Text().find(u"Fancy xml-data has been successfully reloaded"), std::u16string::npos);
  // A reload replaces the maneuvers instead of merging them: the old name has to be gone as well
  // as the new one present.
  EXPECT_EQ(camera.GetManeuvers().count(u"follow"), 0u);
  EXPECT_EQ(camera.GetManeuvers().count(u"trail"), 1u);
}

// The pose is recorded when the camera is switched on and put back when it is switched off, which
// also returns the one lock taken on the handler.
TEST_F(FancyCamera, SwitchingOffMidManeuverRestoresTheCameraExactly) {
  FancyCameraModifier& camera = Make();
  const crvMat34 start = Pose(10.0f, 0.5f);
  corvidEngSetCameraTransformation(start);
  camera.SetActive(true);
  EXPECT_EQ(handler->GetLockCount(), 1);
  FancyEventOccurrence o;
  o.type = 13;
  camera.GetGatherer().SetOccurrencesForTests({o});
  camera.Update();
  camera.Update();
  crvMat34 moved;
  // Moving the camera far away by hand makes sure the last check cannot pass merely because the
  // maneuver hardly changed the pose.
  corvidEngSetCameraTransformation(Pose(99.0f, 0.1f));
  camera.SetActive(false);
  EXPECT_EQ(handler->GetLockCount(), 0);
  corvidEngGetCameraLocalTransformation(moved);
  EXPECT_EQ(moved, start);
}

// The flight's duration depends on the camera's pose when Start is called, so the camera has to be
// set before each Start.
TEST_F(FancyCamera, ALevelCameraEndsItsLevellingAtOnceAndATiltedOneTakesTime) {
  app::FancyManeuver level;
  level.algType = 4;
  level.mainSpeed = 2.0f;
  crvMat34 flat;
  flat.translation = {1.0f, 2.0f, 3.0f};
  corvidEngSetCameraTransformation(flat);
  std::unique_ptr<app::FancyBuzzing> flight = app::FancyBuzzingFactory::Create(4, false);
  ASSERT_NE(flight, nullptr);
  flight->Start(level, FancyEventOccurrence());
  EXPECT_EQ(flight->GetDuration(), 0.0f);
  crvMat34 rolled = flat;
  // The axes are rolled by about 53 degrees around z and keep unit length, since 0.36 + 0.64 is 1.
  // Levelling must bring x.y from 0.8 to 0 without moving the camera.
  rolled.x = {0.6f, 0.8f, 0.0f};
  rolled.y = {-0.8f, 0.6f, 0.0f};
  corvidEngSetCameraTransformation(rolled);
  flight = app::FancyBuzzingFactory::Create(4, false);
  flight->Start(level, FancyEventOccurrence());
  EXPECT_GT(flight->GetDuration(), 0.0f);
  crvMat34 end;
  flight->GetFinalTransform(end);
  EXPECT_FLOAT_EQ(end.x.y, 0.0f);
  EXPECT_EQ(end.translation, flat.translation);
}

TEST_F(FancyCamera, AOneKeyFileShowsTheLiveCameraAndAnUnknownKindStartsFromTheCamera) {
  app::FancyManeuver along;
  along.algType = 1;
  along.accomplishingTime = 2.0f;
  Write("one.xyz", "XYZ cam 500 60 500 1 0 0 0 1 0 0 0 1\n");
  const crvMat34 live = Pose(10.0f, 0.0f);
  corvidEngSetCameraTransformation(live);
  std::unique_ptr<app::FancyBuzzing> flight = Fly(1, along);
  flight->Update();
  EXPECT_EQ(Camera().translation, live.translation) << "a single key never builds: the live camera";
  EXPECT_FLOAT_EQ(flight->GetDuration(), 2.0f);
  // None of these names can be read as a key file. Each must be logged under its own name, and the
  // flight must still run, holding the camera where it was.
  for (const char* name : {"x.abc", "xyz", "data/missing.xyz"}) {
    // A new capture for each name keeps an earlier name's message from satisfying the check.
    test::LogCapture log(10);
    along.dataFileName = kv::kvString::FromUtf8(name);
    flight = Fly(1, along);
    EXPECT_NE(log.Text().find(u"failed to read data from file '" + along.dataFileName + u"'"), std::u16string::npos)
        << name;
    flight->Update();
    EXPECT_EQ(Camera().translation, live.translation) << name << ": pinned to the camera";
  }
}

TEST_F(FancyCamera, AFileAboveTheCapIsRefused) {
  // The first line is a well-formed key and the padding alone already equals the cap, so the file
  // is too long by the length of that line and its size is the reason for the refusal.
  Write("big.xyz", "XYZ cam 1 2 3 1 0 0 0 1 0 0 0 1\n" + std::string(app::MaxCameraFileBytes(), ' '));
  app::FancyManeuver along;
  along.algType = 1;
  along.dataFileName = u"data/big.xyz";
  test::LogCapture log(10);
  Fly(1, along);
  EXPECT_NE(log.Text().find(u"failed to read data from file 'data/big.xyz'"), std::u16string::npos);
}

// The file's offset of -20 along z, turned by a quarter circle, becomes +20 along x. The camera
// therefore lands at x = 100 + 20 and z = 200 + 0.
TEST_F(FancyCamera, ClosingUpCarriesTheFilePoseToTheMapPointTurnedByItsHeading) {
  Write("close.txt", "0 0 0 XYZ cam 0 10 -20 1 0 0 0 1 0 0 0 1");
  app::FancyManeuver close;
  close.algType = 2;
  close.attachKind = app::FancyManeuver::kAttachMap;
  close.accomplishingTime = 3.0f;
  close.dataFileName = u"data/close.txt";
  FancyEventOccurrence target;
  // A point holds the map's x, the map's y, which becomes the world's z, and the heading in
  // radians, here a quarter turn.
  target.points.push_back({100.0f, 200.0f, 1.5707964f});
  std::unique_ptr<app::FancyBuzzing> flight = Fly(2, close, target);
  flight->Update();
  // The height is taken at the target point, not under the camera at (120, 200), and added to the
  // file's own height of 10.
  const float ground = corvidEngGetPointMapHeight_Ext(100.0f, 200.0f);
  EXPECT_NEAR(Camera().translation.x, 120.0f, 1e-3f);
  EXPECT_NEAR(Camera().translation.y, 10.0f + ground, 1e-3f);
  EXPECT_NEAR(Camera().translation.z, 200.0f, 1e-3f);
  EXPECT_FLOAT_EQ(flight->GetDuration(), 3.0f);
  test::LogCapture log(10);
  close.dataFileName = u"data/none.txt";
  Fly(2, close, target);
  EXPECT_NE(log.Text().find(u"failed to fill sstream from file 'data/none.txt'"), std::u16string::npos);
}

// A file that cannot be opened gives an empty string and no error, so the caller has to check for
// emptiness itself.
std::string SampleFile(const std::string& relative) {
  std::ifstream in(std::string(FIELDRUN_SAMPLE_FOLDER) + "/PackageSources/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(FancyCamera, TheSampleDataReadsWholeWithEveryAlgorithmAndItsKeyFiles) {
  texts["main.xml"] = R"xml(<root><preferences><fancy_camera loader="XML" loader_data="data/camera/fancy_camera.xml"/></preferences></root>)xml";
  texts["data/camera/fancy_camera.xml"] = SampleFile("data/camera/fancy_camera.xml");
  ASSERT_FALSE(texts["data/camera/fancy_camera.xml"].empty());
  // The root is loaded a second time because SetUp already loaded the small data. Make comes after
  // it, so the modifier sees the sample.
  ASSERT_TRUE(data->LoadRoot(u"main.xml"));
  test::LogCapture log;
  FancyCameraModifier& camera = Make();
  EXPECT_EQ(log.Text().find(u"RetrieveGameEventsDescr"), std::u16string::npos) << kv::kvString(log.Text()).ToUtf8();
  // A set drops repeats, so the comparison demands that every algorithm from 1 to 4 is used at
  // least once and that no other value occurs.
  std::set<int32_t> algorithms;
  for (const auto& [name, maneuver] : camera.GetManeuvers()) algorithms.insert(maneuver.algType);
  // Data cannot name the off flight: algType 0 reads as over the forces (the off flight is what an
  // unknown maneuver name gets).
  EXPECT_EQ(algorithms, (std::set<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(camera.GetManeuvers().count(u"NOTHING_TO_DO"), 1u);
  EXPECT_EQ(app::ParseCameraKeys(SampleFile("data/camera/fly_over_field.xyz"), false).keys.size(), 4u);
  EXPECT_EQ(app::ParseCameraKeys(SampleFile("data/camera/around_unit.xyz"), true).keys.size(), 3u);
  EXPECT_EQ(app::ParseCameraPose(SampleFile("data/camera/behind_unit.txt")).pose[10], 12.0f);
}

TEST_F(FancyCamera, RegistrationsGiveTheConstantsAndTheCommandLineSwitch) {
  EXPECT_EQ(kv::kvDataManager::ParseValue(u"$GIIT_AIR_ATTACK").toInt(), 13);
  EXPECT_EQ(kv::kvDataManager::ParseValue(u"$FBT_CLOSING_UP").toInt(), 2);
  EXPECT_TRUE(kv::kvConsole::getInstance()->HasCommand(u"fancy"));
  const kv::kvCommandLine line({"/opt/game/fieldrun", "-hide_combat_ui=1"}, "/opt/game/fieldrun", u"1.0.3.0");
  ui::InterfaceConsoleVariables variables(line);
  EXPECT_TRUE(variables.hide_combat_ui.Get());
  // The command line does not mention this variable, so it shows its default beside the one that
  // was switched on.
  EXPECT_EQ(variables.main_menu_intro_movie_period.Get(), 900);
}

}  // namespace
