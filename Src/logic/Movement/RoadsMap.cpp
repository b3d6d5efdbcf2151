/*
 * Builds a road graph from scenario data, finds the road point nearest to a position, and saves or
 * loads the graph. The build walks each road's points in order and uses the nearest-point search
 * to decide whether a position reuses a stored point, which is how separate roads become joined.
 * m_RoadPoints and m_Connections run in parallel by index, so they grow and are cleared together.
 */
#include "logic/Movement/RoadsMap.h"

#include <algorithm>

#include "engine/Math/FloatMath.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"

namespace logic {

int32_t RoadsMap::findNearestPoint(float x, float y, float radius) const {
  int32_t best = -1;
  float bestDistance = 0.0f;
  for (size_t i = 0; i < m_RoadPoints.size(); ++i) {
    const float h = FloatLength(m_RoadPoints[i].x - x, m_RoadPoints[i].y - y);
    // The best < 0 test admits the first hit, because bestDistance starts at 0 and no distance is
    // below that.
    if (h <= radius && (best < 0 || h < bestDistance)) {
      best = static_cast<int32_t>(i);
      bestDistance = h;
    }
  }
  return best;
}

float RoadsMap::ConnectionLength(int32_t a, int32_t b) const {
  const common::PointT<float>& p = m_RoadPoints[size_t(a)];
  const common::PointT<float>& q = m_RoadPoints[size_t(b)];
  return FloatLength(p.x - q.x, p.y - q.y);
}

bool RoadsMap::buildFromObjects(int32_t scenarioNodeId) {
  kv::kvLog::MessageOn(8, u"Roads Graph...");
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return false;
  // Held until return, so the lookup and the whole walk below the node run under the lock.
  kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNode* scenario = data->GetNodeById(scenarioNodeId);
  if (scenario == nullptr) return false;
  buildFromNode(*scenario);
  return true;
}

void RoadsMap::buildFromNode(kv::kvDMNode& scenario) {
  m_RoadPoints.clear();
  m_Connections.clear();
  for (kv::kvDMNode* road = scenario.GetChildByPath(u"objects/roads/road"); road != nullptr;
       road = road->GetNextSibling()) {
    kv::kvDMNode* points = road->GetChild(u"points");
    if (points == nullptr) continue;
    // Starts anew for each road, so the end of one road is not linked to the beginning of the
    // next.
    int32_t previous = -1;
    for (kv::kvDMNode* point = points->GetFirstChild(); point != nullptr; point = point->GetNextSibling()) {
      const float x = point->GetValueByPath(u"x", Variant::fromFloat(0.0f)).toFloat();
      const float y = point->GetValueByPath(u"y", Variant::fromFloat(0.0f)).toFloat();
      // With (10, 0) stored, a point at (12, 0) is 2 away and takes that index; the stored
      // coordinates do not move.
      int32_t index = findNearestPoint(x, y, kMergeRadius);
      if (index < 0) {
        index = static_cast<int32_t>(m_RoadPoints.size());
        m_RoadPoints.push_back(common::PointT<float>{x, y});
        m_Connections.emplace_back();
      }
      if (previous >= 0) {
        m_Connections[size_t(previous)].push_back(index);
        m_Connections[size_t(index)].push_back(previous);
      }
      previous = index;
    }
  }
}

void RoadsMap::Serialize(kv::Archive& ar) {
  ar.Member("m_RoadPoints", m_RoadPoints).Member("m_Connections", m_Connections);
  if (!ar.IsLoading()) return;
  bool sound = m_Connections.size() == m_RoadPoints.size();
  for (const std::list<int32_t>& list : m_Connections)
    for (int32_t neighbour : list) sound = sound && neighbour >= 0 && size_t(neighbour) < m_RoadPoints.size();
  if (!ar.Failed() && !sound) ar.MarkFailed("RoadsMap::Serialize", "connections that do not fit the road points");
  // Also reached when the archive had already failed, so partly read lists do not stay behind.
  if (ar.Failed()) {
    m_RoadPoints.clear();
    m_Connections.clear();
  }
}

}  // namespace logic
