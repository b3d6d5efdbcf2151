#pragma once
// The OpenGL 3.3 core executor: it runs the device's Clear, draws, Present, occlusion queries and
// target read-backs on a graphics context, mirroring the device's resources (textures, cube
// textures, render targets, depth buffers, vertex and index buffers) into OpenGL objects keyed by
// each resource's serial and refreshed when its revision moves. Direct3D 9's conventions live in
// GlConventions.h. Draws with an effect pass's program run it; the others the fixed-function
// stand-in (GlFixedFunction.h).
// Rules: the device's thread; made and used on one thread (the context is current there).
#include <memory>
#include <string>

#include "platform/D3D9/D3D9Executor.h"

namespace platform::d3d9::gl {

class GlContext;

class GlExecutor final : public DrawExecutor {
 public:
  // Takes the context; null when `context` is null.
  static std::unique_ptr<GlExecutor> Create(std::unique_ptr<GlContext> context);
  ~GlExecutor() override;

  void Clear(const DeviceCore& device, const ClearCall& call) override;
  void Draw(const DeviceCore& device, const DrawCall& call) override;
  void Present(const DeviceCore& device, const Surface& backBuffer) override;
  uint32_t OcclusionPixels(const DeviceCore& device) override;
  void BeginOcclusion(const DeviceCore& device) override;
  bool ReadBack(const DeviceCore& device, const Surface& target, std::vector<uint8_t>& bytes) override;
  // Present copies the back buffer on the graphics side; the picture is read back only here.
  bool KeepsFront() const override { return true; }
  bool ReadFront(const DeviceCore& device, const Surface& backBuffer, std::vector<uint8_t>& bytes) override;
  // Effect passes compile to OpenGL programs (GlShaderCompiler.h).
  ShaderCompiler* Compiler() override;

  // Waits until OpenGL has drawn what was handed to it (glFinish on the executor's context), so
  // that a measured frame includes the driver's drawing.
  void Finish();
  const std::string& Description() const;
  // OpenGL objects the executor holds for the device's resources (textures, buffers, targets).
  size_t MirroredCount() const;

  struct State;

 private:
  explicit GlExecutor(std::unique_ptr<State> state);
  std::unique_ptr<State> m_state;
};

}  // namespace platform::d3d9::gl
