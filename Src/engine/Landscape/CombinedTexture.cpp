/*
 * Packs small source images into equal square cells of one atlas and hands back each cell's
 * texture coordinates. The length of the entry list is the index of the next free cell, so
 * placement depends on the entries staying in the order they were entered, with none taken out
 * singly. Entering a texture looks for the name first, then checks the room, records the cell and
 * only then tries to draw the pixels.
 */
#include "engine/Landscape/CombinedTexture.h"

#include <string_view>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/DrawQueue.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/Texture.h"

namespace crv {
namespace {

// The creation record of an atlas: one level, dynamic, A8R8G8B8, in the default pool; the
// creator flag marks a combined texture's atlas.
rSpecCreated AtlasRecord(int32_t side) {
  constexpr int32_t kFormatA8R8G8B8 = 21;
  rSpecCreated spec;
  spec.creatorFlag = true;
  spec.width = static_cast<uint32_t>(side);
  spec.height = static_cast<uint32_t>(side);
  spec.mipLevels = 1;
  spec.usage = rSpecCreated::kUsageDynamic;
  spec.format = kFormatA8R8G8B8;
  spec.pool = 0;
  spec.dynamic = true;
  return spec;
}

}  // namespace

CombinedTexture::CombinedTexture() = default;

CombinedTexture::CombinedTexture(const char16_t* name)
    : m_atlasSize(kAtlasSize), m_cellSize(kCellSize), m_name(std::u16string(kNamePrefix) + (name != nullptr ? name : u"")) {
  Renderer* renderer = Renderer::instance();
  if (renderer == nullptr) return;
  const rSpecCreated spec = AtlasRecord(m_atlasSize);
  m_texture = renderer->createTexture(&spec);
  // Named, the back end's texture joins the renderer's texture container.
  if (m_texture) m_texture->setName(m_name.c_str());
}

CombinedTexture::~CombinedTexture() = default;

// Whole cells only: 1024 / 128 gives 8 a row and 64 in all. The 0 for missing sizes also protects
// enterTexture, which compares its index with this before it divides by the cell size.
int32_t CombinedTexture::capacity() const {
  if (m_cellSize <= 0 || m_atlasSize < m_cellSize) return 0;
  const int32_t perRow = m_atlasSize / m_cellSize;
  return perRow * perRow;
}

const crvQuat* CombinedTexture::findTexture(const char16_t* sourceName) const {
  if (sourceName == nullptr) return nullptr;
  const std::u16string_view wanted(sourceName);
  for (const r_EnteredTex& entry : m_entries) {
    if (entry.name == wanted) return &entry.cell;
  }
  return nullptr;
}

const crvQuat* CombinedTexture::enterTexture(const char16_t* sourceName) {
  if (sourceName == nullptr || *sourceName == u'\0') return nullptr;
  // A texture entered twice keeps its one cell.
  if (const crvQuat* known = findTexture(sourceName)) return known;
  const int32_t index = static_cast<int32_t>(m_entries.size());
  if (index >= capacity()) {
    crvLogOutput(u"!!! NO ROOM FOR Combined Texture !!!");
    return nullptr;
  }
  const int32_t perRow = m_atlasSize / m_cellSize;
  // Index 9 with 8 cells a row is column 1, row 1: left and top are 128, right and bottom 256,
  // kept as 129/1024 and 255/1024.
  const int32_t left = (index % perRow) * m_cellSize;
  const int32_t top = (index / perRow) * m_cellSize;
  const crvRect cell{left, top, left + m_cellSize, top + m_cellSize};
  const float atlas = static_cast<float>(m_atlasSize);
  r_EnteredTex entry;
  entry.name = sourceName;
  entry.cell = crvQuat{static_cast<float>(cell.left + 1) / atlas, static_cast<float>(cell.top + 1) / atlas,
                       static_cast<float>(cell.right - 1) / atlas, static_cast<float>(cell.bottom - 1) / atlas};
  m_entries.push_back(std::move(entry));
  // The cell is the texture's whatever its pixels: without them it only stays blank.
  Renderer* renderer = Renderer::instance();
  // The entry is already stored, so a failed draw is not tried again: the next call with this name
  // returns early with the known cell.
  if (m_texture && renderer != nullptr && !renderer->copyRect(m_texture.get(), sourceName, &cell, nullptr)) {
    crvLogOutputF(u"CombinedTexture::enterTexture: the pixels of %s could not be drawn into its cell", sourceName);
  }
  return &m_entries.back().cell;
}

}  // namespace crv
