#pragma once
// The DDS fast path of a divided texture: a DXT1-DXT5 file whose sides are powers of two is read
// level by level into a managed texture `factor` times smaller, its top levels skipped without
// decoding. The bytes come from outside: every size, level count and offset is checked against the
// file and the device before use.
// Rules: the device's thread.
#include <cstdint>
#include <memory>
#include <span>

namespace platform::d3d9 {
class Device;
class Texture;
}  // namespace platform::d3d9

namespace crv {

// Smallest side a divided texture keeps.
inline constexpr uint32_t kMinDividedSide = 128;

// The divided texture, or null whenever the file is not one the path takes (a factor that is not a
// power of two of 2 or more, not a plain DXT file,
// sides not powers of two or below 128 before or after dividing, a scaled side above the device's
// limit, a level count the size cannot hold or none left after the skipped ones, a short file):
// the caller then loads it the general way.
std::shared_ptr<platform::d3d9::Texture> loadDividedDds(platform::d3d9::Device& device,
                                                        std::span<const uint8_t> file, uint32_t factor);

}  // namespace crv
