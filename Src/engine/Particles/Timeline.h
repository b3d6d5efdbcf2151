#pragma once
// Keyed timelines: values that change over an element's life, looked up at the normalised age
// (0 to 1). Keys are ascending in time; between two keys the value is interpolated linearly,
// below the first key it follows the first segment, past the last key it is the last value.
// Two keys with the same time give the later value (no division by their zero span).
// Rules: main thread; a timeline owns its arrays.
#include <cstdint>
#include <memory>

namespace crv {

struct tRGBA {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

template <class T>
class timeline {
 public:
  // Keys a timeline may hold (the effect files' bound).
  static constexpr uint32_t kMaxKeys = 2048;

  timeline() = default;
  virtual ~timeline() { Destroy(); }
  timeline(const timeline&) = delete;
  timeline& operator=(const timeline&) = delete;

  // Replaces the keys; false (and empty) for more than kMaxKeys or missing arrays with a count.
  bool SetKeys(uint32_t count, const float* times, const T* values) {
    Destroy();
    if (count == 0) return true;
    if (count > kMaxKeys || times == nullptr || values == nullptr) return false;
    m_times = std::make_unique<float[]>(count);
    m_values = std::make_unique<T[]>(count);
    for (uint32_t i = 0; i < count; ++i) {
      m_times[i] = times[i];
      m_values[i] = values[i];
    }
    m_count = count;
    return true;
  }
  // Frees both arrays; the count becomes 0.
  void Destroy() {
    m_times.reset();
    m_values.reset();
    m_count = 0;
  }

  uint32_t Count() const { return m_count; }
  const float* Times() const { return m_times.get(); }
  const T* Values() const { return m_values.get(); }

  // The value at t, or null for an empty timeline. The result lives in the timeline until the
  // next lookup.
  const T* Lookup(float t) {
    if (m_count == 0 || m_times == nullptr) return nullptr;
    for (uint32_t i = 1; i < m_count; ++i) {
      if (t <= m_times[i]) return Interpolate(t, i);
    }
    return &m_values[m_count - 1];
  }

 protected:
  // Between keys i - 1 and i; stores the result and returns its address.
  virtual const T* Interpolate(float t, uint32_t i) = 0;

  uint32_t m_count = 0;
  std::unique_ptr<float[]> m_times;
  std::unique_ptr<T[]> m_values;
  uint32_t m_reserved = 0;
  T m_result{};
};

class tFloatTimeLine final : public timeline<float> {
 protected:
  const float* Interpolate(float t, uint32_t i) override;
};

class tColorTimeLine final : public timeline<tRGBA> {
 protected:
  const tRGBA* Interpolate(float t, uint32_t i) override;
};

}  // namespace crv
