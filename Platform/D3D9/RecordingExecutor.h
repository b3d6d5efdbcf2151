#pragma once
// The headless executor: it records every call (type, counts, streams, target) and clears target
// surfaces of the 32-bit colour formats (both byte orders) in memory, so tests can read a cleared back buffer.
// Occlusion queries answer the pixel count a test set.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/D3D9/D3D9Executor.h"

namespace platform::d3d9 {

class RecordingExecutor final : public DrawExecutor {
 public:
  struct Record {
    enum class Kind : uint8_t { Clear, Draw, Present } kind = Kind::Clear;
    ClearCall clear;  // Kind::Clear
    DrawCall draw;    // Kind::Draw
    const Surface* target = nullptr;
  };

  void Clear(const DeviceCore& device, const ClearCall& call) override;
  void Draw(const DeviceCore& device, const DrawCall& call) override;
  void Present(const DeviceCore& device, const Surface& backBuffer) override;
  uint32_t OcclusionPixels(const DeviceCore&) override { return m_occlusionPixels; }

  void SetOcclusionPixels(uint32_t pixels) { m_occlusionPixels = pixels; }
  const std::vector<Record>& Records() const { return m_records; }
  void ClearRecords() { m_records.clear(); }
  size_t CountOf(Record::Kind kind) const;

 private:
  std::vector<Record> m_records;
  uint32_t m_occlusionPixels = 0;
};

}  // namespace platform::d3d9
