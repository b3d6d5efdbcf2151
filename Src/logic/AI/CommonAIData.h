#pragma once
// logic::CommonAIData: what the mission and computer-opponent scripts of one battle share: named
// zones (polygons) and paths (polylines) from the scenario data or built by a script, a coarse
// table of which zones cover each cell, and the per-company damage hooks. The battle entry owns it
// and saves it; it hears of damage through the current combat state's onDamageCompany from its
// construction to its destruction, so a combat state must exist for its whole life.
// Zone and path indices are handed out in creation order from 0 and never reused. Every stored
// point has whole-number coordinates (truncated toward zero).
// Rules: logic thread only.
#include <cstdint>
#include <list>
#include <set>
#include <vector>

#include "logic/AI/AIEventsManager.h"
#include "logic/Core/PointT.h"
#include "zorez/Archive/Archive.h"

namespace logic {

// Objects identified by their position in m_vObjects.
template <class T, int N>
class IdentityObjects {
 public:
  // "m_vObjects".
  void Serialize(kv::Archive& ar) { ar.Member("m_vObjects", m_vObjects); }
  std::vector<std::list<T>> m_vObjects;
};

// The zone table: W columns by H rows of cells, each the set of zone indices whose polygon covers
// the cell centre; cell (column k, row l) is number l + k * H. Archived as W, H, then every cell's
// set in cell order.
struct ZoneTable {
  int32_t W = 0;
  int32_t H = 0;
  std::vector<std::set<int32_t>> cells;
  // Loading checks W x H against the bytes left (4 per cell at least) before it sizes anything.
  void Serialize(kv::Archive& ar);
};

class CommonAIData {
 public:
  static constexpr const char* kTypeName = "class logic::CommonAIData";
  // The centre reported for an empty or unknown zone.
  static constexpr float kNoCentre = -10000.0f;

  // Empty, subscribed to the current combat state's damage event (when one exists).
  CommonAIData();
  // Unsubscribes from the current combat state, then frees everything.
  ~CommonAIData();
  CommonAIData(const CommonAIData&) = delete;
  CommonAIData& operator=(const CommonAIData&) = delete;

  // A new empty zone; its index.
  int32_t CreateZone();
  // A new zone filled from the scenario's "objects/zones/zone[@name='%s']/points/point"; its
  // index, also when nothing matched or the name was refused for a query.
  int32_t CreateZone(const char* name);
  // Appends (trunc x, trunc y) to the zone; an unknown zone or a point that is not finite or
  // lies outside the integer range drops the point (the latter logged).
  void AddPointToZone(int32_t zone, float x, float y);
  int32_t CreatePath();
  // The same from "objects/pathes/path[@name='%s']/points/point".
  int32_t CreatePath(const char* name);
  void AddToPath(int32_t path, float x, float y);
  // Closes each zone of more than two points once and rebuilds the table over the combat state's
  // map extents, cell size BattleRules::m_nZoneCellSize.
  void FinalizeZones();
  // The same over the given extents (whole map units) and cell size.
  void FinalizeZones(int32_t width, int32_t height, int32_t cellSize);
  // For event type 0 only: names (or clears) the company's damage handler.
  void HookEvent(int32_t company, int32_t eventType, const char* handler);
  void UnhookEvent(int32_t company, int32_t eventType);

  // The point lists; a shared empty list for an unknown index.
  const std::list<common::PointT<float>>& GetZone(int32_t zone) const;
  const std::list<common::PointT<float>>& GetPath(int32_t path) const;
  // The mean of the zone's points; (kNoCentre, kNoCentre) for an empty or unknown zone.
  common::PointT<float> GetZoneCenter(int32_t zone) const;
  // Whether the centre of the point's cell lies in the zone, as of the last FinalizeZones.
  bool IsPointInZone(const common::PointT<float>& point, int32_t zone) const;

  // The damage handler: queues a DamageEvent for a company with a damage handler.
  void OnDamageCompany(int32_t companyID, int32_t damage, int32_t attackerCompanyID, int32_t damageID);

  // "m_ZonePoints", "m_vPathses", "m_tblZones", "m_EventsManager"; loading replaces everything.
  void Serialize(kv::Archive& ar);

  const ZoneTable& GetZoneTable() const { return m_tblZones; }
  AIEventsManager& GetEventsManager() { return m_EventsManager; }

 private:
  // Appends a list filled from the scenario nodes the pattern finds with name; its index.
  static int32_t CreateFromData(std::vector<std::list<common::PointT<float>>>& lists, const char* pattern,
                                const char* name);
  // Appends the truncated point to the list, unless it cannot be truncated (logged).
  static void AddPoint(std::vector<std::list<common::PointT<float>>>& lists, int32_t index, float x, float y,
                       const char* method);

  IdentityObjects<common::PointT<float>, 512> m_ZonePoints;
  std::vector<std::list<common::PointT<float>>> m_vPathses;
  ZoneTable m_tblZones;
  AIEventsManager m_EventsManager;
  bool m_subscribed = false;
};

// Whether p lies inside the polygon of the points (crossing rule; the list is not wrapped).
bool IsPointInPolygon(const common::PointT<float>& p, const std::list<common::PointT<float>>& polygon);

}  // namespace logic
