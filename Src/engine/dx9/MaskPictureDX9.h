#pragma once
// A mask picture (the shell holes' forbidden ground) decoded by D3DX on a Direct3D 9 device into
// one float a texel, resampled to exactly width x height texels: what the Direct3D 9 renderer's
// Renderer::readMaskTexels answers.
// Rules: main thread.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Renderer/Renderer.h"

namespace platform::d3d9 {
class Device;
}  // namespace platform::d3d9

namespace crv {

// False without a device. Otherwise true: `texels` holds width x height floats of the picture's
// first channel, top row first, or is empty with the reason in `failure` (None when the decoded
// texels could not be read, and for a size of 0).
bool ReadMaskTexelsDX9(platform::d3d9::Device* device, std::span<const uint8_t> picture, int32_t width,
                       int32_t height, std::vector<float>& texels, Renderer::MaskPictureFailure* failure);

}  // namespace crv
