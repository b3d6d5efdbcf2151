/*
 * Builds the battle that the air-strike tests fly in. The constructor registers the prototypes,
 * writes and caches the trajectory, loads the flight preferences from a text in memory, and then
 * sets up the map, the two hostile sides and the clock. Company, Aircraft and Mover are then
 * called in that order, since the mover takes its prototype and units from the company. The
 * destructor undoes what is shared beyond the fixture: the data manager instance and the
 * trajectory cache.
 */
#include "tests/logic/Tactics/AirstrikeFixture.h"

#include <string>
#include <utility>

#include "logic/Combat/EvaluationQueue.h"
#include "logic/Units/WeaponData.h"
#include "zorez/Factory/PatternFactory.h"

namespace airstrike_test {

namespace {

// The items are matched by prototype name, so the names here must stay the same as the constants
// in the header. target_time is in seconds: 4.5 becomes a run of 4500 ms.
constexpr const char* kPreferences = R"(<root><preferences><aircrafts><trajectories>
<item prototype="AirstrikeTest Wing"><trajectories><trajectory>trj/AirstrikeTest/strike</trajectory></trajectories></item>
<item prototype="AirstrikeTest Timed" target_time="4.5"><trajectories><trajectory>trj/AirstrikeTest/strike</trajectory></trajectories></item>
<item prototype="AirstrikeTest Pursuers" is_pursuer="1"><trajectories><trajectory>trj/AirstrikeTest/strike</trajectory></trajectories></item>
<item prototype="AirstrikeTest Grounded"/>
</trajectories></aircrafts></preferences></root>)";

}  // namespace

void RegisterOnce() {
  // The classes once per process; the prototypes at every call, as the store is emptied after each
  // test.
  static const bool classes = [] {
    kv::PatternFactory<logic::squad::SquadBase>::getInstance().Register<StraightMover>("StraightMover");
    return true;
  }();
  (void)classes;
  {
    auto plane = std::make_unique<logic::UnitPrototype>();
    plane->name = u"AirstrikeTest Plane";
    plane->max_HP = 50;
    plane->m_states.emplace_back();
    plane->m_primaryState = 0;
    // Registered before the companies, because each of them keeps this plain pointer as its
    // primary unit.
    const logic::UnitPrototype* registered = logic::RegisterUnitPrototype(std::move(plane));
    for (const char16_t* name : {kWing, kTimed, kPursuers, kGrounded}) {
      auto company = std::make_unique<logic::CompanyPrototype>();
      company->name = name;
      company->m_baseName = name;
      company->units_count = 2;
      company->m_pPrimaryUnit = registered;
      logic::RegisterCompanyPrototype(std::move(company));
    }
  }
}

const logic::UnitPrototype* PlanePrototype() { return logic::GetUnitPrototype(u"AirstrikeTest Plane", false); }

void AirstrikeTest::CacheTrajectory(const std::vector<std::u16string>& weapons) {
  auto trajectory = std::make_unique<dsp::TrajectoryAir>();
  trajectory->m_Pivot = 1;
  for (int32_t i = 0; i < 4; ++i) {
    dsp::TrajectoryPointAir& point = trajectory->m_points.emplace_back();
    point.m_fTime = static_cast<float>(i);
    // Gives x = -50, 0, 50 and 100 for the four key points, so the pivot, index 1, lies at the
    // origin and the flight passes over its target there.
    point.m_T = {50.0f * static_cast<float>(i - 1), kHeight, 0.0f};
    // A list shorter than four is allowed: key points beyond its end, like those with an empty
    // text, get no "weapons" parameter at all.
    if (static_cast<size_t>(i) < weapons.size() && !weapons[static_cast<size_t>(i)].empty())
      point.m_Parameters.Set(u"weapons", weapons[static_cast<size_t>(i)].c_str());
  }
  trajectory->m_points[0].m_formation = std::make_unique<dsp::FormationBase>();
  trajectory->m_points[0].m_formation->m_LocalPosition = {{10.0f, 0.0f, 0.0f}, {-10.0f, 0.0f, 0.0f}};
  EXPECT_EQ(trajectories.Put("AirstrikeTest/strike", std::move(trajectory)), kv::kvString(kTrajectory));
  // A trajectory cached before is read again from the new file.
  dsp::TrajectoryManager::Clear();
  EXPECT_NE(dsp::TrajectoryManager::GetTrajectory(kTrajectory), nullptr);
}

AirstrikeTest::AirstrikeTest() {
  RegisterOnce();
  CacheTrajectory();
  data.Initialize();
  // Hands out the preferences whatever name is asked for, so "prefs.xml" need not exist on disk.
  data.SetResourceReader([](const kv::kvString&, std::string& bytes) {
    bytes = kPreferences;
    return true;
  });
  EXPECT_TRUE(data.LoadRoot(u"prefs.xml"));
  data.SetInstance(&data);
  map.m_width = 1000;
  map.m_height = 800;
  cs.m_pMap = &map;
  red = AddCombatant();
  blue = AddCombatant();
  // Enmity is entered on each side separately, so both calls are made for the two to be hostile to
  // each other.
  cs.GetCombatant(red)->AddEnemy(blue);
  cs.GetCombatant(blue)->AddEnemy(red);
  // Past the queue's start, so that every squad's repeater runs on whole periods from here.
  cs.m_evaluationQueue->RunUntil(1000);
}

AirstrikeTest::~AirstrikeTest() {
  // The map is a member of this class and cs of its base, so the map is destroyed first. Clearing
  // the pointer keeps cs from holding a map that is gone.
  cs.m_pMap = nullptr;
  data.SetInstance(nullptr);
  dsp::TrajectoryManager::Clear();
}

const logic::CompanyPrototype& AirstrikeTest::Prototype(const char16_t* name) const {
  return *logic::GetCompanyPrototype(name);
}

int32_t AirstrikeTest::Company(int32_t side, const char16_t* prototype) {
  const int32_t id = AddCompany(side);
  cs.GetCompany(id)->SetPrototype(&Prototype(prototype));
  return id;
}

int32_t AirstrikeTest::Aircraft(int32_t company) {
  auto unit = std::make_unique<logic::AirStrikeUnit>();
  unit->m_pPrototype = PlanePrototype();
  unit->m_HP = 50;
  unit->m_WeaponsData.resize(3);
  return cs.AddUnit(std::move(unit), company);
}

int32_t AirstrikeTest::Ground(int32_t company, float x, float y) { return AddUnit(company, x, y); }

std::unique_ptr<StraightMover> AirstrikeTest::Mover(int32_t company, int32_t strikeMs) {
  auto mover = std::make_unique<StraightMover>();
  mover->setUnitsOfCompany(company);
  // Needs a company that already has its prototype, as those made by Company do.
  mover->m_prototypeID = cs.GetCompany(company)->GetPrototype()->prototypeID;
  mover->m_rAirstrikeBasePoint = {500.0f, 400.0f};
  mover->m_TimeToStrike = strikeMs;
  mover->m_rArriveDirection = 0.0f;
  return mover;
}

void AirstrikeTest::RunUntil(int32_t time) { cs.m_evaluationQueue->RunUntil(time); }

}  // namespace airstrike_test
