/*
 * Stands in for a renderer by appending one Record per call to m_records, in call order, which
 * CountOf then tallies by kind. Only Clear changes pixels, through FillRect; Draw and Present
 * leave the surfaces as they are. A record's target is a plain pointer, so read it only while that
 * surface lives.
 */
#include "platform/D3D9/RecordingExecutor.h"

#include <algorithm>
#include <cstring>

#include "platform/D3D9/D3D9Resources.h"

namespace platform::d3d9 {
namespace {

// Writes four bytes per pixel, so the caller must have checked for a 32-bit format. The rectangle
// is clipped to the surface, and one lying wholly outside fills nothing.
void FillRect(Surface& surface, const Rect& rect, Color color) {
  const SurfaceDesc desc = surface.GetDesc();
  auto& bytes = surface.MutableBytes();
  if (bytes.empty()) return;
  const int32_t left = std::max(rect.left, 0);
  const int32_t top = std::max(rect.top, 0);
  const int32_t right = std::min(rect.right, static_cast<int32_t>(desc.width));
  const int32_t bottom = std::min(rect.bottom, static_cast<int32_t>(desc.height));
  for (int32_t y = top; y < bottom; ++y) {
    uint8_t* row = bytes.data() + static_cast<size_t>(y) * surface.Pitch();
    for (int32_t x = left; x < right; ++x) std::memcpy(row + static_cast<size_t>(x) * 4, &color, 4);
  }
}

}  // namespace

void RecordingExecutor::Clear(const DeviceCore&, const ClearCall& call) {
  if ((call.flags & ClearFlags::Target) != 0 && call.target) {
    const SurfaceDesc desc = call.target->GetDesc();
    const bool bgra = desc.format == Format::A8R8G8B8 || desc.format == Format::X8R8G8B8;
    const bool rgba = desc.format == Format::A8B8G8R8 || desc.format == Format::X8B8G8R8;
    if (bgra || rgba) {
      // The call's colour is A8R8G8B8; the R8G8B8A8 formats keep red in the first byte.
      Color color = desc.format == Format::X8R8G8B8 || desc.format == Format::X8B8G8R8 ? (call.color | 0xFF000000u) : call.color;
      // Swaps red and blue and leaves alpha and green: 0xFF112233 becomes 0xFF332211.
      if (rgba) color = (color & 0xFF00FF00u) | ((color >> 16) & 0xFFu) | ((color & 0xFFu) << 16);
      if (call.rects.empty()) {
        FillRect(*call.target, Rect{0, 0, static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)}, color);
      }
      for (const Rect& rect : call.rects) FillRect(*call.target, rect, color);
    }
  }
  // The call is recorded even when nothing was filled, as with a clear without the target flag or
  // one on another format.
  Record record;
  record.kind = Record::Kind::Clear;
  record.clear = call;
  record.target = call.target;
  m_records.push_back(std::move(record));
}

void RecordingExecutor::Draw(const DeviceCore&, const DrawCall& call) {
  Record record;
  record.kind = Record::Kind::Draw;
  record.draw = call;
  record.target = call.target;
  m_records.push_back(std::move(record));
}

void RecordingExecutor::Present(const DeviceCore&, const Surface& backBuffer) {
  Record record;
  record.kind = Record::Kind::Present;
  record.target = &backBuffer;
  m_records.push_back(std::move(record));
}

size_t RecordingExecutor::CountOf(Record::Kind kind) const {
  return static_cast<size_t>(
      std::count_if(m_records.begin(), m_records.end(), [kind](const Record& r) { return r.kind == kind; }));
}

}  // namespace platform::d3d9
