/*
 * Builds one small mesh twice, as device buffers and as raw OpenGL buffers, and draws it once per
 * world matrix by either route, so that the cost of the two can be compared. The constructor makes
 * both copies and the shared list of matrices, and leaves ok() false when it returns early. A
 * caller checks ok() first, then runs PrepareLayer before LayerDraws, or holds a LayerBindings
 * around PlainDraws. Both routes share one context, so the bindings one leaves behind are seen by
 * the other.
 */
#include "benchmarks/Platform/FixedFunctionScene.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/D3DXMath.h"
#include "platform/D3D9/FvfDeclaration.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"

namespace bench {

using namespace platform::d3d9;

namespace {
constexpr int kGrid = 4;
}

FixedFunctionScene::FixedFunctionScene(uint32_t width, uint32_t height, int draws) {
  std::string why;
  auto executor = gl::GlExecutor::Create(gl::GlContext::CreateOffscreen(why));
  if (!executor) {
    std::fprintf(stderr, "no OpenGL context: %s\n", why.c_str());
    return;
  }
  Direct3D9 d3d(DefaultAdapterConfiguration());
  PresentParameters parameters;
  parameters.backBufferWidth = width;
  parameters.backBufferHeight = height;
  if (Failed(d3d.CreateDevice(0, 0, parameters, m_device, std::move(executor)))) return;
  // The loops run to kGrid inclusive because 4 quads need 5 points a side: 25 vertices, from 0 to
  // 1 in x and y.
  for (int y = 0; y <= kGrid; ++y) {
    for (int x = 0; x <= kGrid; ++x) {
      m_vertexData.push_back({static_cast<float>(x) / kGrid, static_cast<float>(y) / kGrid, 0.5f, 0xFF808080u});
    }
  }
  for (int y = 0; y < kGrid; ++y) {
    for (int x = 0; x < kGrid; ++x) {
      // Rows are kGrid + 1 vertices long, so the first quad's corners are 0, 1, 5 and 6, and its
      // triangles are 0, 5, 1 and 1, 5, 6.
      const auto at = [](int cx, int cy) { return static_cast<uint16_t>(cy * (kGrid + 1) + cx); };
      for (const uint16_t i : {at(x, y), at(x, y + 1), at(x + 1, y), at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)}) {
        m_indexData.push_back(i);
      }
    }
  }
  const auto bytes = [](const auto& v) { return static_cast<uint32_t>(v.size() * sizeof(v[0])); };
  m_device->CreateVertexBuffer(bytes(m_vertexData), 0, 0, Pool::Managed, m_vertices);
  m_device->CreateIndexBuffer(bytes(m_indexData), 0, Format::Index16, Pool::Managed, m_indices);
  void* data = nullptr;
  m_vertices->Lock(0, 0, &data, 0);
  std::memcpy(data, m_vertexData.data(), bytes(m_vertexData));
  m_vertices->Unlock();
  m_indices->Lock(0, 0, &data, 0);
  std::memcpy(data, m_indexData.data(), bytes(m_indexData));
  m_indices->Unlock();
  for (int i = 0; i < draws; ++i) {
    // Vectors are rows here, so the translation sits in row 3. Draw 21 is column 1 of row 1, at
    // (-0.81, -0.72). The columns step by 0.09 under a width of 0.1, so neighbours overlap
    // slightly; from draw 200 on the places repeat.
    Matrix world = MatrixIdentity();
    world.m[0][0] = world.m[1][1] = 0.1f;
    world.m[3][0] = -0.9f + 0.09f * static_cast<float>(i % 20);
    world.m[3][1] = -0.9f + 0.18f * static_cast<float>((i / 20) % 10);
    m_worlds.push_back(world);
  }
  // The plain loop runs the layer's own fixed-function program, so that both draw the same
  // pixels with the same shaders and only the layer's bookkeeping differs; its other uniforms
  // are set once, to what the layer sends.
  m_fixedFunction = std::make_unique<gl::FixedFunctionPrograms>();
  const gl::FixedFunctionProgram* program = m_fixedFunction->Get(false);
  if (!program) return;
  m_plainProgram = program->program;
  m_plainMatrix = program->worldViewProjection;
  glUseProgram(m_plainProgram);
  glUniform1i(program->pretransformed, 0);
  glUniform4f(program->viewport, 0, 0, static_cast<float>(width), static_cast<float>(height));
  glUniform2f(program->pixel, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
  glUniform4i(program->stage, 4, 2, 1, 2);
  glUniform2i(program->stageAlpha, 2, 1);
  glUniform1i(program->alphaFunc, 8);
  glGenVertexArrays(1, &m_plainArray);
  glGenBuffers(1, &m_plainVertices);
  glGenBuffers(1, &m_plainIndices);
  GLint previous = 0;
  // The layer's vertex array is put back after the setup, since the executor relies on its own
  // binding still being there.
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
  glBindVertexArray(m_plainArray);
  glBindBuffer(GL_ARRAY_BUFFER, m_plainVertices);
  glBufferData(GL_ARRAY_BUFFER, bytes(m_vertexData), m_vertexData.data(), GL_STATIC_DRAW);
  // The index buffer binding belongs to the bound vertex array, so this must come after
  // glBindVertexArray; PlainDraws then needs to bind only the array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_plainIndices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes(m_indexData), m_indexData.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(4);
  // The colour follows three floats, hence offset 12. A 0xAARRGGBB value lies in little-endian
  // memory as B, G, R, A, which GL_BGRA reads in the right order; OpenGL accepts GL_BGRA here only
  // with normalized values.
  glVertexAttribPointer(4, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(12));
  glBindVertexArray(static_cast<GLuint>(previous));
  m_ok = m_plainProgram != 0;
  if (!m_ok) return;
  // One frame through the layer first, so that the plain loop draws into the same target and its
  // shaders are compiled whichever case runs first.
  PrepareLayer();
  m_device->BeginScene();
  m_device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, static_cast<uint32_t>(m_vertexData.size()), 0,
                                 static_cast<uint32_t>(m_indexData.size() / 3));
  m_device->EndScene();
  glFinish();
}

void FixedFunctionScene::PrepareLayer() {
  m_device->SetRenderState(RenderState::Lighting, 0);
  m_device->SetRenderState(RenderState::ZEnable, 0);
  // The format must match MeshVertex: 12 bytes of position, then 4 of colour, a stride of 16.
  m_device->SetFVF(Fvf::Xyz | Fvf::Diffuse);
  m_device->SetStreamSource(0, m_vertices, 0, sizeof(MeshVertex));
  m_device->SetIndices(m_indices);
}

void FixedFunctionScene::LayerDraws() {
  const auto triangles = static_cast<uint32_t>(m_indexData.size() / 3);
  const auto vertexCount = static_cast<uint32_t>(m_vertexData.size());
  for (const Matrix& world : m_worlds) {
    m_device->SetTransform(TransformState::World, world);
    m_device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, vertexCount, 0, triangles);
  }
}

void FixedFunctionScene::PlainDraws() {
  const auto count = static_cast<GLsizei>(m_indexData.size());
  glUseProgram(m_plainProgram);
  glBindVertexArray(m_plainArray);
  for (const Matrix& world : m_worlds) {
    // No transpose is needed: the row-vector matrix keeps its translation in floats 12 to 14, just
    // where OpenGL's column order expects it.
    glUniformMatrix4fv(m_plainMatrix, 1, GL_FALSE, &world.m[0][0]);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
  }
}

// Only the vertex array and the program are saved; the framebuffer, viewport and other state stay
// as the plain draws leave them.
LayerBindings::LayerBindings() {
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_array);
  glGetIntegerv(GL_CURRENT_PROGRAM, &m_program);
}

LayerBindings::~LayerBindings() {
  glBindVertexArray(static_cast<GLuint>(m_array));
  glUseProgram(static_cast<GLuint>(m_program));
}

}  // namespace bench
