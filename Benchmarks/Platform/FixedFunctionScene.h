#pragma once
// What the Direct3D 9 layer's benchmarks draw: one indexed mesh (a 4 x 4 grid of quads, 32
// triangles, grey) drawn once per world matrix, through a device on its OpenGL executor
// (offscreen: llvmpipe without a graphics card) or straight to OpenGL with the same shaders (the
// layer's fixed-function program, one vertex array, a matrix uniform and glDrawElements per draw),
// so that only the layer's own work differs.
// Rules: one scene per process; its context stays current on the calling thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/GL/GlApi.h"
#include "platform/D3D9/GL/GlFixedFunction.h"

namespace bench {

struct MeshVertex {
  float x, y, z;
  uint32_t color;
};

class FixedFunctionScene {
 public:
  // A back buffer of `width` x `height` and `draws` world matrices, each a tenth of the target in
  // size, in rows of 20 over it. ok() is false (with the reason on stderr) without a context.
  FixedFunctionScene(uint32_t width, uint32_t height, int draws);
  bool ok() const { return m_ok; }
  platform::d3d9::Device& device() { return *m_device; }
  int draws() const { return static_cast<int>(m_worlds.size()); }

  // The device's states for the draws (no lighting, no depth test, the mesh's FVF and buffers).
  void PrepareLayer();
  // Every world's draw through the device (inside the caller's BeginScene and EndScene).
  void LayerDraws();
  // The same draws straight to OpenGL, into whatever framebuffer is bound (the device's own draws
  // leave its target bound), with the plain loop's own program and vertex array: run them while a
  // LayerBindings lives.
  void PlainDraws();

 private:
  std::unique_ptr<platform::d3d9::Device> m_device;
  std::shared_ptr<platform::d3d9::VertexBuffer> m_vertices;
  std::shared_ptr<platform::d3d9::IndexBuffer> m_indices;
  std::vector<MeshVertex> m_vertexData;
  std::vector<uint16_t> m_indexData;
  std::vector<platform::d3d9::Matrix> m_worlds;
  std::unique_ptr<platform::d3d9::gl::FixedFunctionPrograms> m_fixedFunction;
  GLuint m_plainProgram = 0, m_plainArray = 0, m_plainVertices = 0, m_plainIndices = 0;
  GLint m_plainMatrix = -1;
  bool m_ok = false;
};

// The layer's vertex array and program, put back when it goes: the executor binds them once and
// remembers what it bound.
class LayerBindings {
 public:
  LayerBindings();
  ~LayerBindings();
  LayerBindings(const LayerBindings&) = delete;
  LayerBindings& operator=(const LayerBindings&) = delete;

 private:
  GLint m_array = 0, m_program = 0;
};

}  // namespace bench
