// crv::GrassLayer's archive form.
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/LogOutput.h"
#include "engine/Vegetation/GrassLayer.h"

namespace crv {
namespace {

// The planes a tuft may have: the tuft buffer is sized from them.
constexpr int32_t kMaxPlanes = 64;

}  // namespace

void GrassLayer::serialize(kv::Archive& ar) {
  const bool loading = ar.IsLoading();
  archive::value(ar, m_halfWidth);
  archive::value(ar, m_height);
  archive::value(ar, m_step);
  ar.Unnamed(m_textureName);
  if (!loading || ar.NodeVersion() >= 2) ar.Unnamed(m_densityMapName);

  // The grid: its bit count, then the bits 32 to a word from the lowest.
  uint32_t bits = loading ? 0 : static_cast<uint32_t>(gridPoints());
  archive::value(ar, bits);
  const uint32_t words = (bits + 31) / 32;
  if (!loading) {
    for (uint32_t w = 0; w < words; ++w) {
      uint32_t word = static_cast<uint32_t>(m_grid[w / 2] >> (32 * (w % 2)));
      archive::value(ar, word);
    }
  } else if (!ar.Failed() && (words == 0 || ar.CheckCount(words, 4, "grass grid words"))) {
    // Read and passed over: the initialisation below builds the grid from the density map.
    for (uint32_t w = 0; w < words && !ar.Failed(); ++w) {
      uint32_t word = 0;
      archive::value(ar, word);
    }
  }
  int32_t columns = m_columns;
  int32_t rows = m_rows;
  archive::value(ar, columns);
  archive::value(ar, rows);
  archive::value(ar, m_planes);
  if (!loading || ar.Failed()) return;
  if (m_planes < 1 || m_planes > kMaxPlanes) {
    ar.MarkFailed("crv::GrassLayer::serialize", "the plane count is outside 1..64");
    m_planes = 3;
    return;
  }
  // The grid keeps the columns and rows its own build gives (a differing grid's stored size would
  // index past it).
  setStep(m_step);
  if (!Initialize()) crvLogOutput(u"Can't initialize grass after serialization");
}

}  // namespace crv
