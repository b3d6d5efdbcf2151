#pragma once
// The terrain height texture's texels, the same for both graphics interfaces: IEEE half floats of
// our own (round to nearest even) or 32-bit floats, and the fill over the extended height map's
// area (which lies centred in the main map's): with more samples than texels across and down,
// each texel keeps the highest sample that falls into it (starting from kNoHeight); otherwise each
// texel takes the height at its own place.
// Rules: any thread (the engine's heights: main thread); the caller holds the locked texels.
#include <cstdint>
#include <functional>

namespace crv {

class HeightMap;

inline constexpr float kNoHeight = -1000000.0f;

// An IEEE half from a float (round to nearest even; out of range to infinity; NaN stays NaN).
uint16_t ToHalf(float value);
float HalfToFloat(uint16_t half);

// `columns` x `rows` texels at `bits`, `pitch` bytes a row, halves or floats; the heights from
// `heightAt` (world x, z).
void FillTerrainHeights(uint8_t* bits, int32_t pitch, uint32_t columns, uint32_t rows, bool halfFloats,
                        const HeightMap& main, const HeightMap& extended,
                        const std::function<float(float, float)>& heightAt);
// The same with the running engine's heights at each place (its extended map, without the water
// offset; 0 without an engine), as both renderers fill their texture.
void FillTerrainHeightsFromEngine(uint8_t* bits, int32_t pitch, uint32_t columns, uint32_t rows, bool halfFloats,
                                  const HeightMap& main, const HeightMap& extended);

}  // namespace crv
