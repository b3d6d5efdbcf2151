/*
 * Collects the mesh names of a clothed model's states and turns them into one shared vertices
 * resource. The joined state names are the key: the lookup builds the key and asks the renderer
 * for that resource, and only on a miss are the states loaded, appended in order and registered
 * under the same key. The lookup must therefore run before the build, which returns null without a
 * key. The finished mesh carries cloth records, index ranges that let a run of middle states be
 * left out without rebuilding it.
 */
#include "engine/Renderer/VerticesWrapper.h"

#include <algorithm>
#include <new>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/Pointer.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Renderer/Vertices.h"
#include "zorez/Text/CodePage.h"

namespace crv {

// A null name is ignored silently; a name under five characters, one that is too long or a full
// list is logged and dropped. Duplicates are kept, and the order of calls decides both the key and
// the order of the triangles.
void VerticesWrapper::addVerticesState(const char* name) {
  if (name == nullptr) return;
  const std::string text(name);
  if (text.size() < 5 || text.size() > kMaxStateName || m_states.size() >= kMaxStates) {
    crvLogOutputF(u"state <%S> was NOT ADDED(strange name!?)", text.substr(0, kMaxStateName).c_str());
    return;
  }
  m_states.push_back(text);
}

Vertices* VerticesWrapper::findCombinedVertices() {
  // Cleared first, so that an early return cannot leave the key of a previous set of states for
  // buildCombinedVertices.
  m_combinedName.reset();
  if (m_states.empty()) return nullptr;
  try {
    size_t total = 0;
    for (const std::string& state : m_states) total += state.size();
    std::string combined;
    combined.reserve(total);
    for (const std::string& state : m_states) combined += state;
    m_combinedName = std::move(combined);
  } catch (const std::bad_alloc&) {
    crvLogOutput(u"isNewToCreate ABORT (new char ERROR)");
    return nullptr;
  }
  if (Renderer::pRenderer == nullptr) return nullptr;
  return Renderer::pRenderer->getVertices(kv::NarrowToWide(m_combinedName->c_str()).c_str());
}

Vertices* VerticesWrapper::buildCombinedVertices() {
  Renderer* renderer = Renderer::pRenderer;
  if (!m_combinedName || renderer == nullptr) return nullptr;
  std::vector<Pointer<Vertices>> parts;
  std::vector<uint32_t> stateTriangles;
  for (const std::string& state : m_states) {
    Pointer<Vertices> part = renderer->getVertices(kv::NarrowToWide(state.c_str()).c_str());
    if (!part) {
      part = NewVertices();
      if (part && !part->loadFromFileA(state.c_str())) part = nullptr;
    }
    // A state neither found nor loaded adds no part and no count, which keeps the two lists
    // parallel.
    if (!part) continue;
    stateTriangles.push_back(static_cast<uint32_t>(std::max(part->getUsedTriangles(), 0)));
    parts.push_back(part);
  }
  if (parts.empty()) {
    crvLogOutput(u"No Vertices loaded, may be wrong file names.");
    return nullptr;
  }
  Pointer<Vertices> combined = NewVertices();
  if (combined) {
    // The first part is copied, not appended, because append refuses a different format; the copy
    // also leaves the part itself unchanged.
    parts.front()->copyTo(combined.get());
    for (size_t i = 1; i < parts.size(); ++i) combined->append(parts[i].get());
    // A state that did not append (another format, too many vertices) breaks the counts.
    if (!AddClothCombinations(*combined, stateTriangles)) combined = nullptr;
  }
  if (!combined) {
    crvLogOutput(u"OUT Vertices were NOT Created.");
    return nullptr;
  }
  combined->setName(kv::NarrowToWide(m_combinedName->c_str()).c_str());
  renderer->addVerticesToContainer(combined.get());
  return combined.get();
}

Vertices* VerticesWrapper::getClothedVertices() {
  // The renderer's container keeps what is found or built; this call's hold ends with it.
  Pointer<Vertices> held = findCombinedVertices();
  if (!held) held = buildCombinedVertices();
  return held.get();
}

bool AddClothCombinations(Vertices& vertices, const std::vector<uint32_t>& stateTriangles) {
  const size_t n = stateTriangles.size();
  std::vector<uint64_t> prefix(n);  // S(k): the triangles of states 0 to k
  uint64_t total = 0;
  for (size_t k = 0; k < n; ++k) prefix[k] = (total += stateTriangles[k]);
  const int32_t used = vertices.getUsedTriangles();
  // A refused append leaves the used count short: states of 10 and 20 triangles give a total of 30
  // against 10 used, and nothing is written.
  if (n == 0 || used < 0 || total != static_cast<uint64_t>(used) ||
      static_cast<int64_t>(used) > vertices.GetTrianglesQuantity()) {
    return false;
  }
  // The combinations' triangles, counted before anything is written.
  uint64_t grown = total;
  // Each pair i, k leaves out states i to k, never the first or last one. Counts 10, 20, 30 give
  // prefixes 10, 30, 60 and one pair (1, 1): 10 + (60 - 30) = 40, so grown is 100. With fewer than
  // three states there are no pairs.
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
  // Every index set grows once to hold all combinations (the states' triangles kept), then each
  // combination is copied behind the last: the base states 0 to i-1, then the states after k.
  if (grown > total) {
    vertices.setTrianglesQuantity(static_cast<int32_t>(grown), true);
    const size_t sets = vertices.triangleSets();
    for (size_t set = 0; set < sets; ++set) {
      crvTriangle16* triangles = vertices.editTriangle(static_cast<int32_t>(set));
      if (triangles == nullptr) return false;
      size_t end = static_cast<size_t>(total);
      for (size_t i = 1; i + 1 < n; ++i) {
        for (size_t k = i; k + 1 < n; ++k) {
          const size_t base = static_cast<size_t>(prefix[i - 1]);
          const size_t laterFirst = static_cast<size_t>(prefix[k]);
          const size_t laterEnd = static_cast<size_t>(prefix[n - 1]);
          // The ranges are the same in every index set, so they are recorded once.
          if (set == 0) {
            rClothParams record;
            record.first = static_cast<uint32_t>(end);
            record.second = static_cast<uint32_t>(base + (laterEnd - laterFirst));
            records.push_back(record);
          }
          // Sources lie below total and end starts there, so the copies never overlap.
          std::copy(triangles, triangles + base, triangles + end);
          end += base;
          std::copy(triangles + laterFirst, triangles + laterEnd, triangles + end);
          end += laterEnd - laterFirst;
        }
      }
    }
    vertices.setUsedTriangles(static_cast<int32_t>(grown));
  }
  for (rClothParams& record : records) {
    // Turns the first triangle into a first index (60 becomes 180); second stays a triangle count.
    record.first *= 3;
    vertices.clothParams().push_back(record);
  }
  return true;
}

}  // namespace crv
