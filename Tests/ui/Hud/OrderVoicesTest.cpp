// The voices companies speak when ordered, heard through the sound system on the loopback driver
// with the sample's own sound project and voice prototypes: a carried company's move, the stressed
// voice after a hit, an unknown voice that stays silent, and nothing while sound is off.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "platform/FMOD/FmodLayer.h"
#include "sound/Sound/Events/snd_system_evt.h"
#include "tests/Support/LogCapture.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/sound/Sound/MappedSettingsSound.h"
#include "tests/ui/Screens/MainWindowFixture.h"
#include "ui/Hud/UIActionsMove.h"
#include "ui/Hud/UIActionsOther.h"
#include "ui/Hud/UICombatantHuman.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// A file that can't be opened yields an empty string, not an error, so callers treat empty text as
// failure. Binary mode keeps sound data byte for byte.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string kPackages = std::string(FIELDRUN_SAMPLE_DATA) + "/..";

// The sample's order voices: the "voices" block of its sound data.
std::string SampleVoices() {
  const std::string main = Slurp(kPackages + "/../game/main.xml");
  const size_t from = main.find("<voices>");
  const size_t to = main.find("</voices>");
  if (from == std::string::npos || to == std::string::npos) return {};
  // The 9 is the length of "</voices>", so the cut keeps the closing tag and can be spliced into
  // another document as a whole element.
  return main.substr(from, to + 9 - from);
}

// Stands in for the player's combatant: commands that would be sent are kept in order and owned
// here, so a test can inspect them afterwards.
class OrderHud : public UICombatantHuman {
 public:
  OrderHud() : UICombatantHuman(nullptr, 0, 1) {}
  void SendControl(std::unique_ptr<logic::cmd::control::ControlBase> command) override {
    sent.push_back(std::move(command));
  }
  std::vector<std::unique_ptr<logic::cmd::control::ControlBase>> sent;
};

class OrderVoices : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    graphics.SetInstance(&graphics);
    // Every world point maps to cell 0, whatever the coordinates.
    action::SetGridCellLookup([](float, float) { return 0; });
    platform::fmod::SetLoopbackDriver(true);
    snd_evt::_snd_system::settings = snd_evt::_snd_system::_snd_settings{};
    // Serves the sound system's files from the packages directory. An empty file is reported as
    // missing, because Slurp can't tell the two apart.
    platform::fmod::SetFileReader([](std::string_view name, std::vector<uint8_t>& bytes, std::string& error) {
      const std::string text = Slurp(kPackages + "/" + std::string(name));
      if (text.empty()) {
        error = "no such file";
        return false;
      }
      bytes.assign(text.begin(), text.end());
      return true;
    });
    const std::string voices = SampleVoices();
    ASSERT_FALSE(voices.empty());
    data = std::make_unique<kv::kvDataManager>();
    data->SetInstance(data.get());
    ASSERT_TRUE(data->Initialize());
    // A minimal settings tree: one sound project plus the sample's real voices block, placed under
    // sounds beside system.
    const std::string tree = "<root><preferences><sounds><system><channels>64</channels>"
                             "<update_sources>0.05</update_sources><projects path=\"data/sound\">"
                             "<project name=\"sample.xml\"/></projects></system>" +
                             voices + "</sounds></preferences></root>";
    // The tree is captured by value because the local string dies when SetUp returns while the
    // reader stays with the manager. Any requested name gets the same bytes.
    data->SetResourceReader([tree](const kv::kvString&, std::string& bytes) {
      bytes = tree;
      return true;
    });
    ASSERT_TRUE(data->LoadRoot(u"main.xml"));
    sound = static_cast<soundtest::MappedSettingsSound*>(
        kv::SubsystemRegistry::RegisterSubsystem(new soundtest::MappedSettingsSound()));
    ASSERT_TRUE(sound->initialize(false));
    ASSERT_TRUE(sound->enable(false));

    // This name is the suffix of the voice events the tests look for, as in "move_rifles" and
    // "stop_rifles".
    rifles.voice = kv::kvString(u"rifles");
    soldier.unit_class = 1 | 0x100;
    soldier.max_HP = 100;
    state.AddCombatant(std::make_unique<logic::Combatant>(0));
    state.AddCombatant(std::make_unique<logic::Combatant>(1));
    hud = new OrderHud();
  }
  void TearDown() override {
    // The hud is created last in SetUp, so it is still null when an assertion there ended the
    // setup early.
    if (hud != nullptr) hud->Destroy();
    kv::SubsystemRegistry::ShutdownSubsystem(sound);
    // The instance pointer is cleared before the manager is freed, so it never points at a dead
    // object.
    data->SetInstance(nullptr);
    data.reset();
    platform::fmod::SetFileReader({});
    platform::fmod::SetLoopbackDriver(false);
    snd_evt::_snd_system::settings = snd_evt::_snd_system::_snd_settings{};
    action::SetGridCellLookup(nullptr);
    graphics.SetInstance(nullptr);
    MainWindowFixture::TearDown();
  }
  // A company of the prototype with one soldier at full health; its id, gathered.
  int32_t AddCompany(const logic::CompanyPrototype& prototype, int32_t combatant = 0) {
    auto company = std::make_unique<logic::Company>();
    company->m_regularUnitCount = 1;
    company->m_pPrototype = &prototype;
    const int32_t id = state.AddCompany(std::move(company), combatant, -1);
    auto unit = std::make_unique<logic::Unit>();
    unit->m_pPrototype = &soldier;
    unit->m_HP = soldier.max_HP;
    state.AddUnit(std::move(unit), id);
    Gather();
    return id;
  }
  void Gather() { hud->GetGatherers().GetCompanies().Gather(state); }
  // How many instances of the sample's voice event play.
  int32_t Playing(const char16_t* voice) {
    const kv::kvString path = kv::kvString(u"sample/voices/") + kv::kvString(voice);
    FMOD::Event* event = sound->get_fmod_event(path.c_str(), true, true);
    if (event == nullptr) return -1;
    FMOD_EVENT_INFO info{};
    if (event->getInfo(nullptr, nullptr, &info) != FMOD_OK) return -1;
    return info.instancesactive;
  }
  // The mix's loudness over a tenth of a second.
  double Loudness() {
    double energy = 0.0;
    for (int step = 0; step < 2; ++step) {
      sound->update(now += 0.05f);
      std::vector<float> block(2400 * 2);
      EXPECT_EQ(platform::fmod::RenderLoopback(sound->low_level_system(), block.data(), 2400), FMOD_OK);
      for (const float v : block) energy += double(v) * v;
    }
    // The divisor is 2 steps x 2400 frames x 2 channels = 9600 samples. A steady level of 0.01
    // sums to 0.96, and the root of 0.96 / 9600 is 0.01 again.
    return std::sqrt(energy / (2 * 2400 * 2));
  }

  test::NullGraphics graphics;
  std::unique_ptr<kv::kvDataManager> data;
  soundtest::MappedSettingsSound* sound = nullptr;
  logic::CombatState state;
  logic::CompanyPrototype rifles;
  logic::UnitPrototype soldier;
  OrderHud* hud = nullptr;
  float now = 0.0f;
};

TEST_F(OrderVoices, TheMoveOfACarriedCompanySpeaksItsInTransportVoice) {
  // The transport is an ally's: the order and its voice are the carried company's alone.
  logic::CompanyPrototype trucks;
  const int32_t truck = AddCompany(trucks, 1);
  const int32_t carried = AddCompany(rifles);
  state.GetCompany(carried)->m_companyState = 0x10002;
  state.GetCompany(carried)->m_transportCompany = truck;
  // AddCompany gathered before the state and the transport were set, so the hud needs another pass
  // to see the company as carried.
  Gather();
  hud->SelectCompanies({carried}, true, true);
  hud->GetCursorTarget().SetCursorPoint(120.0f, 90.0f, false);
  hud->GetCursorTarget().m_gridCell = 0;
  // Silence before the order is the baseline; without it the loudness check at the end would not
  // show that the order caused the sound.
  EXPECT_LT(Loudness(), 1e-6);
  // The move tool's road: the order and its voice.
  action::Move move;
  move.SetOwner(hud);
  move.doAction(action::kActivate, 0, 0);
  move.doAction(action::kPress, 400, 300);
  ASSERT_EQ(move.doAction(action::kRelease, 400, 300), action::kDone);
  ASSERT_EQ(hud->sent.size(), 1u);
  const auto* order = dynamic_cast<const logic::cmd::control::MoveCompaniesToPoint*>(hud->sent.front().get());
  ASSERT_NE(order, nullptr);
  // The list must hold the carried company alone; the truck's id must not slip in.
  ASSERT_EQ(std::vector<int32_t>(order->m_companies.begin(), order->m_companies.end()), std::vector<int32_t>{carried});
  // Instances are counted before Loudness runs, since rendering advances the voice and could let
  // it finish.
  EXPECT_EQ(Playing(u"move_in_transport_rifles"), 1);
  EXPECT_EQ(Playing(u"move_rifles"), 0);
  EXPECT_GT(Loudness(), 0.01) << "the voice is heard";
}

TEST_F(OrderVoices, AfterAHitTheStressedVoiceAnswersForTheNextGathers) {
  const int32_t company = AddCompany(rifles);
  // The unhurt company answers with the plain voice first, which shows that the stress below comes
  // from the hit.
  action::PlayOrderVoice(hud, action::kVoiceStop, {company});
  EXPECT_EQ(Playing(u"stop_rifles"), 1);
  // Health drops from 100 to 90, and the Gather that follows is what lets the hud notice the loss.
  state.GetUnit(state.GetCompany(company)->m_units.front())->m_HP = 90;
  Gather();
  action::PlayOrderVoice(hud, action::kVoiceMove, {company});
  EXPECT_EQ(Playing(u"move_stress_rifles"), 1);
  EXPECT_EQ(Playing(u"move_rifles"), 0);
  // Health stays at 90 throughout, so calm returns because no further loss is seen, not because
  // the soldier recovers.
  for (int32_t i = 0; i < 10; ++i) Gather();
  action::PlayOrderVoice(hud, action::kVoiceMove, {company});
  EXPECT_EQ(Playing(u"move_rifles"), 1) << "calm again ten gathers later";
}

TEST_F(OrderVoices, AnUnknownVoiceIsSilentAndLogsNothing) {
  logic::CompanyPrototype unknown;
  unknown.voice = kv::kvString(u"nobody");
  const int32_t company = AddCompany(unknown);
  // Capturing starts after the company is set up, so the log covers only the voice calls that
  // follow.
  test::LogCapture log;
  action::PlayOrderVoice(hud, action::kVoiceMove, {company});
  action::PlayOrderVoice(hud, 42, {company});  // "none_nobody"
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_LT(Loudness(), 1e-6);
  // Trigger's result tells the cases apart: false for a voice the sample lacks, true for one it
  // has, so the silence above is not due to a sound system that plays nothing.
  EXPECT_FALSE(sound->interface_voices()->Trigger(u"move_nobody"));
  EXPECT_TRUE(sound->interface_voices()->Trigger(u"move_rifles"));
}

TEST_F(OrderVoices, WithSoundOffNothingIsTriggered) {
  const int32_t company = AddCompany(rifles);
  ASSERT_TRUE(sound->disable(false));
  // While sound is disabled there is no owner to take a voice, and the order below must cope with
  // that.
  EXPECT_EQ(action::InterfaceVoiceOwner(), nullptr);
  action::PlayOrderVoice(hud, action::kVoiceMove, {company});
  // Sound is back on before counting, which also shows that the order given meanwhile was dropped,
  // not held back for later.
  ASSERT_TRUE(sound->enable(false));
  EXPECT_EQ(Playing(u"move_rifles"), 0);
  EXPECT_LT(Loudness(), 1e-6);
  // No companies, or none with a live record: nothing either.
  action::PlayOrderVoice(hud, action::kVoiceMove, {});
  // Only one company was added, so this id matches no record.
  action::PlayOrderVoice(hud, action::kVoiceMove, {company + 100});
  EXPECT_EQ(Playing(u"move_rifles"), 0);
}

}  // namespace
