#pragma once
// crv::ForestDrawing: the device side of one forest group (engine/Vegetation/CSpeedTreeForest.h),
// which the installed back end makes (crv::EngineBackEnd::makeForestDrawing): the group's geometry
// buffers, its effect and pictures, the input layouts, the pass states and the draws (levels with
// their instance records, billboards, the debug overlay's lines). The forest keeps what is the
// same on every device: the trees, the instances, the cull and the levels of detail, the instance
// records, the effect's defines and the order of a pass.
// Rules: main thread. After release() every device object is gone until the next load.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace crv {

class ForestDrawing {
 public:
  // The four shared geometry buffers of a group, in the forest's buffer order.
  enum class Kind : uint8_t { Branches, Fronds, LeafCards, LeafMeshes };
  // One level of detail of a kind: indices (vertices for leaf cards) and where they start.
  struct Level {
    uint32_t count = 0;
    uint32_t start = 0;
  };
  struct Define {
    std::string name, value;
  };

  virtual ~ForestDrawing() = default;

  // Whether there is a device to draw on.
  virtual bool hasDevice() const = 0;
  // Whether the group's levels are drawn instanced when the forest's switch asks for it
  // (`wanted`); otherwise drawLevel draws each record on its own, one draw per record.
  virtual bool drawsInstanced(bool wanted) const = 0;
  // The effect file with the forest's defines (the first names the graphics interface; the side
  // puts its own there). The error text, empty on success; on failure the group draws nothing.
  virtual std::string loadEffect(const std::string& fileName, const std::vector<Define>& defines) = 0;
  // The kind's buffers from the tree library's vertices (position, normal, texture coordinates,
  // `stride` bytes each) and 32-bit indices (none for leaf cards); with `instancing` its layout
  // reads the instance records too. False when the device refused a buffer.
  virtual bool createGeometry(Kind kind, std::span<const uint8_t> vertices, uint32_t stride,
                              std::span<const uint32_t> indices, bool instancing) = 0;
  // The effect variable of that name takes the floats (a scalar, a vector, a matrix or an array of
  // them, as the variable is declared); nothing for a name the effect lacks.
  virtual void setValue(const std::string& name, std::span<const float> values) = 0;
  // The effect's texture variable `name` shows the picture file `path` (read once per drawing side
  // through the engine file system); an empty path leaves it without a picture. False when the
  // file does not load: the variable then shows white, as a group's missing pictures do.
  virtual bool setTexture(const std::string& name, const std::string& path) = 0;
  // The variable shows one colour (0xRRGGBBAA).
  virtual void setSolidTexture(const std::string& name, uint32_t rgba) = 0;
  // The depth, fog, blend and fill states every draw of a forest pass takes, set once at the
  // pass's start (`shadowPass`: the fill mode stays as it is); nothing where the state objects of
  // the begun technique hold them.
  virtual void setPassStates(bool shadowPass) = 0;
  // Begins a technique of the effect with the render states of a cull code (0 none, 1 back faces,
  // 2 front faces); false (nothing begun) when the effect lacks the technique. A technique still
  // begun is ended first.
  virtual bool beginPass(const std::string& technique, uint32_t cullCode) = 0;
  // Ends the begun technique (nothing without one): the instance streams go back to plain
  // drawing and what the technique's draws used may serve the next one.
  virtual void endPass() = 0;
  // One instanced draw of the level with the 64-byte instance records (their count is the bytes
  // / 64); false (nothing drawn) without records, geometry or a begun pass.
  virtual bool drawLevel(Kind kind, const Level& level, std::span<const uint8_t> records) = 0;
  // One triangle list of `count` of the tree library's vertices from `first` (the billboards:
  // drawn as they are, without instance records) under the begun pass; false (nothing drawn)
  // without a begun pass or when the vertices do not hold that range.
  virtual bool drawVertices(std::span<const uint8_t> vertices, uint32_t stride, uint32_t first, uint32_t count) = 0;
  // A line list of `count` lines (two of the tree library's vertices each) under the begun pass
  // (the debug overlay); false (nothing drawn) without a begun pass or where lines are not drawn.
  virtual bool drawLines(std::span<const uint8_t> vertices, uint32_t stride, uint32_t count) = 0;
  // The size of the viewport drawn into, in pixels; 0 x 0 without a device.
  virtual std::array<uint32_t, 2> viewportSize() const = 0;
  // Draw calls made since the load.
  virtual uint32_t drawCalls() const = 0;
  virtual void release() = 0;
};

}  // namespace crv
