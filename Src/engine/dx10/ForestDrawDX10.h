#pragma once
// One level of detail of one tree geometry kind drawn instanced on Direct3D 10: the level's 64-byte
// instance records copied into the instance buffer (slot 1, stride 64) and one draw whose instance
// count is the record bytes / 64. Branches and fronds are indexed triangle strips, leaf cards a
// triangle list drawn without indices, leaf meshes indexed in the topology the leaf cards set.
// Rules: main thread.
#include <cstdint>
#include <memory>
#include <span>

#include "engine/dx10/ForestLayoutsDX10.h"
#include "platform/D3D10/D3D10Device.h"

namespace crv {

// Indices (vertices for leaf cards) and where they start.
using ForestLevelDX10 = ForestDrawing::Level;

// The instance buffer: grown (dynamic, CPU write) when it holds fewer than `bytes`; null on failure.
std::shared_ptr<platform::d3d10::Buffer> ForestInstanceBuffer(platform::d3d10::Device& device,
                                                              std::shared_ptr<platform::d3d10::Buffer> buffer,
                                                              uint32_t bytes);

// Draws the level's instances; false (nothing drawn) without records or when the buffer cannot take
// them. `draws` counts the calls made.
bool DrawForestLevelDX10(platform::d3d10::Device& device, ForestGeometryKind kind, const ForestLevelDX10& level,
                         std::span<const uint8_t> records, std::shared_ptr<platform::d3d10::Buffer>& instances,
                         uint32_t& draws);

}  // namespace crv
