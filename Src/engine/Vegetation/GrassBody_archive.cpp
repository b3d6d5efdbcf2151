// The saved form of crv::GrassBody after its crv::GeometryBody part: the mode word (bit 0: the
// cells belong to another body), the reserved vector, the quadrant and its direction, the columns,
// the grass area and its extents, the drawn cells, the radius and spacing, the offsets, the cells,
// the tuft, its vertex and triangle counts, the motion, the elapsed time, a constant 0.1 and the
// drawn-this-frame switch every body shares (the last body read sets it). Every count beside a
// buffer must equal the buffer's own count, or the load fails.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Vegetation/GrassBody.h"
#include "engine/Vegetation/GrassManager.h"

namespace crv {

// A cell as the 4x4 matrix it is: sixteen floats in memory order.
void ArchiveSerialize(kv::Archive& ar, GrassBody::Cell& cell) {
  for (crvVec3* axis : {&cell.side, &cell.up, &cell.forward, &cell.position}) {
    archive::value(ar, axis->x);
    archive::value(ar, axis->y);
    archive::value(ar, axis->z);
    float& w = axis == &cell.side ? cell.w0 : axis == &cell.up ? cell.w1 : axis == &cell.forward ? cell.w2 : cell.w3;
    archive::value(ar, w);
  }
}

namespace {

// The role of this float is not settled by its use; it is written as the value a body starts with.
constexpr float kSixthFloat = 0.1f;

// A vector as a buffer behind a count field of its own; false (the archive failed) when a load
// finds the two counts differ.
template <class T>
bool countedBuffer(kv::Archive& ar, int32_t count, std::vector<T>& elements, const char* what) {
  uint32_t stored = static_cast<uint32_t>(elements.size());
  std::unique_ptr<T[]> buffer;
  if (ar.IsSaving() && stored != 0) {
    buffer = std::make_unique<T[]>(stored);
    for (uint32_t i = 0; i < stored; ++i) buffer[i] = elements[i];
  }
  archive::buffer(ar, buffer, stored);
  if (!ar.IsLoading() || ar.Failed()) return !ar.Failed();
  if (count < 0 || stored != static_cast<uint32_t>(count)) {
    ar.MarkFailed("GrassBody::serialize", what);
    return false;
  }
  elements.assign(buffer.get(), buffer.get() + stored);
  return true;
}

}  // namespace

void GrassBody::serializeCells(kv::Archive& ar) {
  if (ar.Failed()) return;
  const bool loading = ar.IsLoading();
  if ((m_flags & kSharedCells) != 0) {
    // Another body's table, named by its first cell: one read before this body is found among the
    // live bodies; a reference to one read later stays null (no slot may wait for it).
    Cell* first = !loading && m_cells && !m_cells->cells.empty() ? m_cells->cells.data() : nullptr;
    if (loading) ar.BlockWaiting(true);
    archive::reference(ar, first);
    if (loading) ar.BlockWaiting(false);
    if (!loading || ar.Failed()) return;
    m_cells.reset();
    if (GrassManager* manager = GrassManager::instance(); manager != nullptr && first != nullptr) {
      for (GrassBody* body : manager->bodies()) {
        if (body != this && body->m_cells && !body->m_cells->cells.empty() && body->m_cells->cells.data() == first) {
          m_cells = body->m_cells;
          break;
        }
      }
    }
    if (!m_cells) crvLogOutput(u"GrassBody::serialize: the shared grass cells were not read before the body");
    else if (static_cast<int32_t>(m_cells->cells.size()) != m_cellCount) {
      ar.MarkFailed("GrassBody::serialize", "the shared cells differ from the matrix count");
    }
    return;
  }
  // The body's own table: a buffer whose first cell is identified at its place in the table, so
  // the bodies sharing it find it again.
  kv::Detail::ValueNode(ar, &m_cells, nullptr, [&] {
    if (!loading) {
      const uint32_t n = m_cells ? static_cast<uint32_t>(m_cells->cells.size()) : 0;
      ar.Write(n);
      if (n == 0) return;
      ar.Unnamed(kv::CrossTarget(m_cells->cells[0]));
      for (uint32_t i = 1; i < n && !ar.Failed(); ++i) ar.Unnamed(m_cells->cells[i]);
      return;
    }
    uint32_t n = 0;
    ar.Load(n);
    m_cells.reset();
    if (ar.Failed()) return;
    if (m_cellCount < 0 || n != static_cast<uint32_t>(m_cellCount)) {
      ar.MarkFailed("GrassBody::serialize", "the cells differ from the matrix count");
      return;
    }
    if (n == 0) return;
    if (n > kMaxCells + 8 || !ar.CheckCount(n, kv::Detail::MinElementBytes<Cell>(ar), "grass cells")) {
      if (!ar.Failed()) ar.MarkFailed("GrassBody::serialize", "too many grass cells");
      return;
    }
    auto table = std::make_shared<CellTable>();
    table->cells.resize(n);
    table->columns = m_columns;
    ar.Unnamed(kv::CrossTarget(table->cells[0]));
    for (uint32_t i = 1; i < n && !ar.Failed(); ++i) ar.Unnamed(table->cells[i]);
    if (!ar.Failed()) m_cells = std::move(table);
  });
}

bool GrassBody::loadedStateFits() const {
  if (m_tuftVertices < 0 || m_tuftTriangles < 0 || static_cast<size_t>(m_tuftVertices) > m_tuft.size()) return false;
  return !m_cells || (m_columns > 0 && m_spacing > 0.0f);
}

void GrassBody::serialize(kv::Archive& ar) {
  const bool loading = ar.IsLoading();
  archive::baseClass<GeometryBody>(ar, *this);
  archive::ulong32(ar, m_flags);
  archive::embedded(ar, m_reserved);
  archive::value(ar, m_quadrant);
  archive::embedded(ar, m_direction);
  archive::value(ar, m_columns);
  archive::embedded(ar, m_mapMin);
  archive::embedded(ar, m_mapMax);
  archive::value(ar, m_mapDepth);
  archive::value(ar, m_mapWidth);
  uint32_t drawn = static_cast<uint32_t>(m_drawnCells);
  archive::value(ar, drawn);
  archive::value(ar, m_radius);
  archive::value(ar, m_spacing);
  int32_t offsetCount = static_cast<int32_t>(m_offsets.size());
  archive::value(ar, offsetCount);
  countedBuffer(ar, offsetCount, m_offsets, "the index count differs from its buffer");
  archive::value(ar, m_cellCount);
  serializeCells(ar);
  int32_t tuftCount = static_cast<int32_t>(m_tuft.size());
  archive::value(ar, tuftCount);
  countedBuffer(ar, tuftCount, m_tuft, "the vector count differs from its buffer");
  archive::value(ar, m_tuftVertices);
  archive::value(ar, m_tuftTriangles);
  archive::embedded(ar, m_frequency);
  archive::embedded(ar, m_amplitude);
  archive::value(ar, m_elapsed);
  float sixth = kSixthFloat;
  archive::value(ar, sixth);
  bool drawnThisFrame = GrassBody::drawnThisFrame();
  archive::value(ar, drawnThisFrame);
  if (!loading) return;
  if (!ar.Failed()) setDrawnThisFrame(drawnThisFrame);
  m_drawnCells = 0;
  if (ar.Failed() || !loadedStateFits()) {
    if (!ar.Failed()) crvLogOutput(u"GrassBody::serialize: the grass counts do not fit the body; it keeps no grass");
    freeCells();
  }
}

}  // namespace crv
