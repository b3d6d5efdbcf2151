#pragma once
// The aircraft commands' steps on a dispatcher of the test's own: a plane and a trooper prototype
// with their models, a graphics back end whose items note what the steps ask of them, a sound
// system that keeps each source's state word, a small air trajectory, and the engine timer at a
// fixed 4 frames a second (a quarter second a frame). Main thread.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Hooks/AppHooks.h"
#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/AircraftCommands.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/DisplaySound.h"
#include "dsp/Trajectories/TerrainHeight.h"
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMathArchive.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Entities/DisplayDataFixture.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Subsystem/Subsystem.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {

// An item that notes its transforms, positions, clips and damage; optionally with the model's
// FN_ROTATEVEHICLE node. Saved with its transform, as an engine item keeps its place.
class AirItem : public dsp::UnitController {
 public:
  static constexpr const char* kTypeName = "class test::AirItem";
  AirItem() { ++alive; }
  ~AirItem() override { --alive; }
  bool HasNode(int32_t function, int32_t index) override { return hasNode && function == 5 && index == 0; }
  const crvMat34* GetNodeLocalTransformation(int32_t, int32_t) override { return hasNode ? &node : nullptr; }
  void SetTransform(const crvMat34* transform) override {
    current = *transform;
    ++shown;
    ++shownTotal;
  }
  const crvMat34* GetTransform() override { return &current; }
  const crvMat34* GetItemTransform() override { return &current; }
  const crvVec3* GetPosition() override { return &current.translation; }
  void SetPosition(const crvVec3* position) override { current.translation = *position; }
  void SetPosition2D(float a, float b, float, int32_t) override { current.translation = {b, ground, a}; }
  void GetBoundingBox(crvVec3* low, crvVec3* high, bool) override {
    *low = {-2.0f, -1.0f, -5.0f};
    *high = {2.0f, 1.0f, 5.0f};
  }
  void PlayAnimation(int32_t index, bool immediately, float, float) override {
    clips.push_back(std::to_string(index) + (immediately ? " now" : " queued"));
  }
  int32_t GetCurrentAnimation() override { return clip; }
  void SetDamage(const crvVec3*, float, float force, float damage) override { damages.push_back({force, damage}); }
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<dsp::UnitController>(*this);
    ar.Member("current", current);
  }

  static inline int alive = 0;
  static inline int shownTotal = 0;
  bool hasNode = false;
  crvMat34 node;
  crvMat34 current;
  float ground = 0.0f;
  int shown = 0;
  int32_t clip = 0;
  std::vector<std::string> clips;
  std::vector<std::pair<float, float>> damages;
};

// The parachute pair: carries the trooper's item at its root node (owned while attached).
class AirCarrier : public dsp::MultiUnitController {
 public:
  ~AirCarrier() override {
    for (dsp::BaseController* unit : attached) delete unit;
  }
  int32_t AttachUnit(dsp::BaseController* unit, int32_t function, int32_t flags, const crvMat34*) override {
    attached.push_back(unit);
    nodes.push_back(function * 10 + flags);
    return static_cast<int32_t>(attached.size()) - 1;
  }
  void DetachUnit(int32_t, int32_t index) override { attached.erase(attached.begin() + index); }
  dsp::BaseController* GetAttachedUnit(int32_t, int32_t index, crvMat34*) override {
    return index < static_cast<int32_t>(attached.size()) ? attached[static_cast<size_t>(index)] : nullptr;
  }
  int32_t GetAttachedUnitCount(int32_t function) override {
    return function == 4 ? static_cast<int32_t>(attached.size()) : 0;
  }
  const crvVec3* GetPosition() override { return &at; }
  void SetPosition(const crvVec3* position) override {
    at = *position;
    heights.push_back(at.y);
  }
  void SetPosition2D(float a, float b, float, int32_t) override { at = {b, 0.0f, a}; }
  void PlayAnimation(int32_t index, bool immediately, float, float) override {
    clips.push_back(std::to_string(index) + (immediately ? " now" : " queued"));
  }
  int32_t GetCurrentAnimation() override { return clip; }

  std::vector<dsp::BaseController*> attached;
  std::vector<int32_t> nodes;
  crvVec3 at;
  std::vector<float> heights;
  std::vector<std::string> clips;
  int32_t clip = 0;
};

class AirGraphics : public NullGraphics {
 public:
  dsp::BaseController* CreateItem(const dsp::ItemCreateInfo* info) override {
    models.emplace_back(info->m_szModel != nullptr ? info->m_szModel : u"");
    lands.push_back(info->m_nLandOrientation);
    if (refuse) return nullptr;
    auto* item = new AirItem();
    item->hasNode = withNode;
    item->node = node;
    item->current = info->m_transform;
    items.push_back(item);
    return item;
  }
  dsp::BaseController* CreateMultiUnitController(dsp::BaseController* unit) override {
    if (!carriers) return nullptr;
    // The pair takes the parachute's item over, as the engine back end does.
    parachuteClips = static_cast<AirItem*>(unit)->clips;
    delete unit;
    carrier = new AirCarrier();
    return carrier;
  }
  void RemoveController(dsp::BaseController* controller, bool) override {
    ++removed;
    delete controller;
  }
  void PlayGlobalEffect(int32_t, const crvVec3* position, const crvMat34*) override { effects.push_back(*position); }
  float GetHeight(float x, float z) override { return dsp::GetTerrainHeight(x, z); }

  bool refuse = false;
  bool carriers = true;
  bool withNode = false;
  crvMat34 node;
  std::vector<std::u16string> models;
  std::vector<int32_t> lands;
  std::vector<AirItem*> items;
  AirCarrier* carrier = nullptr;
  std::vector<std::string> parachuteClips;
  std::vector<crvVec3> effects;
  int removed = 0;
};

// A sound system whose sources only keep their state words.
class AirSound : public kv::SubsystemImpl<AirSound>, public dsp::DisplaySound {
 public:
  static constexpr const char* kTypeName = "SoundSystem";
  struct State : dsp::SoundStateObject {
    void SetParameter(const char16_t*, float) override {}
  };
  bool IsSoundEnabled() const override { return true; }
  int32_t CreateUnitSource(int32_t, const kv::kvString&, const kv::kvString&) override { return -1; }
  bool IsSource(int32_t id) const override { return states.count(id) != 0; }
  void DeleteSource(int32_t id) override { states.erase(id); }
  void PlaceSource(int32_t, const crvVec3&, const crvVec3&) override {}
  void PlaySourceWork(int32_t, const char16_t*) override {}
  void SetSourceText(int32_t, const char16_t*, const kv::kvString&) override {}
  dsp::SoundStateObject* GetSoundState(int32_t id) override {
    auto it = states.find(id);
    return it != states.end() ? &it->second : nullptr;
  }
  std::map<int32_t, State> states;
};

constexpr const char* kAirPreferences = R"(<root><preferences>
  <prototypes>
    <units>
      <unit name="Plane"><model>plane.mdl</model><states><state name="Fly"/></states></unit>
      <unit name="Trooper"><model>trooper.mdl</model><states><state name="Stand"/></states></unit>
      <unit name="PARACHUTE"><model>parachute.mdl</model><states><state name="Open"/></states></unit>
    </units>
    <companies>
      <company name="Air Wing"/>
      <company name="Flat Wing"/>
      <company name="Bad'Wing"/>
    </companies>
  </prototypes>
  <aircrafts><trajectories>
    <item prototype="Air Wing"><alt_scan_radius>50</alt_scan_radius></item>
    <item prototype="Flat Wing"><alt_scan_radius>0</alt_scan_radius></item>
    <item prototype="Bad'Wing"><alt_scan_radius>50</alt_scan_radius></item>
  </trajectories></aircrafts>
</preferences></root>)";

// A hill of height 100 at (30, 0), falling off one unit a unit, on flat ground at 0.
inline float Hill(float x, float z) { return std::max(0.0f, 100.0f - std::sqrt((x - 30.0f) * (x - 30.0f) + z * z)); }

class AircraftStepTest : public DisplayDataTest {
 protected:
  static constexpr float kFrame = 0.25f;

  void SetUp() override {
    kv::PatternFactory<dsp::BaseController>::getInstance().Register<AirItem>("AirItem");
    AirItem::shownTotal = 0;
    Load(kAirPreferences);
    graphics = new AirGraphics();
    kv::SubsystemRegistry::RegisterSubsystem(graphics);
    graphics->SetState(kv::Subsystem::State::Active);
    sound = new AirSound();
    kv::SubsystemRegistry::RegisterSubsystem(sound);
    sound->SetState(kv::Subsystem::State::Active);
    dispatcher = std::make_unique<dsp::CmdDispatcher>();
    dispatcher->AttachGraphics();
    AppUseEngineTimer(true);
    StartFreshEngineTimer();
    corvidEngSetTimeMode(4, 1.0f);
    dsp::CmdQueue::getInstance()->Clear();
    app::SingletonRandom::Instance().Seed(7);
    dsp::SetTerrainHeightQuery(nullptr);
  }
  void TearDown() override {
    dsp::SetTerrainHeightQuery(nullptr);
    dsp::CmdQueue::getInstance()->Clear();
    dispatcher.reset();
    corvidEngSetTimeMode(0, 1.0f);
    StartFreshEngineTimer();
    AppUseEngineTimer(false);
    kv::SubsystemRegistry::ShutdownSubsystem(sound);
    kv::SubsystemRegistry::ShutdownSubsystem(graphics);
    DisplayDataTest::TearDown();
  }

  // Level at 100 along +x, 100 units a second: x = -100, 0, 100, 200 at 0, 1, 2, 3 s, the pivot
  // at 1 s; move types 0, 1, 2, 0; a leader and a wing man 10 to the side.
  static std::unique_ptr<dsp::TrajectoryAir> AirPath() {
    auto path = std::make_unique<dsp::TrajectoryAir>();
    path->m_bMoveOnTerrain = false;
    const int32_t kinds[] = {0, 1, 2, 0};
    for (int32_t i = 0; i < 4; ++i) {
      path->m_points.emplace_back();
      path->m_points.back().m_T = {-100.0f + 100.0f * static_cast<float>(i), 100.0f, 0.0f};
      path->m_points.back().m_fTime = static_cast<float>(i);
      path->m_points.back().m_MoveType = kinds[i];
    }
    path->m_points[0].m_formation = std::make_unique<dsp::FormationBase>();
    path->m_points[0].m_formation->m_LocalPosition = {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}};
    path->m_Pivot = 1;
    path->m_fHeelPreviewTime = 0.5f;
    path->m_fHeelK = 1.0f;
    path->BuildSegments();
    return path;
  }
  static int32_t CompanyIndex(const char16_t* name) {
    const logic::CompanyPrototype* prototype = logic::GetCompanyPrototype(name);
    return prototype != nullptr ? prototype->prototypeID : -1;
  }
  // A flight of the leader (unit 7, company 3) over the origin along +x, one second to the target,
  // on a 100 by 100 map.
  template <class T = dsp::CmdAircraft2>
  std::unique_ptr<T> Flight(int32_t unit = 7, int32_t member = 0) {
    return std::make_unique<T>(path.get(), member, crvVec3{0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, UnitIndex(u"Plane"),
                                    unit, 3, -1, 1.0f, 100.0f, 100.0f);
  }
  // One frame: the engine timer moves a quarter second, then the command steps. True when done.
  bool Frame(dsp::CmdBase& command) {
    crv::getEngineTimer()->update();
    return command.Process(dispatcher.get());
  }
  template <class T>
  bool Frame(const std::unique_ptr<T>& command) {
    return Frame(*command);
  }
  // The state word of the unit's sound source, given one (source id 1) when it has none yet.
  uint32_t& SoundWord(int32_t unit) {
    dsp::UnitEntity* entity = dispatcher->GetUnitEntity(unit);
    if (entity->m_soundSourceID == -1) entity->m_soundSourceID = 1;
    return sound->states[entity->m_soundSourceID].current;
  }
  // The queued commands, taken from the queue.
  std::vector<std::unique_ptr<dsp::CmdBase>> Queued() {
    uint32_t count = 0;
    std::vector<std::unique_ptr<dsp::CmdBase>> taken;
    for (dsp::CmdBase* at = dsp::CmdQueue::getInstance()->TakeAll(count); at != nullptr;) {
      dsp::CmdBase* next = at->m_pNext;
      at->m_pNext = nullptr;
      taken.emplace_back(at);
      at = next;
    }
    return taken;
  }
  static float Now() { return corvidEngGetGameTime(); }

  std::unique_ptr<dsp::TrajectoryAir> path = AirPath();
  AirGraphics* graphics = nullptr;
  AirSound* sound = nullptr;
  std::unique_ptr<dsp::CmdDispatcher> dispatcher;
};

}  // namespace test
