/*
 * Keeps zones and paths as lists of points, and turns the zones into a grid so that asking whether
 * a point is in a zone takes one cell lookup. Points from scripts and from scenario nodes both
 * pass through AddPoint. FinalizeZones has to run after the last point is added and before
 * IsPointInZone is asked, because the query reads the grid and not the polygons. Separately,
 * damage reported by the combat state goes through OnDamageCompany into the events manager.
 */
#include "logic/AI/CommonAIData.h"

#include <cmath>
#include <memory>

#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Map.h"
#include "logic/Core/DataLock.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

const std::list<common::PointT<float>> kEmptyList;

// Whether v truncates to an int32 without overflow.
bool FitsInt(float v) { return std::isfinite(v) && v > -2147483649.0f && v < 2147483648.0f; }

}  // namespace

void ZoneTable::Serialize(kv::Archive& ar) {
  ar.Member("W", W);
  ar.Member("H", H);
  if (ar.IsLoading()) {
    cells.clear();
    if (ar.Failed()) return;
    if (W < 0 || H < 0) {
      ar.MarkFailed("logic::ZoneTable::Serialize", "negative table size");
      W = H = 0;
      return;
    }
    // Neither size is negative here, so the product of two int32 values cannot overflow 64 bits.
    // The cell count is not archived itself: a save relies on cells.size() being W * H, which
    // FinalizeZones ensures.
    const uint64_t count = static_cast<uint64_t>(W) * static_cast<uint64_t>(H);
    if (!ar.CheckCount(count, 4, "zone table")) {
      W = H = 0;
      return;
    }
    cells.resize(static_cast<size_t>(count));
  }
  for (auto& cell : cells) {
    if (ar.Failed()) break;
    ar.Member("cell", cell);
  }
}

CommonAIData::CommonAIData() {
  if (CombatState* cs = GetCurrentCombatState()) {
    cs->AddDamageCompanyHandler(this, &CommonAIData::OnDamageCompany);
    m_subscribed = true;
  }
}

CommonAIData::~CommonAIData() {
  // A combat state may exist now that did not when the constructor ran; m_subscribed keeps us from
  // removing a handler that was never added.
  if (CombatState* cs = GetCurrentCombatState(); cs && m_subscribed)
    cs->RemoveDamageCompanyHandler(this, &CommonAIData::OnDamageCompany);
  m_EventsManager.Destroy();
}

int32_t CommonAIData::CreateZone() {
  m_ZonePoints.m_vObjects.emplace_back();
  return static_cast<int32_t>(m_ZonePoints.m_vObjects.size() - 1);
}

int32_t CommonAIData::CreateZone(const char* name) {
  return CreateFromData(m_ZonePoints.m_vObjects, "objects/zones/zone[@name='%s']/points/point", name);
}

void CommonAIData::AddPointToZone(int32_t zone, float x, float y) {
  AddPoint(m_ZonePoints.m_vObjects, zone, x, y, "logic::CommonAIData::AddPointToZone");
}

int32_t CommonAIData::CreatePath() {
  m_vPathses.emplace_back();
  return static_cast<int32_t>(m_vPathses.size() - 1);
}

int32_t CommonAIData::CreatePath(const char* name) {
  return CreateFromData(m_vPathses, "objects/pathes/path[@name='%s']/points/point", name);
}

void CommonAIData::AddToPath(int32_t path, float x, float y) {
  AddPoint(m_vPathses, path, x, y, "logic::CommonAIData::AddToPath");
}

void CommonAIData::AddPoint(std::vector<std::list<common::PointT<float>>>& lists, int32_t index, float x, float y,
                            const char* method) {
  if (index < 0 || static_cast<size_t>(index) >= lists.size()) return;
  if (!FitsInt(x) || !FitsInt(y)) {
    kv::kvLog::Error(u"%S: point (%f, %f) is not a map point; dropped", method, static_cast<double>(x),
                     static_cast<double>(y));
    return;
  }
  // Truncation goes toward zero on both sides: (3.9, -3.9) is stored as (3, -3).
  lists[static_cast<size_t>(index)].push_back(
      {static_cast<float>(static_cast<int32_t>(x)), static_cast<float>(static_cast<int32_t>(y))});
}

int32_t CommonAIData::CreateFromData(std::vector<std::list<common::PointT<float>>>& lists, const char* pattern,
                                     const char* name) {
  // The list is added before anything can fail, so each early return below still hands out a valid
  // index, to an empty list that AddPoint can fill later.
  lists.emplace_back();
  const int32_t index = static_cast<int32_t>(lists.size() - 1);
  const CombatState* cs = GetCurrentCombatState();
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (!cs || !data || !name) return index;
  // Held until the return, since the nodes and attribute strings read below belong to the data
  // manager.
  DataLock lock(*data);
  kv::kvDMNode* scenario = data->GetNodeById(cs->m_scenarioNodeId);
  kv::kvString query;
  const kv::kvString wideName = kv::kvString::FromNarrow(name);
  if (!scenario || !kv::kvDMQuery::Build(query, kv::kvString::FromNarrow(pattern), {std::u16string_view(wideName)}))
    return index;
  kv::kvDMNodeCollection points;
  scenario->FindNodes(query, points);
  for (kv::kvDMNode* point : points) {
    const kv::kvString* x = point->GetAttribute(u"x");
    const kv::kvString* y = point->GetAttribute(u"y");
    // A missing attribute counts as 0; the point is still added.
    const float fy = y ? kv::kvDataManager::ParseValue(*y).toFloat() : 0.0f;
    const float fx = x ? kv::kvDataManager::ParseValue(*x).toFloat() : 0.0f;
    AddPoint(lists, index, fx, fy, "logic::CommonAIData::CreateFromData");
  }
  return index;
}

void CommonAIData::FinalizeZones() {
  const CombatState* cs = GetCurrentCombatState();
  const int32_t width = cs && cs->m_pMap ? static_cast<int32_t>(cs->m_pMap->GetWidth()) : 0;
  const int32_t height = cs && cs->m_pMap ? static_cast<int32_t>(cs->m_pMap->GetHeight()) : 0;
  FinalizeZones(width, height, BattleRules::m_nZoneCellSize);
}

void CommonAIData::FinalizeZones(int32_t width, int32_t height, int32_t cellSize) {
  if (cellSize < 1) cellSize = 1;
  // Rounds up, so a partly covered last cell gets a column: width 100 with cell size 32 gives 99 /
  // 32 + 1 = 4. Written this way, the sum cannot overflow for a large width.
  m_tblZones.W = width > 0 ? (width - 1) / cellSize + 1 : 0;
  m_tblZones.H = height > 0 ? (height - 1) / cellSize + 1 : 0;
  m_tblZones.cells.assign(static_cast<size_t>(m_tblZones.W) * static_cast<size_t>(m_tblZones.H), {});
  const float c = static_cast<float>(cellSize);
  for (size_t i = 0; i < m_ZonePoints.m_vObjects.size(); ++i) {
    std::list<common::PointT<float>>& zone = m_ZonePoints.m_vObjects[i];
    if (zone.size() <= 2) continue;
    const common::PointT<float>& first = zone.front();
    const common::PointT<float>& last = zone.back();
    // IsPointInPolygon does not join the last point to the first, so the closing edge has to be in
    // the list. Once closed, the distance is 0 and a repeated call adds nothing. Passing a
    // reference into the same list is fine, as push_back does not move list nodes.
    if (std::fabs(last.y - first.y) + std::fabs(last.x - first.x) >= 0.025f) zone.push_back(first);
    for (int32_t k = 0; k < m_tblZones.W; ++k) {
      for (int32_t l = 0; l < m_tblZones.H; ++l) {
        const common::PointT<float> centre{(static_cast<float>(k) + 0.5f) * c, (static_cast<float>(l) + 0.5f) * c};
        // Coverage is decided by the centre alone: with cell size 32, column 2 is tested at x =
        // 80, and a zone that only clips the cell's corner is not recorded.
        if (IsPointInPolygon(centre, zone))
          m_tblZones.cells[static_cast<size_t>(l) + static_cast<size_t>(k) * static_cast<size_t>(m_tblZones.H)].insert(
              static_cast<int32_t>(i));
      }
    }
  }
}

// Counts the edges crossed by a ray from p toward larger x; an odd count means inside. The sign of
// d tells on which side of the edge a to b the point lies.
bool IsPointInPolygon(const common::PointT<float>& p, const std::list<common::PointT<float>>& polygon) {
  bool inside = false;
  if (polygon.size() < 2) return false;
  auto a = polygon.begin();
  for (auto b = std::next(a); b != polygon.end(); a = b, ++b) {
    const float d = (b->x - a->x) * (p.y - a->y) - (b->y - a->y) * (p.x - a->x);
    // The height range is open below and closed above, so a vertex level with p is not counted for
    // both edges of a rising side, and horizontal edges never count. For p (2, 2) and the edge (4,
    // 0) to (4, 4), d is 8 and 0 < 2 <= 4, so the state flips.
    if (d > 0.0f && a->y < p.y && p.y <= b->y) inside = !inside;
    if (d < 0.0f && b->y < p.y && p.y <= a->y) inside = !inside;
  }
  return inside;
}

void CommonAIData::HookEvent(int32_t company, int32_t eventType, const char* handler) {
  if (eventType != AIEvent::kDamage) return;
  m_EventsManager.Hook(company, eventType, kv::kvString::FromNarrow(handler ? handler : ""));
}

void CommonAIData::UnhookEvent(int32_t company, int32_t eventType) {
  if (eventType != AIEvent::kDamage) return;
  m_EventsManager.Unhook(company, eventType);
}

const std::list<common::PointT<float>>& CommonAIData::GetZone(int32_t zone) const {
  // The result refers into the vector, so creating another zone can invalidate it; callers should
  // not keep it across CreateZone.
  if (zone < 0 || static_cast<size_t>(zone) >= m_ZonePoints.m_vObjects.size()) return kEmptyList;
  return m_ZonePoints.m_vObjects[static_cast<size_t>(zone)];
}

const std::list<common::PointT<float>>& CommonAIData::GetPath(int32_t path) const {
  if (path < 0 || static_cast<size_t>(path) >= m_vPathses.size()) return kEmptyList;
  return m_vPathses[static_cast<size_t>(path)];
}

common::PointT<float> CommonAIData::GetZoneCenter(int32_t zone) const {
  const std::list<common::PointT<float>>& points = GetZone(zone);
  if (points.empty()) return {kNoCentre, kNoCentre};
  common::PointT<float> sum;
  for (const common::PointT<float>& p : points) {
    sum.x += p.x;
    sum.y += p.y;
  }
  // The closing point added by FinalizeZones counts too: the square (0, 0), (4, 0), (4, 4), (0, 4)
  // has its mean at (2, 2) before closing and at (1.6, 1.6) after.
  const float n = static_cast<float>(points.size());
  return {sum.x / n, sum.y / n};
}

bool CommonAIData::IsPointInZone(const common::PointT<float>& point, int32_t zone) const {
  // The table does not store its cell size, so this must equal the size given to the last
  // FinalizeZones.
  const float r = 1.0f / static_cast<float>(BattleRules::m_nZoneCellSize);
  const float column = point.x * r;
  const float row = point.y * r;
  // Compared as floats first: a far or non-finite point must not be converted to an int.
  if (!(column > -1.0f && column < static_cast<float>(m_tblZones.W))) return false;
  // The test is written as a negated "in range" so that NaN, which fails every comparison, is
  // rejected too.
  if (!(row > -1.0f && row < static_cast<float>(m_tblZones.H))) return false;
  const size_t k = static_cast<size_t>(static_cast<int32_t>(column));
  const size_t l = static_cast<size_t>(static_cast<int32_t>(row));
  // Same numbering as in FinalizeZones: with H = 3, column 2 and row 1 give cell 7.
  const size_t cell = l + k * static_cast<size_t>(m_tblZones.H);
  return cell < m_tblZones.cells.size() && m_tblZones.cells[cell].count(zone) != 0;
}

void CommonAIData::OnDamageCompany(int32_t companyID, int32_t damage, int32_t attackerCompanyID, int32_t damageID) {
  // Checked first so that damage to unhooked companies allocates nothing.
  if (!m_EventsManager.IsHooked(companyID, AIEvent::kDamage)) return;
  auto event = std::make_unique<DamageEvent>();
  event->companyID = companyID;
  event->attackerID = attackerCompanyID;
  event->nDamage = damage;
  event->lDamageID = damageID;
  m_EventsManager.Post(companyID, std::move(event));
}

// m_subscribed is left out: it describes this object's own registration, made in the constructor,
// and loading must not change it.
void CommonAIData::Serialize(kv::Archive& ar) {
  ar.Member("m_ZonePoints", m_ZonePoints);
  ar.Member("m_vPathses", m_vPathses);
  ar.Member("m_tblZones", m_tblZones);
  ar.Member("m_EventsManager", m_EventsManager);
}

}  // namespace logic
