/*
 * Writes terrain heights into a caller's block of float or half-float texels. FillTerrainHeights
 * lays a grid over the extended map's extent, asks heightAt for each point and stores the answer
 * through HeightTexels, which converts to and from half where needed. A texture coarser than the
 * height data in both directions keeps maxima; otherwise one height is taken per texel.
 * FillTerrainHeightsFromEngine supplies the current engine as the height source.
 */
#include "engine/dx9/TerrainHeightTexels.h"

#include <algorithm>
#include <cstring>

#include "engine/Landscape/HeightMap.h"
#include "engine/Main/crvMain.h"

namespace crv {

// Rebuilds the float's bits in the half layout: the exponent bias goes from 127 to 15 and the
// mantissa from 23 bits to 10, rounded to nearest with ties to even. 1.0 has exponent 127, which
// becomes 15 and gives 0x3C00.
uint16_t ToHalf(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const uint32_t sign = (bits >> 16) & 0x8000u;
  const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFFu) - 127 + 15;
  uint32_t mantissa = bits & 0x7FFFFFu;
  // The extra bit keeps a NaN from turning into infinity when its low mantissa bits are dropped.
  if (((bits >> 23) & 0xFFu) == 0xFFu) return static_cast<uint16_t>(sign | 0x7C00u | (mantissa != 0 ? 0x200u : 0u));
  if (exponent >= 31) return static_cast<uint16_t>(sign | 0x7C00u);
  if (exponent <= 0) {
    if (exponent < -10) return static_cast<uint16_t>(sign);
    // A subnormal half has no implied leading one, so it is made explicit before the shift: 2^-24
    // has exponent -9, shifts by 23 and gives 1.
    mantissa |= 0x800000u;
    const uint32_t shift = static_cast<uint32_t>(14 - exponent);
    uint32_t half = mantissa >> shift;
    const uint32_t rest = mantissa & ((1u << shift) - 1u);
    const uint32_t halfway = 1u << (shift - 1u);
    if (rest > halfway || (rest == halfway && (half & 1u) != 0)) ++half;
    return static_cast<uint16_t>(sign | half);
  }
  uint32_t half = static_cast<uint32_t>(exponent) << 10 | mantissa >> 13;
  const uint32_t rest = mantissa & 0x1FFFu;
  // The carry runs from mantissa into exponent: 65520 starts as 0x7BFF, is an odd tie and becomes
  // 0x7C00.
  if (rest > 0x1000u || (rest == 0x1000u && (half & 1u) != 0)) ++half;  // may carry into infinity
  return static_cast<uint16_t>(sign | half);
}

float HalfToFloat(uint16_t half) {
  const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
  const uint32_t exponent = (half >> 10) & 0x1Fu;
  uint32_t mantissa = half & 0x3FFu;
  uint32_t bits = 0;
  if (exponent == 0) {
    if (mantissa == 0) {
      bits = sign;
    } else {
      // Normalises the subnormal, which a float holds as a normal number: mantissa 1 shifts ten
      // times, e ends at 9 and the exponent is 103, so 2^-24.
      int32_t e = -1;
      do {
        ++e;
        mantissa <<= 1;
      } while ((mantissa & 0x400u) == 0);
      bits = sign | static_cast<uint32_t>(127 - 15 - e) << 23 | (mantissa & 0x3FFu) << 13;
    }
  } else if (exponent == 31) {
    bits = sign | 0x7F800000u | mantissa << 13;
  } else {
    bits = sign | (exponent + 127 - 15) << 23 | mantissa << 13;
  }
  float out = 0.0f;
  std::memcpy(&out, &bits, sizeof out);
  return out;
}

// One row of texels of either float format.
namespace {

// The pitch is the byte step between rows, which may exceed the bytes the texels take.
class HeightTexels {
 public:
  HeightTexels(uint8_t* bits, int32_t pitch, bool half) : m_bits(bits), m_pitch(pitch), m_half(half) {}
  float get(uint32_t row, uint32_t column) const {
    const uint8_t* p = m_bits + static_cast<size_t>(row) * static_cast<size_t>(m_pitch);
    if (m_half) {
      uint16_t value = 0;
      std::memcpy(&value, p + column * 2u, sizeof value);
      return HalfToFloat(value);
    }
    float value = 0.0f;
    std::memcpy(&value, p + column * 4u, sizeof value);
    return value;
  }
  void set(uint32_t row, uint32_t column, float height) {
    uint8_t* p = m_bits + static_cast<size_t>(row) * static_cast<size_t>(m_pitch);
    if (m_half) {
      const uint16_t value = ToHalf(height);
      std::memcpy(p + column * 2u, &value, sizeof value);
    } else {
      std::memcpy(p + column * 4u, &height, sizeof height);
    }
  }

 private:
  uint8_t* m_bits;
  int32_t m_pitch;
  bool m_half;
};

}  // namespace

void FillTerrainHeights(uint8_t* bits, int32_t pitch, uint32_t columns, uint32_t rows, bool halfFloats,
                        const HeightMap& main, const HeightMap& extended,
                        const std::function<float(float, float)>& heightAt) {
  HeightTexels texels(bits, pitch, halfFloats);
  const uint32_t samplesX = static_cast<uint32_t>(main.columns()) + extended.columns();
  const uint32_t samplesZ = static_cast<uint32_t>(main.rows()) + extended.rows();
  const float startX = (main.extentX() - extended.extentX()) * 0.5f;
  const float startZ = (main.extentZ() - extended.extentZ()) * 0.5f;
  if (columns < samplesX && rows < samplesZ) {
    // More samples than texels: each texel keeps the highest sample that falls in it.
    for (uint32_t i = 0; i < rows; ++i) {
      for (uint32_t j = 0; j < columns; ++j) texels.set(i, j, kNoHeight);
    }
    for (uint32_t i = 0; i < samplesZ; ++i) {
      const float z = startZ + static_cast<float>(i) * extended.extentZ() / static_cast<float>(samplesZ);
      // Scales the sample index to a texel row: 10 samples on 4 rows put sample 5 in row 2 and
      // sample 9 in row 3. The 64-bit product cannot overflow.
      const uint32_t row = static_cast<uint32_t>(static_cast<uint64_t>(i) * rows / samplesZ);
      for (uint32_t j = 0; j < samplesX; ++j) {
        const float x = startX + static_cast<float>(j) * extended.extentX() / static_cast<float>(samplesX);
        const uint32_t column = static_cast<uint32_t>(static_cast<uint64_t>(j) * columns / samplesX);
        texels.set(row, column, std::max(texels.get(row, column), heightAt(x, z)));
      }
    }
  } else {
    for (uint32_t i = 0; i < rows; ++i) {
      // Positions start at one edge and end a step short of the other: an extent of 100 over 4
      // rows gives offsets 0, 25, 50 and 75.
      const float z = startZ + static_cast<float>(i) * extended.extentZ() / static_cast<float>(rows);
      for (uint32_t j = 0; j < columns; ++j) {
        const float x = startX + static_cast<float>(j) * extended.extentX() / static_cast<float>(columns);
        texels.set(i, j, heightAt(x, z));
      }
    }
  }
}

void FillTerrainHeightsFromEngine(uint8_t* bits, int32_t pitch, uint32_t columns, uint32_t rows, bool halfFloats,
                                  const HeightMap& main, const HeightMap& extended) {
  crvMain* engine = crvMain::current;
  // Without a current engine the height is 0 everywhere.
  FillTerrainHeights(bits, pitch, columns, rows, halfFloats, main, extended, [engine](float x, float z) {
    return engine != nullptr ? engine->getPointMapHeight_Ext_NoWaterOffset(x, z) : 0.0f;
  });
}

}  // namespace crv
