#include "tests/Platform/D3D9/SampleScene/SampleScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/D3DXMath.h"
#include "tests/Platform/D3D9/SampleShaderFiles.h"

namespace tests::d3d9 {
namespace {

namespace d3d = platform::d3d9;

constexpr uint32_t kRigidMesh = 0x1;   // RIGID_MESH
constexpr uint32_t kTwoLayers = 0x11;  // RIGID_MESH | TWO_UV_ENABLED

// A small deterministic noise in 0..1 for texture variation.
float Noise(uint32_t x, uint32_t y) {
  uint32_t h = x * 374761393u + y * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

uint32_t Argb(float r, float g, float b) {
  const auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// The water's level and the pond the terrain holds below it, left of the middle.
constexpr float kWaterLevel = -2.2f;
constexpr float kPondX = -7.0f, kPondZ = 2.0f;

// The terrain's height at a point of the plane: rolling ground with a bowl dug for the pond.
float Height(float x, float z) {
  const float ground = 1.5f * std::sin(0.25f * x) * std::cos(0.2f * z) + 0.8f * std::sin(0.13f * x + 0.31f * z);
  const float fromPond = (x - kPondX) * (x - kPondX) + (z - kPondZ) * (z - kPondZ);
  return ground - 3.0f * std::exp(-fromPond / 40.0f);
}

// The terrain's half side; the water covers the same square.
constexpr float kTerrainHalf = 24.0f;

struct Vertex {  // the rigid material's vertices: position, normal, coordinates
  float px, py, pz, nx, ny, nz, u, v;
};
struct LayeredVertex {  // with the second layer's coordinates
  Vertex base;
  float u1, v1;
};

// Two triangles per cell of a grid of `columns` x `rows` cells whose vertices go row by row.
std::vector<uint16_t> GridIndices(uint32_t columns, uint32_t rows) {
  std::vector<uint16_t> indices;
  for (uint32_t row = 0; row < rows; ++row) {
    for (uint32_t column = 0; column < columns; ++column) {
      const auto a = static_cast<uint16_t>(row * (columns + 1) + column), b = static_cast<uint16_t>(a + 1),
                 c = static_cast<uint16_t>(a + columns + 1), d = static_cast<uint16_t>(c + 1);
      indices.insert(indices.end(), {a, c, b, b, c, d});
    }
  }
  return indices;
}

const d3d::VertexElement kRigidElements[] = {{0, 0, d3d::DeclType::Float3, 0, d3d::DeclUsage::Position, 0},
                                             {0, 12, d3d::DeclType::Float3, 0, d3d::DeclUsage::Normal, 0},
                                             {0, 24, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 0},
                                             d3d::kDeclarationEnd};
const d3d::VertexElement kPositionElements[] = {{0, 0, d3d::DeclType::Float3, 0, d3d::DeclUsage::Position, 0},
                                                d3d::kDeclarationEnd};
const d3d::VertexElement kLayeredElements[] = {{0, 0, d3d::DeclType::Float3, 0, d3d::DeclUsage::Position, 0},
                                               {0, 12, d3d::DeclType::Float3, 0, d3d::DeclUsage::Normal, 0},
                                               {0, 24, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 0},
                                               {0, 32, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 1},
                                               d3d::kDeclarationEnd};

}  // namespace

// One thing to draw: its effect (a material variant, shared by the bodies of that variant) and,
// for what the water mirrors, the same variant of the reflection pass's material; buffers,
// textures by semantic and the values it is drawn with.
struct SampleScene::Body {
  std::shared_ptr<d3d::Effect> effect;
  std::shared_ptr<d3d::Effect> reflectionEffect;
  std::shared_ptr<d3d::VertexDeclaration> declaration;
  std::shared_ptr<d3d::VertexBuffer> vertices;
  std::shared_ptr<d3d::IndexBuffer> indices;
  uint32_t stride = 0, vertexCount = 0, triangles = 0;
  std::vector<std::pair<const char*, std::shared_ptr<d3d::Texture>>> textures;
  d3d::Matrix world = d3d::MatrixIdentity();
  d3d::Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};  // ColorMultiply: the body's parameter set colour
  bool lit = true;
};

namespace {

// The steps that make the scene's bodies on a device, each failure noted as one line; bodies of
// one material variant share its effect.
class BodyMaker {
 public:
  using Body = SampleScene::Body;
  BodyMaker(d3d::Device& device, std::vector<std::string>& errors) : m_device(device), m_errors(errors) {}

  Body Sky() {
    // A dome around the camera, from a little below the horizon to the zenith.
    constexpr uint32_t kSegments = 24, kRings = 8;
    constexpr float kRadius = 150.0f, kPi = 3.14159265f;
    std::vector<Vertex> vertices;
    for (uint32_t ring = 0; ring <= kRings; ++ring) {
      const float elevation = -0.2f + (kPi / 2 + 0.2f) * static_cast<float>(ring) / kRings;
      for (uint32_t segment = 0; segment <= kSegments; ++segment) {
        const float around = 2 * kPi * static_cast<float>(segment) / kSegments;
        const float x = std::cos(elevation) * std::cos(around), y = std::sin(elevation),
                    z = std::cos(elevation) * std::sin(around);
        vertices.push_back({x * kRadius, y * kRadius, z * kRadius, -x, -y, -z, static_cast<float>(segment) / kSegments,
                            1.0f - std::max(elevation, 0.0f) / (kPi / 2)});
      }
    }
    Body body = MakeBody(kRigidMesh, kRigidElements, vertices, GridIndices(kSegments, kRings));
    // Deep blue at the top to a pale haze at the horizon.
    const auto gradient = MakeTexture(1, 32, [](uint32_t, uint32_t y) {
      const float t = static_cast<float>(y) / 31.0f;
      return Argb(0.18f + 0.57f * t, 0.37f + 0.47f * t, 0.62f + 0.3f * t);
    });
    body.textures = {{"DiffuseTexture", gradient}};
    body.lit = false;
    return body;
  }

  Body Terrain() {
    // A height grid of 2-unit cells: grass tiles every 8 units, a detail layer every 2.
    constexpr int kCells = 24;
    constexpr float kCell = 2.0f, kHalf = kTerrainHalf;
    static_assert(kCells * kCell / 2 == kHalf);
    std::vector<LayeredVertex> vertices;
    for (int row = 0; row <= kCells; ++row) {
      for (int column = 0; column <= kCells; ++column) {
        const float x = -kHalf + static_cast<float>(column) * kCell, z = -kHalf + static_cast<float>(row) * kCell;
        const float dx = Height(x + 0.5f, z) - Height(x - 0.5f, z), dz = Height(x, z + 0.5f) - Height(x, z - 0.5f);
        const d3d::Vector3 normal = d3d::Vec3Normalize(d3d::Vector3{-dx, 1.0f, -dz});
        vertices.push_back(
            {{x, Height(x, z), z, normal.x, normal.y, normal.z, x / 8.0f, z / 8.0f}, x / 2.0f, z / 2.0f});
      }
    }
    Body body = MakeBody(kTwoLayers, kLayeredElements, vertices, GridIndices(kCells, kCells));
    const auto grass = MakeTexture(16, 16, [](uint32_t x, uint32_t y) {
      const float n = Noise(x, y);
      if (n > 0.85f) return Argb(0.45f, 0.36f, 0.22f);  // bare earth
      const float shade = ((x / 4 + y / 4) % 2 == 0 ? 0.9f : 1.0f) * (0.85f + 0.15f * n);
      return Argb(0.3f * shade, 0.52f * shade, 0.2f * shade);
    });
    const auto detail = MakeTexture(8, 8, [](uint32_t x, uint32_t y) {
      const float grey = 0.42f + 0.16f * Noise(x + 97, y + 13);
      return Argb(grey, grey, grey);
    });
    body.textures = {{"DiffuseTexture", grass}, {"DiffuseTexture1", detail}};
    return body;
  }

  Body Crate() {
    // A 3-unit box with planked faces, turned and set on the ground.
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    const float axes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : axes) {
      // Two directions across the face, so that u x v points out of it.
      const d3d::Vector3 normal{n[0], n[1], n[2]};
      const d3d::Vector3 across = std::abs(n[1]) > 0.5f ? d3d::Vector3{1, 0, 0} : d3d::Vector3{0, 1, 0};
      const d3d::Vector3 u = d3d::Vec3Cross(across, normal), v = d3d::Vec3Cross(normal, u);
      const auto base = static_cast<uint16_t>(vertices.size());
      const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (const auto& c : corners) {
        vertices.push_back({1.5f * (normal.x + c[0] * u.x + c[1] * v.x), 1.5f * (normal.y + c[0] * u.y + c[1] * v.y),
                            1.5f * (normal.z + c[0] * u.z + c[1] * v.z), normal.x, normal.y, normal.z, (c[0] + 1) / 2,
                            (1 - c[1]) / 2});
      }
      indices.insert(indices.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                                     static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
    }
    Body body = MakeBody(kRigidMesh, kRigidElements, vertices, indices);
    const auto planks = MakeTexture(16, 16, [](uint32_t x, uint32_t y) {
      if (x == 0 || y == 0 || x == 15 || y == 15) return Argb(0.85f, 0.75f, 0.55f);  // the frame
      const float grain = 0.9f + 0.1f * Noise(x, y / 3);
      return y % 5 == 0 ? Argb(0.3f, 0.18f, 0.08f) : Argb(0.62f * grain, 0.4f * grain, 0.2f * grain);
    });
    body.textures = {{"DiffuseTexture", planks}};
    const float x = 3.0f, z = 4.0f;
    body.world = d3d::MatrixMultiply(d3d::MatrixRotationY(0.6f), d3d::MatrixTranslation(x, Height(x, z) + 1.2f, z));
    return body;
  }

  // The water surface as the engine's water geometry lays it: one flat quad at the water level
  // (over the terrain's square here), positions only, through water.fx in the water's colour;
  // the terrain hides it wherever the ground is higher, so only the pond shows.
  Body Water(const std::shared_ptr<d3d::Texture>& reflection) {
    const float h = kTerrainHalf;
    const std::vector<d3d::Vector3> vertices = {
        {-h, kWaterLevel, -h}, {h, kWaterLevel, -h}, {-h, kWaterLevel, h}, {h, kWaterLevel, h}};
    Body body = MakeBody(Effect("data/shaders/water.fx", std::nullopt), nullptr, kPositionElements, vertices,
                         GridIndices(1, 1));
    body.textures = {{"TextureReflection", reflection}};
    body.colour = d3d::Vector4{0.05f, 0.34f, 0.36f, 0.7f};  // blue-green, a little of the bottom showing
    return body;
  }

 private:
  bool Made(d3d::Result result, const std::string& what) {
    if (result != d3d::Result::Ok) m_errors.push_back(what + " failed");
    return result == d3d::Result::Ok;
  }

  // The effect file under the engine's name, made once per file and material variant mask (no
  // mask: an effect the engine loads without defines).
  std::shared_ptr<d3d::Effect> Effect(const char* name, std::optional<uint32_t> mask) {
    std::shared_ptr<d3d::Effect>& made = m_effects[{name, mask}];
    if (made) return made;
    const std::optional<std::string> source = ReadText(*SampleFile(name));
    if (!source) m_errors.push_back(std::string("reading ") + name + " failed");
    SampleIncludes includes;
    std::string errors;
    const std::vector<d3d::EffectMacro> defines = mask ? MaterialDefines(*mask) : std::vector<d3d::EffectMacro>{};
    Made(d3d::CreateEffect(m_device, source.value_or(""), name, defines, &includes, nullptr, made, &errors),
         std::string("CreateEffect of ") + name + " (" + errors + ")");
    return made;
  }

  std::shared_ptr<d3d::Texture> MakeTexture(uint32_t w, uint32_t h,
                                            const std::function<uint32_t(uint32_t, uint32_t)>& texel) {
    std::shared_ptr<d3d::Texture> texture;
    if (!Made(m_device.CreateTexture(w, h, 1, 0, d3d::Format::A8R8G8B8, d3d::Pool::Managed, texture),
              "CreateTexture")) {
      return nullptr;
    }
    d3d::LockedRect locked;
    if (!Made(texture->LockRect(0, locked, nullptr, 0), "LockRect")) return texture;
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        const uint32_t value = texel(x, y);
        std::memcpy(static_cast<uint8_t*>(locked.bits) + y * static_cast<uint32_t>(locked.pitch) + x * 4, &value, 4);
      }
    }
    texture->UnlockRect(0);
    return texture;
  }

  // A body of the material variant `mask`, drawn in the normal view and mirrored by the water.
  template <typename V>
  Body MakeBody(uint32_t mask, std::span<const d3d::VertexElement> elements, const std::vector<V>& vertices,
                const std::vector<uint16_t>& indices) {
    return MakeBody(Effect("DATA/SHADERS/common.fx", mask), Effect("DATA/SHADERS/common_water.fx", mask), elements,
                    vertices, indices);
  }

  template <typename V>
  Body MakeBody(std::shared_ptr<d3d::Effect> effect, std::shared_ptr<d3d::Effect> reflectionEffect,
                std::span<const d3d::VertexElement> elements, const std::vector<V>& vertices,
                const std::vector<uint16_t>& indices) {
    Body body;
    body.effect = std::move(effect);
    body.reflectionEffect = std::move(reflectionEffect);
    Made(m_device.CreateVertexDeclaration(elements.data(), body.declaration), "CreateVertexDeclaration");
    const auto vertexBytes = static_cast<uint32_t>(vertices.size() * sizeof(V));
    const auto indexBytes = static_cast<uint32_t>(indices.size() * sizeof(uint16_t));
    Made(m_device.CreateVertexBuffer(vertexBytes, 0, 0, d3d::Pool::Managed, body.vertices), "CreateVertexBuffer");
    Made(m_device.CreateIndexBuffer(indexBytes, 0, d3d::Format::Index16, d3d::Pool::Managed, body.indices),
         "CreateIndexBuffer");
    void* data = nullptr;
    if (body.vertices && body.vertices->Lock(0, 0, &data, 0) == d3d::Result::Ok) {
      std::memcpy(data, vertices.data(), vertexBytes);
      body.vertices->Unlock();
    }
    if (body.indices && body.indices->Lock(0, 0, &data, 0) == d3d::Result::Ok) {
      std::memcpy(data, indices.data(), indexBytes);
      body.indices->Unlock();
    }
    body.stride = sizeof(V);
    body.vertexCount = static_cast<uint32_t>(vertices.size());
    body.triangles = static_cast<uint32_t>(indices.size() / 3);
    return body;
  }

  d3d::Device& m_device;
  std::vector<std::string>& m_errors;
  std::map<std::pair<std::string, std::optional<uint32_t>>, std::shared_ptr<d3d::Effect>> m_effects;
};

}  // namespace

// The camera every frame is seen from, and its image in the water plane: the reflection pass
// draws what lies above the water from the mirrored eye (the water's reflection camera).
struct SampleScene::View {
  d3d::Vector3 eye;
  d3d::Matrix viewProjection;
  d3d::Matrix reflectViewProjection;

  View(uint32_t width, uint32_t height) : eye{0.0f, 7.0f, -16.0f} {
    const d3d::Vector3 at{0.0f, 1.0f, 4.0f}, up{0.0f, 1.0f, 0.0f};
    const d3d::Matrix projection =
        d3d::MatrixPerspectiveFovLH(0.96f, static_cast<float>(width) / static_cast<float>(height), 0.5f, 300.0f);
    viewProjection = d3d::MatrixMultiply(d3d::MatrixLookAtLH(eye, at, up), projection);
    const auto mirrored = [](const d3d::Vector3& p) { return d3d::Vector3{p.x, 2.0f * kWaterLevel - p.y, p.z}; };
    reflectViewProjection = d3d::MatrixMultiply(d3d::MatrixLookAtLH(mirrored(eye), mirrored(at), up), projection);
  }
};

SampleScene::SampleScene(d3d::Device& device, uint32_t width, uint32_t height)
    : m_device(device), m_width(width), m_height(height), m_view(std::make_unique<View>(width, height)) {
  // The reflection target and its depth at the screen size, as the renderer keeps its water targets.
  if (device.CreateTexture(width, height, 1, d3d::Usage::RenderTarget, d3d::Format::A8R8G8B8, d3d::Pool::Default,
                           m_reflection) != d3d::Result::Ok ||
      device.CreateDepthStencilSurface(width, height, d3d::Format::D24S8, d3d::MultisampleType::None,
                                       m_reflectionDepth) != d3d::Result::Ok) {
    m_errors.push_back("the reflection target failed");
  }
  BodyMaker maker(device, m_errors);
  m_bodies.push_back(maker.Sky());
  m_bodies.push_back(maker.Terrain());
  m_bodies.push_back(maker.Crate());
  m_water = std::make_unique<Body>(maker.Water(m_reflection));
}

SampleScene::~SampleScene() = default;

void SampleScene::Draw() {
  // The reflection pass: what lies above the water, from the mirrored eye, into the reflection
  // target, cleared to the horizon's haze (the renderer's clear colour).
  if (m_reflection && m_reflectionDepth) {
    const std::shared_ptr<d3d::Surface> backBuffer = m_device.GetRenderTarget(0);
    const std::shared_ptr<d3d::Surface> depth = m_device.GetDepthStencilSurface();
    m_device.SetRenderTarget(0, m_reflection->GetSurfaceLevel(0));
    m_device.SetDepthStencilSurface(m_reflectionDepth);
    m_device.Clear(0, nullptr, d3d::ClearFlags::Target | d3d::ClearFlags::ZBuffer, 0xFFB8C7D9u, 1.0f, 0);
    m_device.BeginScene();
    for (const Body& body : m_bodies) DrawBody(body, Pass::Reflection);
    m_device.EndScene();
    m_device.SetRenderTarget(0, backBuffer);
    m_device.SetDepthStencilSurface(depth);
  }
  // The normal view, then the water blended over it.
  m_device.Clear(0, nullptr, d3d::ClearFlags::Target | d3d::ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
  m_device.BeginScene();
  for (const Body& body : m_bodies) DrawBody(body, Pass::Normal);
  DrawBody(*m_water, Pass::Normal);
  m_device.EndScene();
}

// The frame's values every body's effect reads, as the renderer's parameter binder sets them
// (the main camera's position in both passes, the mirror plane that keeps what is above the
// water, the reflection camera's matrix), then the passes of the body's effect for that pass.
void SampleScene::DrawBody(const Body& body, Pass pass) {
  const bool reflection = pass == Pass::Reflection;
  d3d::Effect* drawn = reflection ? body.reflectionEffect.get() : body.effect.get();
  if (drawn == nullptr) return;
  d3d::Effect& effect = *drawn;
  const char* technique = reflection ? "Reflection" : "Default";
  const d3d::Matrix& viewProjection = reflection ? m_view->reflectViewProjection : m_view->viewProjection;
  const d3d::Vector3& eye = m_view->eye;
  const auto semantic = [&effect](const char* name) { return effect.GetParameterBySemantic(0, name); };
  effect.SetMatrix(semantic("World"), body.world);
  effect.SetMatrix(semantic("ViewProjection"), viewProjection);
  effect.SetMatrix(semantic("ReflectViewProjection"), m_view->reflectViewProjection);
  effect.SetVector(semantic("CameraPosition"), d3d::Vector4{eye.x, eye.y, eye.z, 1.0f});
  effect.SetVector(semantic("WaterPlane"), d3d::Vector4{0.0f, 1.0f, 0.0f, -kWaterLevel});
  // A fixed moment of the ripples, so that every picture is the same.
  effect.SetFloat(semantic("ApplicationTime"), 2.5f);
  effect.SetVector(semantic("ColorMultiply"), body.colour);
  const d3d::Vector3 sun = d3d::Vec3Normalize(d3d::Vector3{-0.5f, -0.7f, 0.5f});
  effect.SetVector(semantic("SunLightDirection"), d3d::Vector4{sun.x, sun.y, sun.z, 0.0f});
  // The sky shows its texture as it is: all ambient light, no sun, no fog.
  effect.SetVector(semantic("GlobalAmbient"),
                   body.lit ? d3d::Vector4{0.35f, 0.35f, 0.4f, 1.0f} : d3d::Vector4{1, 1, 1, 1});
  effect.SetVector(semantic("GlobalDiffuse"),
                   body.lit ? d3d::Vector4{0.8f, 0.75f, 0.65f, 1.0f} : d3d::Vector4{0, 0, 0, 1});
  effect.SetVector(semantic("FogParameters"), d3d::Vector4{25.0f, 90.0f, 0.0f, 0.0f});
  effect.SetVector(semantic("FogColor"), d3d::Vector4{0.72f, 0.78f, 0.85f, body.lit ? 1.0f : 0.0f});
  for (const auto& [name, texture] : body.textures) effect.SetTexture(semantic(name), texture);

  m_device.SetVertexDeclaration(body.declaration);
  m_device.SetStreamSource(0, body.vertices, 0, body.stride);
  m_device.SetIndices(body.indices);
  uint32_t passes = 0;
  if (effect.SetTechnique(effect.GetTechniqueByName(technique)) != d3d::Result::Ok ||
      effect.Begin(&passes, d3d::EffectFlags::DontSaveState) != d3d::Result::Ok) {
    m_errors.push_back(std::string("the technique \"") + technique + "\" failed");
    return;
  }
  for (uint32_t index = 0; index < passes; ++index) {
    effect.BeginPass(index);
    if (m_device.DrawIndexedPrimitive(d3d::PrimitiveType::TriangleList, 0, 0, body.vertexCount, 0, body.triangles) !=
        d3d::Result::Ok) {
      m_errors.push_back("DrawIndexedPrimitive failed");
    }
    effect.EndPass();
  }
  effect.End();
}

}  // namespace tests::d3d9
