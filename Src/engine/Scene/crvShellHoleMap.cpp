// crv::crvShellHoleMap: the cells, the craters and the saved form.
#include "engine/Scene/crvShellHoleMap.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/ScriptReader.h"
#include "engine/Scene/SceneManager.h"

namespace crv {
namespace {

// A float coordinate truncated toward zero, or nothing for one no int32 holds (NaN included).
bool TruncateToInt(float value, int32_t& out) {
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return false;
  out = static_cast<int32_t>(value);
  return true;
}

// The item the script left in the global, the global cleared; null without a script engine.
Item* RunCraterScript(ScriptReader& vm, const char16_t* script) {
  std::lock_guard<ScriptReader> lock(vm);
  // Cleared before the script too: a script that makes no item never hands over one an earlier
  // script left behind (that item belongs to whoever made it).
  vm.setGlobalNil(crvShellHoleMap::kItemGlobal);
  vm.ExecuteFile(script);
  auto* item = static_cast<Item*>(vm.getUserPointer(crvShellHoleMap::kItemGlobal, nullptr));
  vm.setGlobalNil(crvShellHoleMap::kItemGlobal);
  return item;
}

}  // namespace

bool crvShellHoleMap::consistent() const {
  return m_width >= 0 && m_height >= 0 &&
         static_cast<uint64_t>(m_cells.size()) == static_cast<uint64_t>(m_width) * static_cast<uint64_t>(m_height);
}

bool crvShellHoleMap::resize(int32_t width, int32_t height) {
  const int64_t cap = GetEngineConsoleVariables().ShellHoleMapCellsMax;
  const int64_t cells = static_cast<int64_t>(width) * static_cast<int64_t>(height);
  if (width < 0 || height < 0 || cells > cap) {
    crvLogOutputF(u"crvShellHoleMap::resize: a map of %d x %d cells is refused (at most %I64d cells)", width, height,
                  cap);
    m_cells.clear();
    m_width = m_height = 0;
    return false;
  }
  m_cells.assign(static_cast<size_t>(cells), false);
  m_width = width;
  m_height = height;
  return true;
}

bool crvShellHoleMap::applyPicture(const std::vector<float>& values) {
  if (!consistent() || values.size() != m_cells.size()) return false;
  // The picture's rows run from the top: image row r is map row height - 1 - r.
  for (int32_t r = 0; r < m_height; ++r) {
    const int32_t z = m_height - 1 - r;
    for (int32_t x = 0; x < m_width; ++x) {
      const float texel = values[static_cast<size_t>(r) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
      m_cells[cellIndex(x, z)] = !(texel >= 0.5f);
    }
  }
  return true;
}

bool crvShellHoleMap::isTaken(int32_t x, int32_t z) const {
  return consistent() && inside(x, z) && m_cells[cellIndex(x, z)];
}

bool crvShellHoleMap::tryOccupy(int32_t x, int32_t z, int32_t radius) {
  if (!consistent() || radius < 0) return false;
  // In 64 bits: a radius near the int32 limit must not wrap the square back into the map.
  const int64_t r = radius;
  if (x - r < 0 || z - r < 0 || x + r >= m_width || z + r >= m_height) return false;
  for (int32_t dz = -radius; dz <= radius; ++dz) {
    for (int32_t dx = -radius; dx <= radius; ++dx) {
      if (int64_t{dx} * dx + int64_t{dz} * dz <= r * r && m_cells[cellIndex(x + dx, z + dz)]) return false;
    }
  }
  for (int32_t dz = -radius; dz <= radius; ++dz) {
    for (int32_t dx = -radius; dx <= radius; ++dx) {
      if (int64_t{dx} * dx + int64_t{dz} * dz <= r * r) m_cells[cellIndex(x + dx, z + dz)] = true;
    }
  }
  return true;
}

void crvShellHoleMap::releaseDisc(int32_t x, int32_t z, int32_t radius) {
  if (!consistent() || radius < 0) return;
  const int64_t r = radius;
  for (int64_t dz = -r; dz <= r; ++dz) {
    for (int64_t dx = -r; dx <= r; ++dx) {
      const int64_t cx = x + dx;
      const int64_t cz = z + dz;
      if (dx * dx + dz * dz > r * r || cx < 0 || cz < 0 || cx >= m_width || cz >= m_height) continue;
      m_cells[cellIndex(static_cast<int32_t>(cx), static_cast<int32_t>(cz))] = false;
    }
  }
}

bool crvShellHoleMap::placeShellHole(const char16_t* script, const crvVec3& position, const crvVec3& direction,
                                     float size) {
  int32_t radius = 0;
  int32_t x = 0;
  int32_t z = 0;
  if (script == nullptr || !TruncateToInt(std::ceil(size), radius) || !TruncateToInt(position.x, x) ||
      !TruncateToInt(position.z, z)) {
    return false;
  }
  if (!tryOccupy(x, z, radius)) return false;
  SceneManager* scene = SceneManager::instance();
  ScriptReader* vm = scene != nullptr ? dynamic_cast<ScriptReader*>(scene->scriptEngine()) : nullptr;
  Item* made = vm != nullptr ? RunCraterScript(*vm, script) : nullptr;
  if (made == nullptr) {
    releaseDisc(x, z, radius);
    return false;
  }
  const Pointer<Item> item(made);
  crvVec3 d = direction;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (length != 0.0f) d = {d.x / length, d.y / length, d.z / length};
  // Rotation rows (d), (0, 1, 0) and d x (0, 1, 0) = (-d.z, 0, d.x); the members are its columns.
  crvMat34 transform;
  transform.x = {d.x, 0.0f, -d.z};
  transform.y = {d.y, 1.0f, 0.0f};
  transform.z = {d.z, 0.0f, d.x};
  transform.translation = position;
  item->setTransform(transform);
  item->applyHeightMapAdjustment(0);
  m_shells.push_back({radius, x, z, item, 0, 0});
  return true;
}

void crvShellHoleMap::clear() {
  if (SceneManager* scene = SceneManager::instance()) {
    for (const ShellInfo_t& shell : m_shells) {
      if (shell.item) scene->removeItem(shell.item.get(), true);
    }
  }
  m_shells.clear();
  m_cells.clear();
  m_width = m_height = 0;
}

void crvShellHoleMap::serialize(kv::Archive& ar) {
  archive::value(ar, m_height);
  archive::value(ar, m_width);
  // The bits: their count, then packed eight to a byte (lowest bit first) in one binary block,
  // which the archive closes with a zero byte.
  uint32_t bitCount = static_cast<uint32_t>(m_cells.size());
  archive::value(ar, bitCount);
  uint32_t blockSize = ar.IsSaving() ? (bitCount + 7u) / 8u + 1u : 0u;
  std::unique_ptr<char[]> packed;
  if (ar.IsSaving()) {
    packed = std::make_unique<char[]>(blockSize);
    for (size_t i = 0; i < m_cells.size(); ++i) {
      if (m_cells[i]) packed[i / 8] = static_cast<char>(static_cast<uint8_t>(packed[i / 8]) | 1u << (i % 8));
    }
  }
  archive::buffer(ar, packed, blockSize);
  if (ar.IsLoading() && !ar.Failed()) {
    // Never more bits than the block holds: a damaged count leaves the map inconsistent, and an
    // inconsistent map refuses every crater.
    const uint64_t dataBytes = blockSize > 0 ? blockSize - 1u : 0u;
    const uint64_t held = std::min<uint64_t>(bitCount, dataBytes * 8u);
    m_cells.assign(static_cast<size_t>(held), false);
    for (size_t i = 0; i < m_cells.size(); ++i) m_cells[i] = (static_cast<uint8_t>(packed[i / 8]) >> (i % 8) & 1u) != 0;
    if (!consistent()) {
      crvLogOutputF(u"crvShellHoleMap::serialize: %u bits for a map of %d x %d cells; no crater fits", bitCount,
                    m_width, m_height);
    }
  }
  uint32_t count = static_cast<uint32_t>(m_shells.size());
  archive::value(ar, count);
  if (ar.IsLoading()) {
    m_shells.clear();
    if (ar.Failed() || !ar.CheckCount(count, 5, "shell holes")) return;
    for (uint32_t i = 0; i < count && !ar.Failed(); ++i) m_shells.emplace_back();
  }
  for (ShellInfo_t& shell : m_shells) {
    archive::value(ar, shell.reserved0);
    archive::value(ar, shell.reserved1);
    archive::value(ar, shell.x);
    archive::value(ar, shell.z);
    archive::value(ar, shell.radius);
    archive::pointer(ar, shell.item);
  }
}

}  // namespace crv
