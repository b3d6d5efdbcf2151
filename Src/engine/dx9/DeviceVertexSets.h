#pragma once
// crv::DeviceVertexSets: the device buffers of a vertices resource, the same for both graphics
// interfaces (only the buffer type, and the device calls that fill a buffer and give it back,
// differ): one list per stream with one slot per set, in Stream order. Adding a set adds its
// empty slot; the lists are fitted to the sets again before an upload, since the base may copy or
// assign sets whole.
// Rules: main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Renderer/Vertices.h"

namespace crv {

template <class Buffer>
class DeviceVertexSets : public Vertices {
  using Base = Vertices;

 public:
  // Each new set gets its empty slot first.
  int32_t addPositionsSet() override { return withSlot(Stream::Positions, [&] { return Base::addPositionsSet(); }); }
  int32_t addNormalsSet() override { return withSlot(Stream::Normals, [&] { return Base::addNormalsSet(); }); }
  int32_t addUVsSet() override { return withSlot(Stream::UVs, [&] { return Base::addUVsSet(); }); }
  int32_t addColorsSet() override { return withSlot(Stream::Colors, [&] { return Base::addColorsSet(); }); }
  int32_t addBoneNumbersSet() override {
    return withSlot(Stream::BoneNumbers, [&] { return Base::addBoneNumbersSet(); });
  }
  int32_t addTrianglesSet() override { return withSlot(Stream::Triangles, [&] { return Base::addTrianglesSet(); }); }

  // Set `set` of a stream's buffer, shared (for the device's bindings); null when it has none.
  std::shared_ptr<Buffer> sharedDeviceBuffer(Stream stream, size_t set) const {
    const Buffers& list = m_buffers[static_cast<size_t>(stream)];
    return set < list.size() ? list[set] : nullptr;
  }
  // The length of a stream's list.
  size_t deviceBufferCount(Stream stream) const { return m_buffers[static_cast<size_t>(stream)].size(); }

 protected:
  using Buffers = std::vector<std::shared_ptr<Buffer>>;

  // The vertex streams, and the order uploads and give-backs take: the vertex streams, then the
  // triangles.
  static constexpr Stream kVertexStreams[] = {Stream::Positions, Stream::Colors, Stream::Normals, Stream::UVs,
                                              Stream::BoneNumbers};
  static constexpr Stream kUploadOrder[] = {Stream::Positions, Stream::Colors,      Stream::Normals,
                                            Stream::UVs,       Stream::BoneNumbers, Stream::Triangles};

  Buffers& buffersOf(Stream stream) { return m_buffers[static_cast<size_t>(stream)]; }

  // The base's set adder (named in a lambda: a pointer to the virtual one would come back here)
  // after the set's slot.
  template <class AddSet>
  int32_t withSlot(Stream stream, AddSet&& addSet) {
    buffersOf(stream).emplace_back();
    return addSet();
  }

  // Each list takes its stream's number of sets, in upload order; every surplus buffer held goes
  // to `release(stream, buffer)` rather than being lost to the store.
  template <class Release>
  void fitBufferLists(Release&& release) {
    for (Stream stream : kUploadOrder) {
      Buffers& list = buffersOf(stream);
      const size_t sets = setsOf(stream);
      while (list.size() > sets) {
        if (list.back() != nullptr) release(stream, std::move(list.back()));
        list.pop_back();
      }
      list.resize(sets);
    }
  }

  // Every set of the stream dirty: a resize clears the marks of sets that held data, which have
  // no buffer then and must be uploaded whole again.
  void markEverySetDirty(Stream stream) {
    for (size_t set = 0; set < setsOf(stream); ++set) setSetDirty(stream, set, true);
  }

  // The bytes of every buffer held, `length(buffer)` each; INT32_MAX at the most.
  template <class Length>
  int32_t heldBufferBytes(Length&& length) const {
    int64_t bytes = 0;
    for (const Buffers& list : m_buffers) {
      for (const auto& buffer : list) bytes += buffer != nullptr ? static_cast<int64_t>(length(*buffer)) : 0;
    }
    return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
  }

  // positions, normals, UVs, bone numbers, colours, indices: in Stream order.
  std::array<Buffers, kStreamCount> m_buffers;
};

}  // namespace crv
