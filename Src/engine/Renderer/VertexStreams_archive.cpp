// The saved form of a vertices resource's streams: the quantities and used counts, then each
// stream's sets as a vector of vdata_flag records (an int32 element count, then a buffer of that
// many elements). A load checks every count before it keeps anything: a set whose two counts
// disagree or that does not hold its stream's quantity would let later writes run past its end.
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Renderer/VertexStreams.h"

namespace crv {
namespace {

constexpr const char* kStreamsMethod = "Vertices::serialize";

// One set's stored form. `Wire` is the element as the file holds it; it has the layout of the
// set's element (the triangle corners are a crvVec3US, the bone numbers unsigned).
template <class Wire, class T>
void archiveSet(kv::Archive& ar, VertexStreams::StreamSet<T>& set, const char* typeName) {
  static_assert(sizeof(Wire) == sizeof(T) && std::is_trivially_copyable_v<T> && std::is_trivially_copyable_v<Wire>);
  kv::Detail::ValueNode(ar, &set, typeName, [&] {
    int32_t count = static_cast<int32_t>(set.data.size());
    archive::value(ar, count);
    std::unique_ptr<Wire[]> elements;
    uint32_t stored = 0;
    if (ar.IsSaving() && !set.data.empty()) {
      stored = static_cast<uint32_t>(set.data.size());
      elements = std::make_unique<Wire[]>(stored);
      std::memcpy(static_cast<void*>(elements.get()), set.data.data(), stored * sizeof(T));
    }
    archive::buffer(ar, elements, stored);
    if (!ar.IsLoading() || ar.Failed()) return;
    if (count < 0 || static_cast<uint32_t>(count) != stored) {
      ar.MarkFailed(kStreamsMethod, "a vertex set's count differs from its buffer's");
      return;
    }
    set.data.resize(stored);
    if (stored != 0) std::memcpy(static_cast<void*>(set.data.data()), elements.get(), stored * sizeof(T));
    // Everything read must reach the device again.
    set.dirty = true;
  });
}

// A stream's sets: each must hold the stream's quantity.
template <class Wire, class T>
void archiveSets(kv::Archive& ar, std::vector<VertexStreams::StreamSet<T>>& sets, int32_t quantity,
                 const char* vectorName, const char* setName) {
  archive::boundedSequence(ar, sets, vectorName, kv::Chunk::TypeValueClass, [&](VertexStreams::StreamSet<T>& set) {
    archiveSet<Wire>(ar, set, setName);
    if (ar.IsLoading() && !ar.Failed() && set.data.size() != static_cast<size_t>(quantity)) {
      ar.MarkFailed(kStreamsMethod, "a vertex set does not hold its quantity");
    }
  });
  if (ar.IsLoading() && ar.Failed()) sets.clear();
}

}  // namespace

void VertexStreams::serializeStreams(kv::Archive& ar) {
  archive::value(ar, m_verticesQuantity);
  archive::value(ar, m_trianglesQuantity);
  archive::value(ar, m_usedVertices);
  archive::value(ar, m_usedTriangles);
  if (ar.IsLoading() && !ar.Failed()) {
    const auto bad = [](int32_t quantity) { return quantity < 0 || quantity > kMaxSetElements; };
    if (bad(m_verticesQuantity) || bad(m_trianglesQuantity) || m_usedVertices < 0 ||
        m_usedVertices > m_verticesQuantity || m_usedTriangles < 0 || m_usedTriangles > kMaxSetElements) {
      ar.MarkFailed(kStreamsMethod, "vertex or triangle counts out of range");
    }
  }
  archiveSets<crvVec3>(ar, m_positionSets, m_verticesQuantity, "class std::vector<struct crv::vdata_flag<class crv::crvVec3> >",
                       "struct crv::vdata_flag<class crv::crvVec3>");
  archiveSets<crvVec3>(ar, m_normalSets, m_verticesQuantity, "class std::vector<struct crv::vdata_flag<class crv::crvVec3> >",
                       "struct crv::vdata_flag<class crv::crvVec3>");
  archiveSets<crvVec2>(ar, m_uvSets, m_verticesQuantity, "class std::vector<struct crv::vdata_flag<class crv::crvVec2> >",
                       "struct crv::vdata_flag<class crv::crvVec2>");
  archiveSets<uint32_t>(ar, m_boneNumberSets, m_verticesQuantity,
                        "class std::vector<struct crv::vdata_flag<unsigned int> >", "struct crv::vdata_flag<unsigned int>");
  archiveSets<crvVec3US>(ar, m_triangleSets, m_trianglesQuantity,
                         "class std::vector<struct crv::vdata_flag<class crv::crvVec3US> >",
                         "struct crv::vdata_flag<class crv::crvVec3US>");
  archiveSets<uint32_t>(ar, m_colorSets, m_verticesQuantity, "class std::vector<struct crv::vdata_flag<unsigned int> >",
                        "struct crv::vdata_flag<unsigned int>");
  if (!ar.IsLoading()) return;
  // A set drawn without triangles (a plain triangle list, as billboards are) counts more triangles
  // than it indexes; with triangles, no more may be drawn than they hold.
  if (!ar.Failed() && !m_triangleSets.empty() && m_usedTriangles > m_trianglesQuantity) {
    ar.MarkFailed(kStreamsMethod, "more triangles used than the set holds");
  }
  if (ar.Failed()) {
    // Nothing half-read stays: an empty resource draws nothing.
    m_verticesQuantity = m_trianglesQuantity = m_usedVertices = m_usedTriangles = 0;
    m_positionSets.clear();
    m_normalSets.clear();
    m_uvSets.clear();
    m_boneNumberSets.clear();
    m_triangleSets.clear();
    m_colorSets.clear();
  }
  m_changed = true;
  computeFormat();
}

}  // namespace crv
