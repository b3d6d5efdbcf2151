/*
 * Draws the forest's trees and billboards through one effect on Direct3D 10. loadEffect and
 * createGeometry come first; then beginPass picks a technique, values and textures are set by
 * name, and drawLevel or drawVertices draws. Each draw applies the pass again so that it sees the
 * latest values. Input layouts are made on first use and cached, by technique and geometry kind
 * for trees and by technique for billboards. The device is the object's own if it was given one,
 * otherwise the current renderer's.
 */
#include "engine/dx10/ForestDrawingDX10.h"

#include <algorithm>
#include <cstring>

#include "engine/Renderer/Renderer.h"
#include "engine/dx10/ForestDrawDX10.h"
#include "engine/dx10/ForestEffectDX10.h"
#include "engine/dx10/RendererDX9.h"
#include "zorez/Log/kvLog.h"

namespace crv {
namespace {

namespace d3d10 = platform::d3d10;

// Null when there is no renderer or it is of another class.
RendererDX9* Current() { return dynamic_cast<RendererDX9*>(Renderer::instance()); }

// The tree library's vertex: position, normal, texture coordinates.
std::vector<d3d10::InputElementDesc> TreeVertexElements() {
  // The offsets follow from the sizes: 3 floats end at byte 12, 3 more at 24 and the last 2 at 32,
  // the size of one vertex.
  return {
      {"POSITION", 0, ForestFloatFormat(3), 0, 0, d3d10::InputClass::PerVertex, 0},
      {"NORMAL", 0, ForestFloatFormat(3), 0, 12, d3d10::InputClass::PerVertex, 0},
      {"TEXCOORD", 0, ForestFloatFormat(2), 0, 24, d3d10::InputClass::PerVertex, 0},
  };
}

// An immutable buffer can't be written later, so its contents go in at creation. Empty data and
// sizes beyond 32 bits give null.
std::shared_ptr<d3d10::Buffer> Immutable(d3d10::Device& device, const void* data, size_t bytes, uint32_t bind) {
  std::shared_ptr<d3d10::Buffer> buffer;
  const d3d10::SubresourceData initial{data, 0};
  if (bytes == 0 || bytes > UINT32_MAX ||
      device.CreateBuffer({static_cast<uint32_t>(bytes), d3d10::Usage::Immutable, bind, 0, 0}, &initial, buffer) !=
          d3d10::Result::Ok) {
    return nullptr;
  }
  return buffer;
}

// The floats in groups of N, the last one filled up with zeros.
template <size_t N>
std::vector<std::array<float, N>> Chunks(std::span<const float> values) {
  // Rounds up: 20 floats in groups of 16 make (20 + 15) / 16 = 2 groups, the second with 4 values
  // and 12 zeros.
  std::vector<std::array<float, N>> chunks((values.size() + N - 1) / N, std::array<float, N>{});
  for (size_t i = 0; i < values.size(); ++i) chunks[i / N][i % N] = values[i];
  return chunks;
}

}  // namespace

d3d10::Device* ForestDrawingDX10::device() const {
  if (m_ownDevice != nullptr) return m_ownDevice;
  RendererDX9* renderer = Current();
  return renderer != nullptr ? renderer->device() : nullptr;
}

std::string ForestDrawingDX10::loadEffect(const std::string& fileName, const std::vector<Define>& defines) {
  // Layouts, pass and technique are all tied to the effect, so they go with it, even when the new
  // one fails to load. Geometry and textures stay.
  m_effect.reset();
  m_layouts.clear();
  m_vertexLayouts.clear();
  m_pass = {};
  m_technique.clear();
  d3d10::Device* target = device();
  if (target == nullptr) return "no device";
  std::vector<d3d10::EffectMacro> macros;
  for (const Define& define : defines) macros.push_back({define.name, define.value});
  // The first define keeps its value but gets this back end's name, so the order of the list
  // matters: the interface define must come first.
  if (!macros.empty()) macros.front().name = kForestInterfaceDefineDX10;
  // The shared pool was made on the renderer's device, so an effect on an own device is compiled
  // without it.
  RendererDX9* renderer = m_ownDevice == nullptr ? Current() : nullptr;
  const std::string error = LoadForestEffectDX10(*target, fileName, macros,
                                                 renderer != nullptr ? renderer->effectPool() : nullptr, m_effect);
  if (!error.empty()) return error;
  if (!m_states.created() && !m_states.create(*target)) {
    // Without the effect beginPass refuses, so nothing is drawn with missing states.
    m_effect.reset();
    return "the forest's state objects were refused";
  }
  m_drawCalls = 0;
  return {};
}

bool ForestDrawingDX10::createGeometry(Kind kind, std::span<const uint8_t> vertices, uint32_t stride,
                                       std::span<const uint32_t> indices, bool instancing) {
  Geometry& geometry = m_geometry[static_cast<size_t>(kind)];
  // The slot is emptied before anything can fail, so old buffers are never drawn after a refused
  // call.
  geometry = {};
  d3d10::Device* target = device();
  if (target == nullptr || stride == 0) return false;
  geometry.vertices = Immutable(*target, vertices.data(), vertices.size(), d3d10::BindFlag::VertexBuffer);
  if (!indices.empty()) {
    geometry.indices = Immutable(*target, indices.data(), indices.size_bytes(), d3d10::BindFlag::IndexBuffer);
  }
  geometry.stride = stride;
  geometry.instancing = instancing;
  // Cached layouts of this kind were made for the old instancing flag. erase returns the next
  // entry, which keeps the loop valid while it removes.
  for (auto it = m_layouts.begin(); it != m_layouts.end();) {
    it = it->first.second == kind ? m_layouts.erase(it) : std::next(it);
  }
  // Indices are optional, but if they were given and refused, the vertices are dropped too,
  // because drawing looks at the vertex buffer to see whether the kind exists.
  if (geometry.vertices == nullptr || (!indices.empty() && geometry.indices == nullptr)) {
    kv::kvLog::ErrorA("SPT. the buffers of geometry kind %d were refused", static_cast<int32_t>(kind));
    geometry = {};
    return false;
  }
  return true;
}

// The variable's type in the effect decides how the floats are read, not their number. Eight
// floats for a vector become an array of two, three become (x, y, z, 0). Unknown names and empty
// values are ignored.
void ForestDrawingDX10::setValue(const std::string& name, std::span<const float> values) {
  if (m_effect == nullptr || values.empty()) return;
  const d3d10::EffectVariable variable = m_effect->GetVariableByName(name);
  if (!variable.IsValid()) return;
  if (d3d10::EffectMatrixVariable matrix = variable.AsMatrix(); matrix.IsValid()) {
    const std::vector<std::array<float, 16>> matrices = Chunks<16>(values);
    if (matrices.size() == 1) {
      matrix.SetMatrix(matrices.front());
    } else {
      matrix.SetMatrixArray(matrices.data(), 0, static_cast<uint32_t>(matrices.size()));
    }
  } else if (d3d10::EffectVectorVariable vector = variable.AsVector(); vector.IsValid()) {
    const std::vector<std::array<float, 4>> vectors = Chunks<4>(values);
    if (vectors.size() == 1) {
      vector.SetFloatVector(vectors.front());
    } else {
      vector.SetFloatVectorArray(vectors.data(), 0, static_cast<uint32_t>(vectors.size()));
    }
  } else if (d3d10::EffectScalarVariable scalar = variable.AsScalar(); scalar.IsValid()) {
    // A scalar takes the first value; further ones are ignored.
    scalar.SetFloat(values.front());
  }
}

void ForestDrawingDX10::bind(const std::string& name, std::shared_ptr<d3d10::ShaderResourceView> view) {
  if (m_effect == nullptr) return;
  d3d10::EffectShaderResourceVariable variable = m_effect->GetVariableByName(name).AsShaderResource();
  if (variable.IsValid()) variable.SetResource(std::move(view));
}

bool ForestDrawingDX10::setTexture(const std::string& name, const std::string& path) {
  d3d10::Device* target = device();
  if (target == nullptr) return false;
  // An empty path is a valid request for no texture, so it unbinds and counts as success.
  if (path.empty()) {
    bind(name, nullptr);
    return true;
  }
  std::shared_ptr<d3d10::ShaderResourceView> view = m_textures.file(*target, m_ownDevice != nullptr, path);
  // Noted before the view is moved from, as the pointer can't be tested afterwards. A picture that
  // can't be loaded is replaced by solid white, and the caller learns of it by the false result.
  const bool loaded = view != nullptr;
  bind(name, loaded ? std::move(view) : m_textures.solid(*target, 0xFFFFFFFFu));
  return loaded;
}

void ForestDrawingDX10::setSolidTexture(const std::string& name, uint32_t rgba) {
  d3d10::Device* target = device();
  if (target != nullptr) bind(name, m_textures.solid(*target, rgba));
}

bool ForestDrawingDX10::beginPass(const std::string& technique, uint32_t cullCode) {
  // Cleared first, so that after a failed begin the draws refuse instead of going on with the
  // earlier pass.
  m_pass = {};
  d3d10::Device* target = device();
  if (target == nullptr || m_effect == nullptr) return false;
  const d3d10::EffectTechnique found = m_effect->GetTechniqueByName(technique);
  if (!found.IsValid()) return false;
  d3d10::EffectPass pass = found.GetPassByIndex(0);
  if (!pass.IsValid() || pass.Apply(0) != d3d10::Result::Ok) return false;
  // Follows Apply, because applying a pass may set the effect's own state objects, which would
  // otherwise replace these.
  m_states.apply(*target, cullCode);
  m_pass = pass;
  m_technique = technique;
  m_cullCode = cullCode;
  return true;
}

std::array<uint32_t, 2> ForestDrawingDX10::viewportSize() const {
  const d3d10::Device* target = device();
  if (target == nullptr) return {0, 0};
  const d3d10::ViewportDesc viewport = target->RSGetViewport();
  return {viewport.width, viewport.height};
}

// Only looks up a layout for the current technique; unlike layoutFor it never makes one.
std::shared_ptr<d3d10::InputLayout> ForestDrawingDX10::layoutOf(Kind kind) const {
  const auto found = m_layouts.find({m_technique, kind});
  return found != m_layouts.end() ? found->second : nullptr;
}

std::shared_ptr<d3d10::InputLayout> ForestDrawingDX10::layoutFor(Kind kind) {
  // The reference points into the map, so the layout created below is cached at once. After a
  // failure the entry stays null and the next call tries again.
  std::shared_ptr<d3d10::InputLayout>& layout = m_layouts[{m_technique, kind}];
  if (layout != nullptr) return layout;
  d3d10::PassDesc desc;
  if (m_pass.GetDesc(desc) != d3d10::Result::Ok) return nullptr;
  const std::vector<d3d10::InputElementDesc> elements =
      ForestGeometryLayout(kind, TreeVertexElements(), m_geometry[static_cast<size_t>(kind)].instancing);
  if (device()->CreateInputLayout(elements.data(), static_cast<uint32_t>(elements.size()), desc.inputSignature,
                                  layout) != d3d10::Result::Ok) {
    kv::kvLog::ErrorA("SPT. the input layout of geometry kind %d does not fit technique %s", static_cast<int32_t>(kind),
                      m_technique.c_str());
    layout.reset();
  }
  return layout;
}

bool ForestDrawingDX10::drawLevel(Kind kind, const Level& level, std::span<const uint8_t> records) {
  d3d10::Device* target = device();
  const Geometry& geometry = m_geometry[static_cast<size_t>(kind)];
  // At least one whole instance record is required, so a level without visible trees ends here
  // before any device state changes.
  if (target == nullptr || !m_pass.IsValid() || geometry.vertices == nullptr || level.count == 0 ||
      records.size() < kForestInstanceBytes) {
    return false;
  }
  const bool indexed = kind != Kind::LeafCards;
  if (indexed && geometry.indices == nullptr) return false;
  const std::shared_ptr<d3d10::InputLayout> layout = layoutFor(kind);
  if (layout == nullptr) return false;
  // Stands before the buffers are bound, and a refusal ends the draw with nothing issued.
  if (!reapply(*target)) return false;
  const uint32_t offset = 0;
  target->IASetVertexBuffers(0, 1, &geometry.vertices, &geometry.stride, &offset);
  if (indexed) target->IASetIndexBuffer(geometry.indices, d3d10::DxgiFormat::R32_Uint, 0);
  target->IASetInputLayout(layout);
  // Leaf meshes draw in the topology the leaf cards set; they may come alone.
  if (kind == Kind::LeafMeshes) target->IASetPrimitiveTopology(d3d10::Topology::TriangleList);
  return DrawForestLevelDX10(*target, kind, level, records, m_instances, m_drawCalls);
}

bool ForestDrawingDX10::reapply(d3d10::Device& device) {
  // A tree's material and pictures are set after the pass began.
  if (m_pass.Apply(0) != d3d10::Result::Ok) return false;
  m_states.apply(device, m_cullCode);
  return true;
}

bool ForestDrawingDX10::drawVertices(std::span<const uint8_t> vertices, uint32_t stride, uint32_t first,
                                     uint32_t count) {
  d3d10::Device* target = device();
  // first + count is summed in 64 bits so that it can't wrap. With a stride of 32, first 6 and
  // count 6 need (6 + 6) * 32 = 384 bytes.
  if (target == nullptr || !m_pass.IsValid() || stride == 0 || count == 0 ||
      (static_cast<uint64_t>(first) + count) * stride > vertices.size() || vertices.size() > UINT32_MAX) {
    return false;
  }
  std::shared_ptr<d3d10::InputLayout>& layout = m_vertexLayouts[m_technique];
  if (layout == nullptr) {
    d3d10::PassDesc desc;
    const std::vector<d3d10::InputElementDesc> elements = TreeVertexElements();
    if (m_pass.GetDesc(desc) != d3d10::Result::Ok ||
        target->CreateInputLayout(elements.data(), static_cast<uint32_t>(elements.size()), desc.inputSignature,
                                  layout) != d3d10::Result::Ok) {
      kv::kvLog::ErrorA("SPT. the billboards' input layout does not fit technique %s", m_technique.c_str());
      layout.reset();
      return false;
    }
  }
  // The whole span is uploaded on each call, not just the part drawn, so first still counts from
  // the start of the buffer.
  const auto bytes = static_cast<uint32_t>(vertices.size());
  // The helper makes a plain dynamic vertex buffer, so it serves here too; billboards have their
  // own, apart from the instance records.
  m_vertices = ForestInstanceBuffer(*target, std::move(m_vertices), bytes);
  void* data = nullptr;
  if (m_vertices == nullptr || m_vertices->Map(d3d10::MapType::WriteDiscard, 0, &data) != d3d10::Result::Ok ||
      data == nullptr) {
    return false;
  }
  std::memcpy(data, vertices.data(), bytes);
  m_vertices->Unmap();
  if (!reapply(*target)) return false;
  const uint32_t offset = 0;
  target->IASetVertexBuffers(0, 1, &m_vertices, &stride, &offset);
  target->IASetInputLayout(layout);
  target->IASetPrimitiveTopology(d3d10::Topology::TriangleList);
  if (target->Draw(count, first) != d3d10::Result::Ok) return false;
  ++m_drawCalls;
  return true;
}

// The choice of device and the draw count are kept. Drawing again needs loadEffect, createGeometry
// and beginPass anew.
void ForestDrawingDX10::release() {
  m_effect.reset();
  m_states.release();
  m_textures.release();
  m_geometry = {};
  m_layouts.clear();
  m_pass = {};
  m_technique.clear();
  m_instances.reset();
  m_vertices.reset();
  m_vertexLayouts.clear();
}

}  // namespace crv
