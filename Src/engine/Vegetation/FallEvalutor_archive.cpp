/*
 * Saves and loads a fall through one Serialize, so both directions keep the same item order; the
 * raw float blocks carry no name and depend on it. A load is checked as a whole once everything
 * has been read, and a bad value marks the archive as failed.
 */
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/Vegetation/FallEvalutor.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Archive/ArchiveItems.h"

namespace {

// A fall has six keyframes; a stored list may hold no more than a few beyond that.
constexpr size_t kMaxKeyframes = 64;

// n floats as raw little-endian bytes.
void RawFloats(kv::Archive& ar, float* values, uint32_t n, const char* what) {
  if (ar.Failed()) return;
  // Room for 16 floats; the larger of the two calls passes 9.
  uint8_t bytes[64];
  const uint32_t length = n * 4;
  if (ar.IsSaving()) {
    for (uint32_t i = 0; i < n; ++i) {
      // Shifting the bits out makes the stored order independent of the host: 1.0f, bits
      // 0x3F800000, becomes 00 00 80 3F.
      const uint32_t bits = std::bit_cast<uint32_t>(values[i]);
      for (uint32_t b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(bits >> (8 * b));
    }
    ar.WriteBinary(bytes, length);
    return;
  }
  // The call without a buffer has to report exactly the expected length before `bytes` is filled;
  // on a mismatch `values` stays unchanged.
  if (ar.ReadBinary(nullptr, 0) != length || ar.ReadBinary(bytes, length) != length) {
    ar.MarkFailed("FallEvalutor::Serialize", what);
    return;
  }
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t bits = 0;
    for (uint32_t b = 0; b < 4; ++b) bits |= static_cast<uint32_t>(bytes[i * 4 + b]) << (8 * b);
    values[i] = std::bit_cast<float>(bits);
  }
}

}  // namespace

void FallEvalutor::EvalutorValue::Serialize(kv::Archive& ar) { ar.Member("fValue", fValue).Member("fTime", fTime); }

void FallEvalutor::Serialize(kv::Archive& ar) {
  ar.Member("m_vValues", m_vValues);
  RawFloats(ar, m_baseRotation, 9, "base rotation shorter than 36 bytes");
  RawFloats(ar, m_axis, 3, "axis shorter than 12 bytes");
  ar.Member("m_fStartTime", m_fStartTime)
      .Member("m_fInvDarkenTime", m_fInvDarkenTime)
      .Member("m_fMinBrightness", m_fMinBrightness);
  if (!ar.IsLoading() || ar.Failed()) return;
  // Evaluation divides by keyframe gaps and scans the list every frame: refuse what no fall makes.
  bool sound = m_vValues.size() <= kMaxKeyframes;
  // The strict comparison also refuses equal times, which would make a gap of zero in Angle: times
  // 0, 0.15, 0.15 fail at the third. An empty list passes, and Angle answers it with 0 and false.
  for (size_t i = 0; sound && i < m_vValues.size(); ++i) {
    sound = std::isfinite(m_vValues[i].fValue) && std::isfinite(m_vValues[i].fTime) &&
            (i == 0 || m_vValues[i].fTime > m_vValues[i - 1].fTime);
  }
  // One value that isn't finite here would spread through the matrix product into the tree's
  // rotation.
  for (float v : m_baseRotation) sound = sound && std::isfinite(v);
  for (float v : m_axis) sound = sound && std::isfinite(v);
  sound = sound && std::isfinite(m_fStartTime) && std::isfinite(m_fInvDarkenTime) && std::isfinite(m_fMinBrightness);
  if (!sound) ar.MarkFailed("FallEvalutor::Serialize", "keyframes out of order, too many or not finite");
}
