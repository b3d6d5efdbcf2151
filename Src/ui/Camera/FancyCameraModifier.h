#pragma once
// app::FancyCameraModifier: the cinematic camera. While switched on it holds the camera, waits
// for its gatherer's first pass (ui/Camera/FancyGatherer.h), then keeps choosing something that
// happens in the battle (an occurrence, drawn by its event's weight) and a maneuver that suits it
// (drawn from the event's shuffled deck of maneuvers) and flies that maneuver
// (ui/Camera/FancyBuzzingAlgorithms.h). Maneuvers and events are data: the node
// "/root/preferences/fancy_camera" of the data tree, read at construction and on "fancy reload".
// Switched off, it puts the camera back where it was when it was switched on.
// The mission HUD root makes and releases the one instance (app::InitiableModifierInstance).
// Rules: main thread; the gatherer's occurrences are copied under its lock. The draws come from
// app::SingletonRandom, never from the battle's generator.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "app/Camera/CameraModifier.h"
#include "app/Camera/FancyBuzzing.h"
#include "app/Camera/FancyManeuver.h"
#include "app/Camera/InitiableModifierInstance.h"
#include "ui/Camera/FancyGatherer.h"
#include "ui/Gatherers/Executer.h"
#include "zorez/Console/kvConsole.h"

namespace app {

class FancyCameraModifier : public CameraHoldingModifier, public InitiableModifierInstance<FancyCameraModifier> {
 public:
  static constexpr int32_t kEventTypes = 25;

  // The executer the camera enables with itself; it owns the gatherer, run every 0.5 s.
  class GatherersExecuter_t : public gatherer::Executer {
   public:
    GatherersExecuter_t();
    ~GatherersExecuter_t() override;
    FancyGatherer& GetGatherer() { return *m_pGatherer; }

   private:
    FancyGatherer* m_pGatherer;
  };

  // Off, with an off flight, the data read and no unit followed.
  FancyCameraModifier();
  // Switches itself off first when on.
  ~FancyCameraModifier() override;

  // Nothing while off or before the gatherer's first pass; the next maneuver when the flight's
  // end time has come; then the flight moves the camera. Never stops the later modifiers.
  bool Update() override;
  // On: a fresh off flight, the camera held and its pose kept. Off: the pose put back and the
  // followed unit let go. Both enable or disable the gatherer.
  void SetActive(bool active) override;

  // (Re)reads the maneuvers and the 25 event descriptors from the data tree.
  void RetrieveGameEventsDescr();
  // A copy of the named maneuver; an unknown name is logged and gets a default maneuver, which
  // is also stored under that name.
  FancyManeuver GetManeuver(const kv::kvString& name);
  const kv::kvString& GetTestManeuver() const { return m_testManeuver; }
  // false, nothing changed, for a name no maneuver has; an empty name ends the test.
  bool SetTestManeuver(const kv::kvString& name);

  const kv::kvString& GetCurrentManeuverName() const { return m_currentManeuver; }
  const FancyBuzzing& GetAlgorithm() const { return *m_pAlgorithm; }
  const std::vector<FancyGameEvent>& GetEvents() const { return m_events; }
  // The descriptor of an event type (0-24), its deck included.
  FancyGameEvent& GetEvent(int32_t type) { return m_events.at(static_cast<size_t>(type)); }
  const std::map<kv::kvString, FancyManeuver>& GetManeuvers() const { return m_maneuvers; }
  FancyGatherer& GetGatherer() { return m_executer.GetGatherer(); }
  int32_t GetFollowedUnit() const { return m_nFollowedUnit; }

  // The steps of a choice (public for tests): an occurrence drawn by event weight (false: none);
  // the next card of the event's deck (null: the event has no references); the maneuver for an
  // occurrence, which also becomes the current maneuver name.
  bool SelectEvent(FancyEventOccurrence& out);
  const SuitableManeuverRef* PickManeuverRef(FancyGameEvent& event);
  FancyManeuver ChooseManeuver(const FancyEventOccurrence& occurrence);

  // The console command "fancy": "reload", "test", "test none", "test <name>".
  static bool ConsoleCommand(const kv::kvConsoleArgs& arguments);

 private:
  void NextManeuver();
  void Shuffle(std::vector<SuitableManeuverRef>& deck);
  // The occurrence's first unit becomes the followed one, kept from fading out near the camera;
  // one followed before fades again.
  void FollowUnit(const FancyEventOccurrence& occurrence);
  static void SetDistanceFading(int32_t unit, bool on);
  float EventWeight(int32_t type) const;

  GatherersExecuter_t m_executer;
  std::unique_ptr<FancyBuzzing> m_pAlgorithm;
  kv::kvString m_currentManeuver;
  std::vector<FancyGameEvent> m_events;
  std::map<kv::kvString, FancyManeuver> m_maneuvers;
  kv::kvString m_testManeuver;
  crvMat34 m_savedTransform;
  int32_t m_nFollowedUnit = -1;
};

// Registers the console command "fancy". Once per process.
void RegisterFancyConsoleCommand();

}  // namespace app
