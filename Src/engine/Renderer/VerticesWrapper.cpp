#include "engine/Renderer/VerticesWrapper.h"

#include "engine/Core/LogOutput.h"
#include "engine/Core/crvMain.h"
#include "engine/Renderer/Renderer.h"
#include "zorez/Text/CodePage.h"

namespace crv {

void VerticesWrapper::addVerticesState(const char* name) {
  if (name == nullptr) return;
  const std::string text(name);
  if (text.size() < 5 || text.size() > kMaxStateName || m_states.size() >= kMaxStates) {
    crvLogOutputF(u"state <%S> was NOT ADDED(strange name!?)", text.substr(0, kMaxStateName).c_str());
    return;
  }
  m_states.push_back(text);
}

Vertices* VerticesWrapper::getClothedVertices() {
  m_joinedName.clear();
  for (const std::string& state : m_states) m_joinedName += state;
  if (m_states.empty() || m_joinedName.size() <= 4 || crvMain::pRenderer == nullptr) return nullptr;
  return crvMain::pRenderer->getVertices(kv::NarrowToWide(m_joinedName.c_str()).c_str());
}

bool AddClothCombinations(Vertices& vertices, const std::vector<uint32_t>& stateTriangles) {
  const size_t n = stateTriangles.size();
  std::vector<uint64_t> prefix(n);  // S(k): the triangles of states 0 to k
  uint64_t total = 0;
  for (size_t k = 0; k < n; ++k) prefix[k] = (total += stateTriangles[k]);
  if (n == 0 || total != vertices.usedTriangles()) return false;
  // The combinations' triangles, counted before anything is written.
  uint64_t grown = total;
  for (size_t i = 1; i + 1 < n; ++i) {
    for (size_t k = i; k + 1 < n; ++k) grown += prefix[i - 1] + (prefix[n - 1] - prefix[k]);
  }
  if (grown * 3 > static_cast<uint64_t>(Vertices::kMaxIndices)) return false;

  std::vector<rClothParams> records;
  for (size_t k = 0; k < n; ++k) {
    rClothParams record;
    record.second = static_cast<uint32_t>(prefix[k]);
    records.push_back(record);
  }
  std::vector<uint16_t>& indices = vertices.indices;
  for (size_t i = 1; i + 1 < n; ++i) {
    for (size_t k = i; k + 1 < n; ++k) {
      const size_t used = indices.size() / 3;
      const size_t base = static_cast<size_t>(prefix[i - 1]);
      const size_t laterFirst = static_cast<size_t>(prefix[k]);
      const size_t laterEnd = static_cast<size_t>(prefix[n - 1]);
      indices.insert(indices.end(), indices.begin(), indices.begin() + 3 * base);
      indices.insert(indices.end(), indices.begin() + 3 * laterFirst, indices.begin() + 3 * laterEnd);
      rClothParams record;
      record.first = static_cast<uint32_t>(used);
      record.second = static_cast<uint32_t>(base + (laterEnd - laterFirst));
      records.push_back(record);
    }
  }
  for (rClothParams& record : records) {
    record.first *= 3;
    vertices.clothParams().push_back(record);
  }
  return true;
}

}  // namespace crv
