/*
 * Builds a list of script commands by hand, each with small fixed values, and returns it to the
 * caller as base-class pointers. Every block works alike: make the concrete command, set its
 * fields while its type is still known, then move it into the list. No game state is touched, so
 * ids and names are plain values that nothing here looks up. A field that is not set keeps what
 * the command's construction gave it.
 */
#pragma once
// One filled command of each of the mission script's 32 control command classes, for the seed
// maker: inside protocol packets (a client's request to the server, the server's stamped order to
// a client) and inside the evaluation queue as a saved game holds commands still waiting.
#include <memory>
#include <vector>

#include "logic/Orders/ControlBase.h"
#include "logic/Scenario/Script/MissionCommands.h"
#include "logic/Scenario/Script/ObjectiveMarkerCommands.h"
#include "logic/Scenario/Script/ReinforcementCommands.h"
#include "logic/Scenario/Script/ZoneCommands.h"

namespace fuzz {

// Every call makes new objects that the caller owns, so a caller may change or move them without
// affecting the next call. The list is kept by hand: a new command class gets a seed only when a
// block is added here.
inline std::vector<std::unique_ptr<logic::cmd::control::ControlBase>> ScriptCommandSeeds() {
  using namespace logic::cmd::control;
  std::vector<std::unique_ptr<ControlBase>> seeds;
  // Generic because each block passes a unique_ptr to a different class, which turns into a
  // ControlBase pointer on push_back. After the move the block's local is null, so all fields must
  // be set before this call.
  auto add = [&](auto command) { seeds.push_back(std::move(command)); };

  auto blast = std::make_unique<AddBlastCmd>();
  blast->m_position = {50.0f, 60.0f};
  blast->m_weapon = u"Seed gun";
  add(std::move(blast));
  auto zone = std::make_unique<DestroyAllInZoneCmd>();
  // Each edge starts where the one before it ends, and the last returns to (0, 0), which closes a
  // 20 by 20 square.
  std::vector<logic::FigureSegment> edges = {{0, 0, 20, 0}, {20, 0, 20, 20}, {20, 20, 0, 20}, {0, 20, 0, 0}};
  zone->m_zone = std::make_unique<logic::Polygon>(edges, 0.0f);
  add(std::move(zone));
  auto objective = std::make_unique<ChangeObjectiveCmd>();
  objective->m_objectiveID = 1;
  objective->m_state = 3;
  add(std::move(objective));
  auto manual = std::make_unique<ManualControlReinforcementCmd>();
  manual->m_prototype = u"Seed company";
  manual->m_state = 1;
  manual->m_combatantID = 1;
  add(std::move(manual));
  auto alert = std::make_unique<ShowAlertCmd>();
  alert->m_text = u"MSG_SEED";
  // GiveMoney below uses -2 as well, while the other combatant ids here are 1, so the seeds carry
  // both a negative and a positive id.
  alert->m_combatantID = -2;
  alert->m_showTime = ShowAlertCmd::kDefaultShowTime;
  add(std::move(alert));
  auto show = std::make_unique<ShowControlPointCmd>();
  show->m_pointID = 1;
  show->m_show = true;
  add(std::move(show));
  auto enable = std::make_unique<EnableReinforcementPointCmd>();
  enable->m_pointID = 1;
  enable->m_combatantID = 1;
  add(std::move(enable));
  // Added as constructed, with no field set, as is EndMobTime further down.
  add(std::make_unique<EndGame>());
  auto money = std::make_unique<GiveMoney>();
  money->m_amount = 100;
  money->m_combatantID = -2;
  add(std::move(money));
  auto medal = std::make_unique<GiveMedal>();
  medal->m_medal = u"seed_medal";
  add(std::move(medal));
  auto timer = std::make_unique<SetTimer>();
  timer->m_objectiveID = 1;
  timer->m_seconds = 3.5f;
  timer->m_function = u"OnTimer";
  add(std::move(timer));
  auto stop = std::make_unique<StopTimer>();
  stop->m_objectiveID = 1;
  add(std::move(stop));
  auto pause = std::make_unique<PauseTimer>();
  pause->m_objectiveID = 1;
  pause->m_paused = true;
  add(std::move(pause));
  auto income = std::make_unique<SetMoneyPerSecond>();
  income->m_pointID = 1;
  income->m_income = 2.5f;
  add(std::move(income));
  auto cap = std::make_unique<SetMaxMoneyForCP>();
  cap->m_pointID = 1;
  cap->m_cap = 500.0f;
  add(std::move(cap));
  auto hide = std::make_unique<HideAlertsCmd>();
  hide->m_combatantID = 1;
  add(std::move(hide));
  auto race = std::make_unique<SetRaceDirectionAndReloadTime>();
  race->m_aviation = true;
  race->m_race = u"Seed race";
  race->m_reloadTime = 2500;
  add(std::move(race));
  auto reload = std::make_unique<SetReinforcementReloadTime>();
  reload->m_prototype = u"Seed company";
  reload->m_reloadTime = 1999;
  add(std::move(reload));
  auto combatant = std::make_unique<SetCombatantDirectionAndReloadTime>();
  combatant->m_combatantID = 1;
  combatant->m_direction = 90;
  add(std::move(combatant));
  auto direction = std::make_unique<SetReinforcementDirection>();
  direction->m_prototype = u"Seed company";
  direction->m_direction = 45;
  add(std::move(direction));
  auto removeFree = std::make_unique<RemoveFreeReinforcementCmd>();
  removeFree->m_prototype = u"Seed company";
  add(std::move(removeFree));
  auto addFree = std::make_unique<AddFreeReinforcementCmd>();
  addFree->m_prototype = u"Seed company";
  addFree->m_count = 2;
  add(std::move(addFree));
  add(std::make_unique<EndMobTime>());
  auto attachPoint = std::make_unique<ObjectiveAttachControlPoint>();
  attachPoint->m_objectiveID = 1;
  attachPoint->m_pointID = 1;
  add(std::move(attachPoint));
  auto tagged = std::make_unique<ObjectiveAttachTaggedObject>();
  // Two tags rather than one, so the seed holds a list with more than a single element.
  tagged->m_tags = {3.0f, {u"bridge", u"tower"}};
  add(std::move(tagged));
  auto group = std::make_unique<ObjectiveAttachGroup>();
  group->m_companyIDs = {1000, 1001};
  add(std::move(group));
  auto mapPoint = std::make_unique<ObjectiveAttachMapPoint>();
  mapPoint->m_place = {2.0f, {30.0f, 40.0f}};
  add(std::move(mapPoint));
  auto removeMarker = std::make_unique<ObjectiveRemoveMarker>();
  removeMarker->m_markerIndex = 1;
  add(std::move(removeMarker));
  auto detach = std::make_unique<ObjectiveDetachControlPoint>();
  detach->m_objectiveID = 1;
  detach->m_pointID = 1;
  add(std::move(detach));
  auto rating = std::make_unique<SetMissionRating>();
  rating->m_rating = 2;
  add(std::move(rating));
  auto playable = std::make_unique<SetPlayableZone>();
  playable->m_width = 1.5f;
  playable->m_length = 10.0f;
  playable->m_texture = u"Data/GUI/Game/3D/playable_border.dds";
  // Unlike the square's edges above, these are bare corners: the last does not repeat the first.
  playable->m_points = {{0, 0}, {100, 0}, {100, 100}};
  playable->m_combatantID = 1;
  add(std::move(playable));
  auto point = std::make_unique<CreateReinforcementPointCmd>();
  point->m_combatantID = 1;
  // The other commands here that name a point use 1, so this one's id differs from theirs.
  point->m_pointID = 2;
  point->m_position = {10.0f, 10.0f};
  add(std::move(point));
  return seeds;
}

}  // namespace fuzz
