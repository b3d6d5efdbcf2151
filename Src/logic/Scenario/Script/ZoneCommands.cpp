/*
 * Carries out two script commands on zones, each with a Serialize that bounds what it loads and an
 * Apply that acts on it. DestroyAllInZoneCmd turns its polygon into edges, uses their bounding
 * rectangle to fetch candidates from the grid, destroys those whose segments end inside the
 * polygon, and last adds the same edges as obstacles. SetPlayableZone leaves the battle state
 * alone: it copies its values, with the resource names passed through PlayableZoneName, into a
 * command for the display queue.
 */
#include "logic/Scenario/Script/ZoneCommands.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/MissionCommands.h"
#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Map.h"
#include "logic/Core/LineSegmentAndLine.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Movement/Grid.h"
#include "logic/Scenario/Script/ScriptCommandInput.h"
#include "logic/Units/Unit.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/ResourcePath.h"

namespace logic::cmd::control {

namespace {

// One NaN coordinate would make the comparisons behind the bounding rectangle and the inside tests
// meaningless, so Apply checks the edges before it touches the battle.
bool EdgesFinite(const std::vector<FigureSegment>& edges) {
  return std::all_of(edges.begin(), edges.end(), [](const FigureSegment& e) {
    return std::isfinite(e.x1) && std::isfinite(e.y1) && std::isfinite(e.x2) && std::isfinite(e.y2);
  });
}

// Damage that kills whatever its hit points are.
int32_t Lethal(int32_t hitPoints) { return hitPoints < INT32_MAX ? hitPoints + 1 : INT32_MAX; }

// Whether both ends of every segment lie inside the zone (a point within its tolerance of the
// outline does not), tested in order up to the first that does not; true for no segments.
template <class Segments, class Ends>
bool WhollyInside(Polygon& zone, const Segments& segments, Ends&& ends) {
  for (const auto& segment : segments) {
    const auto [a, b] = ends(segment);
    if (!zone.isInside(a.x, a.y) || !zone.isInside(b.x, b.y)) return false;
  }
  return true;
}

using Ends = std::pair<common::PointT<float>, common::PointT<float>>;

}  // namespace

void DestroyAllInZoneCmd::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_zone);
  // The count is tested once the zone has been read; a null zone passes here and Apply ignores it.
  if (ar.IsLoading() && !ar.Failed() && m_zone != nullptr && m_zone->n > BattleRules::m_nMaxScriptListItems)
    ar.MarkFailed("logic::cmd::control::DestroyAllInZoneCmd::Serialize", "more zone points than the cap");
}

void DestroyAllInZoneCmd::Apply(CombatState& state) {
  if (m_zone == nullptr || state.m_grid == nullptr) return;
  std::vector<FigureSegment> edges;
  m_zone->getEdges(edges);
  if (!EdgesFinite(edges)) {
    kv::kvLog::Error(u"DestroyAllInZoneCmd::Apply: the zone has a point that is not finite.");
    return;
  }
  // The corners start inverted so that the first edge replaces them: an edge from (100, 50) to
  // (300, 20) gives low (100, 20) and high (300, 50). For coordinates beyond 10000 the rectangle
  // only gets larger than needed, which can add candidates but loses none.
  common::PointT<float> low{10000.0f, 10000.0f};
  common::PointT<float> high{-10000.0f, -10000.0f};
  for (const FigureSegment& e : edges) {
    low = {std::min({low.x, e.x1, e.x2}), std::min({low.y, e.y1, e.y2})};
    high = {std::max({high.x, e.x1, e.x2}), std::max({high.y, e.y1, e.y2})};
  }
  Grid& grid = *state.m_grid;
  GridCollector candidates;
  grid.collectInRect(low.x, low.y, high.x, high.y, candidates, 15);

  // A unit standing in several cells of the rectangle is listed once per cell: test it once.
  const std::set<int32_t> unitIDs(candidates.units.begin(), candidates.units.end());
  std::vector<LineSegmentAndLine> footprint;
  for (int32_t id : unitIDs) {
    Unit* unit = state.GetUnit(id);
    if (unit == nullptr) continue;
    footprint.clear();
    unit->calcFootprint(footprint);
    const bool inside = WhollyInside(*m_zone, footprint, [](const LineSegmentAndLine& s) {
      return Ends{{s.x0, s.y0}, {s.x1, s.y1}};
    });
    if (!inside) continue;
    // Set before the damage, so that a death caused by it already finds the flag. A unit with 80
    // hit points takes 81.
    unit->setFlags(Unit::kDisappearsOnDeath);
    unit->ApplyDamage(Lethal(unit->m_HP), nullptr, false);
  }

  dsp::CmdQueue* queue = dsp::CmdQueue::getInstance();
  for (int32_t id : candidates.mapEntities) {
    if (id < 0) continue;
    const Grid::MapEntityData* entity = grid.findMapEntity(id);
    // Entities are not reduced to unique ids as the units are; one with HP below 0 counts as
    // destroyed and is passed over.
    if (entity == nullptr || entity->HP < 0) continue;
    const bool inside = WhollyInside(*m_zone, entity->originalSegments, [](const GridSegment& s) {
      return Ends{s.p0, s.p1};
    });
    if (!inside) continue;
    const int32_t damage = Lethal(entity->HP);
    // Queued ahead of the damage, so the instant removal comes before any command the damage
    // itself may queue.
    queue->PushLocked(new dsp::cmd::DestroyMapEntityInstantly(id));
    state.ApplyMapEntityDamage(id, damage, nullptr, false);
  }

  std::vector<ObstacleSegment> outline;
  outline.reserve(edges.size());
  for (const FigureSegment& e : edges) outline.push_back({e.x1, e.y1, e.x2, e.y2, kOutlineObstacle});
  grid.addObstacleSegments(outline);
}

void SetPlayableZone::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_width).Unnamed(m_length).Unnamed(m_texture).Unnamed(m_minimap).Unnamed(
      m_points);
  ZeroIfNotFinite(ar, m_width);
  ZeroIfNotFinite(ar, m_length);
  // Saving passes this check, so the combatant id is still written; an oversized list on load
  // returns before the points are walked and before the id is read.
  if (!ScriptListWithinCap(ar, m_points.size(), "logic::cmd::control::SetPlayableZone::Serialize")) return;
  for (common::PointT<float>& point : m_points) {
    ZeroIfNotFinite(ar, point.x);
    ZeroIfNotFinite(ar, point.y);
  }
  ar.Unnamed(m_combatantID);
}

kv::kvString PlayableZoneName(const kv::kvString& name, const char16_t* fallback, const char16_t* what,
                              const char* caller) {
  // Normalising serves the test only: an accepted name is returned as it was given.
  if (name.empty() || kv::SplitAtMount(kv::NormaliseResourcePath(name)).contained) return name;
  kv::kvLog::Error(u"%S: the %s \"%s\" leaves its resource mount.", caller, what, name.c_str());
  return kv::kvString(fallback);
}

void SetPlayableZone::Apply(CombatState& /*state*/) {
  const GameClient* client = GetCurrentGameClient();
  // Without a game client the local id is -1, which matches only a command whose m_combatantID is
  // -1.
  const int32_t local = client != nullptr ? client->GetLocalCombatantID() : -1;
  if (local != m_combatantID) return;
  auto* zone = new dsp::cmd::SetPlayableZone();
  zone->m_width = m_width;
  zone->m_length = m_length;
  zone->m_texture =
      PlayableZoneName(m_texture, dsp::cmd::SetPlayableZone::kDefaultTexture, u"texture", "SetPlayableZone::Apply");
  zone->m_minimap = PlayableZoneName(m_minimap, u"", u"minimap", "SetPlayableZone::Apply");
  for (const common::PointT<float>& point : m_points) zone->m_points.push_back({point.x, point.y});
  zone->m_combatantID = m_combatantID;
  dsp::CmdQueue::getInstance()->PushLocked(zone);
}

}  // namespace logic::cmd::control
