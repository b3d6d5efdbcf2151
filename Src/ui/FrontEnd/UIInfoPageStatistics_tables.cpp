// The statistics page in mode 3: the tables "Killed" and "Deployed" with a row per player slot of
// the scenario, grouped by team. On a final, ranked page the winning team comes first with the
// first-place marker and the win mark; otherwise the local player's team leads. Within the own
// team the local player is on top. Players without a nick are numbered humans or computers.
#include <map>
#include <vector>

#include "app/Hooks/AppHooks.h"
#include "app/Localization/Localization.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Game/LGameBase.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Prototypes.h"
#include "ui/FrontEnd/UIInfoPageStatistics.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::kvString;

constexpr uint32_t kMaxSlots = 2048;
// Each name serves twice: as the window that holds "RowStorage" and, through AddCombatantRow, as
// the column name by which FillStatCell picks the map of counts.
constexpr const char16_t* kTables[] = {u"Killed", u"Deployed"};

kvString Reference(const char16_t* function) {
  return kvString::Format(u"%s:%s", UIInfoPageStatistics::kScreen, function);
}

// A slot's entry of one of the game's per-slot maps, null when it has none.
const kvString* SlotText(const logic::COMBAT_PARAMS::SlotTexts* texts, int32_t id) {
  if (texts == nullptr) return nullptr;
  const auto it = texts->find(id);
  return it != texts->end() ? &it->second : nullptr;
}

}  // namespace

// Lists the slots by team, orders the teams into groups, empties both tables and then adds one row
// per slot and table. Numbering and the win mark depend on totals of the first pass, so no row can
// be made before all slots are listed.
void UIInfoPageStatistics::FillMultiplayerTables(const logic::GameClient& client, const logic::CombatState& state,
                                                 kv::kvDMNode& scenario) {
  const logic::ScenarioTracker* tracker = state.m_scenarioTracker.get();
  if (tracker == nullptr) return;
  const logic::LGameBase* game = logic::GetCurrentGame();
  const logic::COMBAT_PARAMS::SlotTexts* modes = game != nullptr ? &game->GetParams().modes : nullptr;
  const logic::COMBAT_PARAMS::SlotTexts* nicks = game != nullptr ? &game->GetParams().nicks : nullptr;
  const bool ranked = m_final && !m_unranked;

  // Listing: the player slots of the scenario by team, in scenario order within a team.
  std::map<int32_t, std::vector<int32_t>> teams;
  int32_t listed = 0, humans = 0, winnerTeam = -1;
  kv::kvDMNodeCollection slots(kMaxSlots);
  scenario.FindNodes(u"combat/combatants/item", slots);
  for (kv::kvDMNode* node : slots) {
    const kvString* mode = node->GetAttribute(u"mode");
    // The scenario's mode decides whether a slot is listed, the game's own mode what it is now: a
    // slot marked "human" here whose entry in modes is neither "human" nor "neutral" is listed as
    // a computer.
    if (mode == nullptr || *mode != u"human") continue;
    const kvString* idText = node->GetAttribute(u"id");
    const int32_t id = idText != nullptr ? Variant::fromWString(*idText).toInt() : 0;
    const kvString* current = SlotText(modes, id);
    if (current != nullptr && *current == u"neutral") continue;
    const int32_t team = tracker->getTeamId(id);
    if (team == -1) continue;
    teams[team].push_back(id);
    ++listed;
    // A slot without an entry in modes counts as human, as it does again when its name is chosen
    // below; the two places have to agree.
    if (current == nullptr || *current == u"human") ++humans;
    // With the flag on slots of several teams the last one listed decides; with none winnerTeam
    // stays -1.
    if (state.CombatantHasFlag2(id) && !m_unranked) winnerTeam = team;
  }

  // Grouping: the first group, then every other team in ascending team id.
  const int32_t own = client.GetLocalCombatantID();
  const int32_t ownTeam = tracker->getTeamId(own);
  // Puts the local player on top even when teams does not list that slot. The index operator adds
  // an empty team for an unknown id, but that yields no extra group: each call is for the team
  // that becomes firstTeam and is skipped below.
  const auto ownFirst = [&teams, own](int32_t team) {
    std::vector<int32_t> group{own};
    for (int32_t id : teams[team])
      if (id != own) group.push_back(id);
    return group;
  };
  std::vector<std::vector<int32_t>> groups;
  int32_t firstTeam = ownTeam;
  if (ranked) {
    firstTeam = winnerTeam;
    if (winnerTeam == ownTeam) {
      groups.push_back(ownFirst(ownTeam));
    } else {
      const auto it = teams.find(winnerTeam);
      // Without a winner an empty group still takes place 0, because on a ranked page the rows of
      // group 0 are the ones marked as winners.
      groups.push_back(it != teams.end() ? it->second : std::vector<int32_t>{});
    }
  } else {
    groups.push_back(ownFirst(ownTeam));
  }
  // The map runs in ascending key order: with teams 1, 2 and 3 and firstTeam 2 the groups come out
  // as 2, 1, 3.
  for (const auto& [team, members] : teams)
    if (team != firstTeam) groups.push_back(members);

  for (const char16_t* table : kTables) {
    kv::XWin* window = FindChildByName(kvString(table), false);
    auto* rows = window != nullptr ? dynamic_cast<kv::XContainer*>(window->FindChildByName(kvString(u"RowStorage"), false))
                                   : nullptr;
    if (rows == nullptr) continue;
    // Emptying first keeps a second fill from adding to the old rows. The title row then becomes
    // the first child, which the shading in AddCombatantRow counts.
    rows->RemoveAll();
    kv::UICreator::Instance().InitUI(new kv::XContainer(rows, kvString()), Reference(u"InitTitleRow"));
  }

  const logic::GameStatistics* statistics = state.m_GameStatistics.get();
  int32_t humanNumber = 1, aiNumber = 1;
  for (size_t g = 0; g < groups.size(); ++g) {
    const bool winners = g == 0 && ranked;
    if (g > 0) {
      for (const char16_t* table : kTables) {
        kv::XWin* window = FindChildByName(kvString(table), false);
        kv::XWin* rows = window != nullptr ? window->FindChildByName(kvString(u"RowStorage"), false) : nullptr;
        if (dynamic_cast<kv::XContainer*>(rows) != nullptr)
          kv::UICreator::Instance().InitUI(new kv::XWinLua(rows, kvString()), Reference(u"InitTableSpacer"));
      }
    }
    for (int32_t id : groups[g]) {
      kvString name(u"Unknown");
      if (game != nullptr) {
        const kvString* mode = SlotText(modes, id);
        if (const kvString* nick = SlotText(nicks, id)) {
          name = *nick;
        } else if (mode == nullptr || *mode == u"human") {
          const kvString& label = app::Localize(kvString(u"STATISTICS_PLAYER_HUMAN"), false);
          // The total includes players with a nick, while humanNumber moves on for unnamed ones
          // alone: of three humans, one with a nick, the others get the numbers 1 and 2. The
          // numbers run on across the groups.
          name = humans <= 1 ? label : kvString::Format(u"%s %d", label.c_str(), humanNumber);
          ++humanNumber;
        } else {
          const kvString& label = app::Localize(kvString(u"STATISTICS_PLAYER_AI"), false);
          name = listed - humans <= 1 ? label : kvString::Format(u"%s %d", label.c_str(), aiNumber);
          ++aiNumber;
        }
      }
      // Has to come before the two rows: FillStatCell gets no slot id and reads m_record, which
      // must hold this slot's counts by then.
      LoadStatistics(statistics != nullptr ? statistics->getCombatantStatistics(id) : nullptr);
      const logic::Combatant* combatant = state.GetCombatant(id);
      // A slot the battle does not hold has no side to dress its row with.
      const kvString race = combatant != nullptr ? combatant->GetRace()->name : kvString();
      AddCombatantRow(u"Killed", race, winners, winners ? &GetIcon(kFirstPlace) : nullptr, name);
      AddCombatantRow(u"Deployed", race, winners, nullptr, name);
    }
  }
}

void UIInfoPageStatistics::AddCombatantRow(const char16_t* table, const kvString& race, bool win,
                                           const kvString* marker, const kvString& name) {
  kv::XWin* window = FindChildByName(kvString(table), false);
  auto* rows = window != nullptr ? dynamic_cast<kv::XContainer*>(window->FindChildByName(kvString(u"RowStorage"), false))
                                 : nullptr;
  if (rows == nullptr) return;
  auto* row = new kv::XContainer(rows, kvString());
  kv::UICreator::Instance().InitUI(row, Reference(u"InitCombatantRow"));
  // Marker and win mark belong to a final page: on any other the marker is ignored and win is
  // cleared for the name cell and the unit cells alike.
  if (m_final) {
    kv::XWin* cell = row->FindChildByName(kvString(u"MarkerCell"), false);
    if (cell != nullptr && marker != nullptr) SetSpriteIfExists(*cell, u"MarkerIcon", *marker);
  } else {
    win = false;
  }
  // The new row is counted too: the title row is 1, the first player row 2 (light), the second 3
  // (dark). A spacer counts as well, so here it would be 4 and the next group would start dark
  // with 5.
  const bool dark = rows->GetChildCount() % 2 == 1;
  if (kv::XWin* icon = row->FindChildByName(kvString(u"IconCell"), false)) {
    SetVisible(icon->FindChildByName(kvString(u"sprDark"), false), dark);
    SetVisible(icon->FindChildByName(kvString(u"sprWin"), false), win);
    SetSpriteIfExists(*icon, u"sprRace",
                      kvString::FormatUnchecked(u"%s/stat_cell_multiplayer_icon_%s.dds", GetResourceDir().c_str(),
                                                race.c_str()));
    if (kv::XWin* text = icon->FindChildByName(kvString(u"lbText"), false)) {
      SetLabel(text, name);
      LayOutAgain(text);
    }
  }
  for (int32_t unitClass = 1; unitClass <= kUnitClasses; ++unitClass)
    FillStatCell(*row, race, table, unitClass, false, true, dark, win);
}
