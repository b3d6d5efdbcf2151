#pragma once
// crv::GrassLayer: one layer of instanced grass. Its density map becomes, once, a planting grid of
// bits over the whole map (one bit per planting step); every drawn frame the planted points within
// GrassMaxRadius of the camera go into an instance buffer, and one small tuft of crossed quads
// (or one camera-facing quad) is drawn per point with hardware instancing and the layer's effect,
// "data/shaders/grass_new.fx".
// The device side (textures, effect, buffers, the draw) is the installed back end's
// (engine/Core/GrassLayerDrawing.h); a layer without a back end that draws grass does not
// initialise.
// Rules: main thread. Display-only: the planting draws come from the engine's cosmetic source
// seeded with 0, so the same density map always gives the same grid. Device objects are given up
// on device loss (releaseDeviceObjects) and made again by Initialize, which also rebuilds the grid
// (cleared spots grow back).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Math/crvVec.h"

namespace kv {
class Archive;
}  // namespace kv

namespace crv {

class GrassLayerDrawing;
class Texture;

class GrassLayer {
 public:
  static constexpr const char* kTypeName = "class crv::GrassLayer";
  static constexpr int32_t kArchiveVersion = 2;
  static constexpr const char16_t* kEffectFile = u"data/shaders/grass_new.fx";
  static constexpr const char16_t* kNoiseTexture = u"data/models/plantsgrass/noise.dds";
  // Bytes of one tuft vertex (position, texture coordinate) and of one instance (world x, z).
  static constexpr uint32_t kVertexBytes = 20;
  static constexpr uint32_t kInstanceBytes = 8;
  // The most grid points a layer plants (a step of 1/8 over a 1024 map): a smaller step from a
  // script fails the layer instead of sizing memory.
  static constexpr int64_t kMaxGridPoints = int64_t{1} << 26;

  GrassLayer();
  GrassLayer(const char16_t* texture, float halfWidth, float height, float step, const char16_t* densityMap,
             int32_t planes);
  virtual ~GrassLayer();
  GrassLayer(const GrassLayer&) = delete;
  GrassLayer& operator=(const GrassLayer&) = delete;

  // Makes the device objects and the planting grid; false (logged "GrassLayer::Initialize()
  // failed", except without a device) when the effect, the declaration, the tuft, the step or the
  // density map fail. Texture failures are logged and do not fail.
  bool Initialize();
  bool initialized() const { return m_initialized; }
  // Loads the effect with the shadow and camera-facing macros and finds its six parameters (the
  // drawing side made first when the layer has none).
  bool loadEffect();
  // Gives up every device object (device loss); the layer draws again once initialised.
  void releaseDeviceObjects();

  // The planting grid from the density map (GrassLayer_grid.cpp).
  bool buildPlantingGrid();
  // Clears the planting bits within the radius of the point.
  void removeGrassAround(float x, float z, float radius);
  // The planted points around the camera into the instance buffer, faded by the camera's height
  // over the ground; false when the buffer cannot be made or locked.
  bool fillInstances(const crvVec3& camera);
  // The instances of the camera's frame through the drawing side (one instanced draw per pass).
  void draw(const crvVec3& camera);

  // The archive form (version 2): half width, height, step, texture name, density map name (not in
  // version 1), the grid (its bit count, then 32-bit words), columns, rows and planes. A load
  // initialises the layer after the last field with the loaded planes; the grid and its size come
  // from the density map again (GrassLayer_archive.cpp).
  virtual void serialize(kv::Archive& ar);

  bool gridBit(int32_t column, int32_t row) const {
    return column >= 0 && row >= 0 && column < m_columns && row < m_rows &&
           bit(static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(m_columns));
  }
  // Bit i of the row-major grid (i below columns × rows).
  bool bit(size_t i) const { return (m_grid[i >> 6] >> (i & 63) & 1u) != 0; }
  size_t plantedPoints() const;
  size_t gridPoints() const { return static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows); }
  // The grid's bits, 64 to a word from the lowest.
  const std::vector<uint64_t>& grid() const { return m_grid; }
  int32_t columns() const { return m_columns; }
  int32_t rows() const { return m_rows; }
  int32_t planes() const { return m_planes; }
  float step() const { return m_step; }
  float halfWidth() const { return m_halfWidth; }
  float height() const { return m_height; }
  const std::u16string& textureName() const { return m_textureName; }
  const std::u16string& densityMapName() const { return m_densityMapName; }
  uint32_t instanceCount() const { return m_instanceCount; }
  float alpha() const { return m_alpha; }
  // The instances written by the last fillInstances (world x, z pairs).
  const float* instances() const { return m_points.data(); }
  // The device side; null before the first Initialize or loadEffect and without a back end that
  // draws grass.
  GrassLayerDrawing* drawing() const { return m_drawing.get(); }

 private:
  void setBit(size_t i, bool on) {
    const uint64_t mask = uint64_t{1} << (i & 63);
    m_grid[i >> 6] = on ? m_grid[i >> 6] | mask : m_grid[i >> 6] & ~mask;
  }
  void setStep(float step);
  // Makes the drawing side through the installed back end when there is none yet.
  bool ensureDrawing();

  Pointer<Texture> m_colourTexture;
  std::unique_ptr<GrassLayerDrawing> m_drawing;
  int32_t m_planes = 3;
  bool m_initialized = false;
  std::u16string m_textureName;
  std::u16string m_densityMapName;
  float m_halfWidth = 0.0f;
  float m_height = 0.0f;
  float m_step = 1.0f;
  float m_inverseStep = 1.0f;
  int32_t m_mapWidth = 0;
  int32_t m_mapDepth = 0;
  int32_t m_columns = 0;
  int32_t m_rows = 0;
  std::vector<uint64_t> m_grid;  // one bit per grid point
  // The frame's collection (display-only, never saved).
  std::vector<float> m_points;  // the last collection's (x, z) pairs in its first instanceCount pairs
  uint32_t m_instanceCount = 0;
  float m_alpha = 0.0f;
};

}  // namespace crv
