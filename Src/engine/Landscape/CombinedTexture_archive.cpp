// The saved form of crv::CombinedTexture and its entries. The sizes decide where the next texture
// is drawn into the atlas, so a load refuses any that would put a cell outside it.
#include <cstdint>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Renderer/Texture.h"
#include "engine/Landscape/CombinedTexture.h"

namespace crv {

void CombinedTexture::r_EnteredTex::serialize(kv::Archive& ar) {
  archive::wideText(ar, name);
  archive::embedded(ar, cell);
}

void CombinedTexture::serialize(kv::Archive& ar) {
  archive::pointer(ar, m_texture);
  archive::value(ar, m_atlasSize);
  archive::value(ar, m_cellSize);
  archive::wideText(ar, m_name);
  archive::embedded(ar, m_entries);
  if (!ar.IsLoading() || ar.Failed()) return;
  const char* fault = nullptr;
  if (m_atlasSize < 1 || m_atlasSize > kMaxAtlasSize) {
    fault = "an atlas size out of range";
  } else if (m_cellSize < 1 || m_cellSize > m_atlasSize) {
    fault = "a cell size of 0 or larger than the atlas";
  } else if (m_entries.size() > static_cast<size_t>(capacity())) {
    fault = "more entries than the atlas has cells";
  }
  if (fault == nullptr) return;
  ar.MarkFailed("CombinedTexture::serialize", fault);
  // What stays never places a cell outside the atlas.
  m_entries.clear();
  m_atlasSize = 0;
  m_cellSize = 0;
}

}  // namespace crv
