#pragma once
// crv::GrassLayerDrawing: the device side of one grass layer (engine/Vegetation/GrassLayer.h),
// which the installed back end makes (crv::EngineBackEnd::makeGrassLayerDrawing): the layer's textures, its effect, the vertex layout,
// the tuft buffers, the instance buffer and the instanced draw. The layer keeps what is the same
// on every device: the planting grid, which points are visible, the fade and the texts of its
// failures.
// Rules: main thread. After release() every device object is gone until the next load.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace crv {

class Texture;

class GrassLayerDrawing {
 public:
  // What one frame's draw reads beside the instances.
  struct Frame {
    Texture* landscapeColour = nullptr;  // the landscape's colour texture; null without one
    float plantingStep = 1.0f;
    std::array<float, 4> distAlpha{};  // GrassMinRadius, GrassMaxRadius, fade, 0
  };

  virtual ~GrassLayerDrawing() = default;

  // Whether there is a device to draw on (without one a layer does not initialise, silently).
  virtual bool hasDevice() const = 0;
  // The layer's texture and the shared noise texture; false when the file does not load.
  virtual bool loadDiffuse(const std::u16string& name) = 0;
  virtual bool loadNoise(const std::u16string& name) = 0;
  // The effect "data/shaders/grass_new.fx" with the device's defines and its six variables; false
  // when it does not load or lacks one of them.
  virtual bool loadEffect() = 0;
  // The vertex layout and the tuft's vertex and index buffers.
  virtual bool createGeometry(int32_t planes, float halfWidth, float height) = 0;
  // The density picture's first channel as width × height floats, top row first; false when the
  // picture cannot be read at that size.
  virtual bool readDensityMap(std::span<const uint8_t> picture, int32_t width, int32_t height,
                              std::vector<float>& texels) = 0;
  // The visible points' (x, z) pairs into the instance buffer, made for `capacity` records first
  // when the one there holds fewer; false when it cannot be made or written.
  virtual bool fillInstances(std::span<const float> points, uint32_t capacity) = 0;
  // One instanced draw (per pass) of the instances written last; nothing without any.
  virtual void draw(const Frame& frame) = 0;
  virtual void release() = 0;
};

}  // namespace crv
