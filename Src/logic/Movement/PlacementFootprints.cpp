#include "logic/Movement/PlacementFootprints.h"

#include <bit>
#include <utility>

namespace logic {

PlacementFootprints::Record* PlacementFootprints::find(int32_t unitID) {
  const uint32_t* index = m_recordOf.find(unitID);
  return index != nullptr ? &m_records[*index] : nullptr;
}

PlacementFootprints::Record& PlacementFootprints::recordOf(int32_t unitID) {
  const auto [index, added] = m_recordOf.emplace(unitID);
  if (added) {
    *index = static_cast<uint32_t>(m_records.size());
    m_records.emplace_back();
  }
  return m_records[*index];
}

void PlacementFootprints::spare(std::unique_ptr<Polygon> polygon) {
  if (polygon != nullptr) m_spare.push_back(std::move(polygon));
}

bool PlacementFootprints::refile(Grid& grid, int32_t entityID, int32_t unitID, const FootprintKey& key,
                                 bool smallObstacle) {
  Record* record = find(unitID);
  if (record == nullptr || record->polygon == nullptr || !(key.layout == grid.filingLayout())) return false;
  if (!(record->key == key)) {
    // The outline it holds under the other radius it was filed with: those cells are the ones a
    // filing afresh would find.
    if (!record->hasOther || !(record->otherKey == key)) return false;
    std::swap(record->key, record->otherKey);
    std::swap(record->cells, record->otherCells);
  }
  std::unique_ptr<Polygon> polygon = std::move(record->polygon);
  // Built from the same outline: only what a pass changes since (the radius the searches set,
  // the search stamps) differs from a polygon built afresh.
  const float radius = std::bit_cast<float>(key.radius);
  if (std::bit_cast<uint32_t>(polygon->radius) != key.radius) polygon->setRadius(radius);
  polygon->tempflag = 0;
  polygon->small_obstacle = smallObstacle;
  m_filed.push_back({static_cast<uint32_t>(record - m_records.data()), polygon.get()});
  grid.refileFigureForEntity(std::move(polygon), entityID, record->cells);
  return true;
}

std::unique_ptr<Polygon> PlacementFootprints::takeStorage(int32_t unitID) {
  if (Record* record = find(unitID); record != nullptr && record->polygon != nullptr) return std::move(record->polygon);
  if (m_spare.empty()) return nullptr;
  std::unique_ptr<Polygon> polygon = std::move(m_spare.back());
  m_spare.pop_back();
  return polygon;
}

void PlacementFootprints::file(Grid& grid, int32_t entityID, int32_t unitID, const FootprintKey& key,
                               std::unique_ptr<Polygon> polygon) {
  Record& record = recordOf(unitID);
  spare(std::move(record.polygon));  // a unit filed twice in one pass keeps its later footprint
  record.hasOther = !record.cells.empty() && record.key.sameOutline(key) && !(record.key == key);
  if (record.hasOther) {
    record.otherKey = record.key;
    std::swap(record.cells, record.otherCells);
  }
  record.key = key;
  record.cells.clear();
  m_filed.push_back({static_cast<uint32_t>(&record - m_records.data()), polygon.get()});
  grid.addFigureForEntity(std::move(polygon), entityID, &record.cells);
}

void PlacementFootprints::takeBack(Grid& grid, int32_t entityID) {
  m_released.clear();
  grid.discardMapEntity(entityID, &m_released);
  // The grid hands the figures back in filing order: the footprints filed here, unless the entity
  // held others (then nothing is kept: no record can vouch for its footprint).
  bool same = m_released.size() == m_filed.size();
  for (size_t k = 0; same && k < m_filed.size(); ++k) same = m_released[k].get() == m_filed[k].figure;
  for (size_t k = 0; k < m_released.size(); ++k) {
    std::unique_ptr<Figure>& figure = m_released[k];
    if (same) {
      // The very polygons filed here.
      Record& record = m_records[m_filed[k].record];
      spare(std::move(record.polygon));
      record.polygon.reset(static_cast<Polygon*>(figure.release()));
    } else if (dynamic_cast<Polygon*>(figure.get()) != nullptr) {
      spare(std::unique_ptr<Polygon>(static_cast<Polygon*>(figure.release())));
    }  // anything else is simply deleted
  }
  m_released.clear();
  m_filed.clear();
}

void PlacementFootprints::forget() {
  for (Record& record : m_records) spare(std::move(record.polygon));
  m_records.clear();
  m_recordOf.clear();
}

}  // namespace logic
