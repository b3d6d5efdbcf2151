// The sample's effect files drawing a small scene on the OpenGL executor, compared with a golden
// image: a sky dome, a terrain of two texture layers over a height grid and a textured crate, lit
// by the sun and fogged, from a fixed camera, 160 x 120. The picture is taken as a screenshot
// takes it (Present, then the front buffer), so it also covers what the frame shows.
//
// The golden image is Tests/Platform/D3D9/Golden/sample_scene.dds (uncompressed A8R8G8B8). Every
// channel of every pixel must lie within kTolerance of it, except at most kOutlierShare of the
// pixels: OpenGL leaves drivers some freedom in filtering and interpolation precision (llvmpipe
// against the hardware drivers of Mesa), and silhouette pixels may be covered differently. On a
// failure the picture drawn and a difference image (each channel's difference times four) are
// written to the test's temporary folder, named in the failure message.
//
// To make the golden image again after a deliberate change of the effects or the layer, run
//     FIELDRUN_UPDATE_GOLDEN=1 build/test/bin/platform_tests --gtest_filter='SampleSceneOnOpenGl.*'
// look at the new picture and commit it; the test then reports itself skipped.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/D3DXMath.h"
#include "platform/D3D9/D3DXTexture.h"
#include "platform/D3D9/ImageCodec.h"
#include "tests/Platform/D3D9/GlTestDevice.h"
#include "tests/Platform/D3D9/SampleShaderFiles.h"

namespace {

namespace d3d = platform::d3d9;
namespace fs = std::filesystem;

constexpr int kTolerance = 8;             // per channel, of 255
constexpr double kOutlierShare = 0.005;   // of the pixels, that may differ by more
constexpr uint32_t kRigidMesh = 0x1;      // RIGID_MESH
constexpr uint32_t kTwoLayers = 0x11;     // RIGID_MESH | TWO_UV_ENABLED

const fs::path kGolden = fs::path(FIELDRUN_GOLDEN_FOLDER) / "sample_scene.dds";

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

// The terrain's height at a point of the plane.
float Height(float x, float z) { return 1.5f * std::sin(0.25f * x) * std::cos(0.2f * z) + 0.8f * std::sin(0.13f * x + 0.31f * z); }

struct Vertex {  // the rigid material's vertices: position, normal, coordinates
  float px, py, pz, nx, ny, nz, u, v;
};
struct LayeredVertex {  // with the second layer's coordinates
  Vertex base;
  float u1, v1;
};

// One thing to draw: its effect (a material variant, shared by the bodies of that variant),
// buffers, textures by semantic and the values it is drawn with.
struct Body {
  std::shared_ptr<d3d::Effect> effect;
  std::shared_ptr<d3d::VertexDeclaration> declaration;
  std::shared_ptr<d3d::VertexBuffer> vertices;
  std::shared_ptr<d3d::IndexBuffer> indices;
  uint32_t stride = 0, vertexCount = 0, triangles = 0;
  std::vector<std::pair<const char*, std::shared_ptr<d3d::Texture>>> textures;
  d3d::Matrix world = d3d::MatrixIdentity();
  bool lit = true;
};

class SampleSceneOnOpenGl : public tests::d3d9::GlDeviceTest {
 protected:
  SampleSceneOnOpenGl() {
    width = 160;
    height = 120;
  }
  void TearDown() override {
    m_effects.clear();  // before their device
    GlDeviceTest::TearDown();
  }

  std::shared_ptr<d3d::Texture> MakeTexture(uint32_t w, uint32_t h, const std::function<uint32_t(uint32_t, uint32_t)>& texel) {
    std::shared_ptr<d3d::Texture> texture;
    EXPECT_EQ(device->CreateTexture(w, h, 1, 0, d3d::Format::A8R8G8B8, d3d::Pool::Managed, texture), d3d::Result::Ok);
    if (!texture) return nullptr;
    d3d::LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, locked, nullptr, 0), d3d::Result::Ok);
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        const uint32_t value = texel(x, y);
        std::memcpy(static_cast<uint8_t*>(locked.bits) + y * static_cast<uint32_t>(locked.pitch) + x * 4, &value, 4);
      }
    }
    texture->UnlockRect(0);
    return texture;
  }

  std::shared_ptr<d3d::Effect> MaterialEffect(uint32_t mask) {
    std::shared_ptr<d3d::Effect>& made = m_effects[mask];
    if (made) return made;
    const char* name = "DATA/SHADERS/common.fx";
    const std::optional<std::string> source = tests::d3d9::ReadText(*tests::d3d9::SampleFile(name));
    EXPECT_TRUE(source.has_value());
    tests::d3d9::SampleIncludes includes;
    std::shared_ptr<d3d::Effect> effect;
    std::string errors;
    EXPECT_EQ(d3d::CreateEffect(*device, source.value_or(""), name, tests::d3d9::MaterialDefines(mask), &includes, nullptr,
                                effect, &errors),
              d3d::Result::Ok)
        << errors;
    made = effect;
    return effect;
  }

  template <typename V>
  Body MakeBody(uint32_t mask, std::span<const d3d::VertexElement> elements, const std::vector<V>& vertices,
                const std::vector<uint16_t>& indices) {
    Body body;
    body.effect = MaterialEffect(mask);
    EXPECT_EQ(device->CreateVertexDeclaration(elements.data(), body.declaration), d3d::Result::Ok);
    const auto vertexBytes = static_cast<uint32_t>(vertices.size() * sizeof(V));
    const auto indexBytes = static_cast<uint32_t>(indices.size() * sizeof(uint16_t));
    EXPECT_EQ(device->CreateVertexBuffer(vertexBytes, 0, 0, d3d::Pool::Managed, body.vertices), d3d::Result::Ok);
    EXPECT_EQ(device->CreateIndexBuffer(indexBytes, 0, d3d::Format::Index16, d3d::Pool::Managed, body.indices),
              d3d::Result::Ok);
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

  // The frame's values every body's material reads, as the renderer's parameter binder sets them.
  void SetFrame(d3d::Effect& effect, const d3d::Matrix& world, bool lit) {
    const d3d::Vector3 eye{0.0f, 7.0f, -16.0f};
    const d3d::Matrix view = d3d::MatrixLookAtLH(eye, d3d::Vector3{0.0f, 1.0f, 4.0f}, d3d::Vector3{0.0f, 1.0f, 0.0f});
    const d3d::Matrix projection =
        d3d::MatrixPerspectiveFovLH(0.96f, static_cast<float>(width) / static_cast<float>(height), 0.5f, 300.0f);
    const auto semantic = [&effect](const char* name) { return effect.GetParameterBySemantic(0, name); };
    effect.SetMatrix(semantic("World"), world);
    effect.SetMatrix(semantic("ViewProjection"), d3d::MatrixMultiply(view, projection));
    effect.SetVector(semantic("CameraPosition"), d3d::Vector4{eye.x, eye.y, eye.z, 1.0f});
    const d3d::Vector3 sun = d3d::Vec3Normalize(d3d::Vector3{-0.5f, -0.7f, 0.5f});
    effect.SetVector(semantic("SunLightDirection"), d3d::Vector4{sun.x, sun.y, sun.z, 0.0f});
    // The sky shows its texture as it is: all ambient light, no sun, no fog.
    effect.SetVector(semantic("GlobalAmbient"), lit ? d3d::Vector4{0.35f, 0.35f, 0.4f, 1.0f} : d3d::Vector4{1, 1, 1, 1});
    effect.SetVector(semantic("GlobalDiffuse"), lit ? d3d::Vector4{0.8f, 0.75f, 0.65f, 1.0f} : d3d::Vector4{0, 0, 0, 1});
    effect.SetVector(semantic("FogParameters"), d3d::Vector4{25.0f, 90.0f, 0.0f, 0.0f});
    effect.SetVector(semantic("FogColor"), d3d::Vector4{0.72f, 0.78f, 0.85f, lit ? 1.0f : 0.0f});
  }

  void Draw(const Body& body) {
    SetFrame(*body.effect, body.world, body.lit);
    for (const auto& [semantic, texture] : body.textures) {
      body.effect->SetTexture(body.effect->GetParameterBySemantic(0, semantic), texture);
    }
    device->SetVertexDeclaration(body.declaration);
    device->SetStreamSource(0, body.vertices, 0, body.stride);
    device->SetIndices(body.indices);
    d3d::Effect& effect = *body.effect;
    ASSERT_EQ(effect.SetTechnique(effect.GetTechniqueByName("Default")), d3d::Result::Ok);
    uint32_t passes = 0;
    ASSERT_EQ(effect.Begin(&passes, d3d::EffectFlags::DontSaveState), d3d::Result::Ok);
    for (uint32_t pass = 0; pass < passes; ++pass) {
      effect.BeginPass(pass);
      EXPECT_EQ(device->DrawIndexedPrimitive(d3d::PrimitiveType::TriangleList, 0, 0, body.vertexCount, 0, body.triangles),
                d3d::Result::Ok);
      effect.EndPass();
    }
    effect.End();
  }

  Body Sky() {
    // A dome around the camera, from a little below the horizon to the zenith.
    constexpr uint32_t kSegments = 24, kRings = 8;
    constexpr float kRadius = 150.0f, kPi = 3.14159265f;
    std::vector<Vertex> vertices;
    for (uint32_t ring = 0; ring <= kRings; ++ring) {
      const float elevation = -0.2f + (kPi / 2 + 0.2f) * static_cast<float>(ring) / kRings;
      for (uint32_t segment = 0; segment <= kSegments; ++segment) {
        const float around = 2 * kPi * static_cast<float>(segment) / kSegments;
        const float x = std::cos(elevation) * std::cos(around), y = std::sin(elevation), z = std::cos(elevation) * std::sin(around);
        vertices.push_back({x * kRadius, y * kRadius, z * kRadius, -x, -y, -z, static_cast<float>(segment) / kSegments,
                            1.0f - std::max(elevation, 0.0f) / (kPi / 2)});
      }
    }
    std::vector<uint16_t> indices;
    for (uint32_t ring = 0; ring < kRings; ++ring) {
      for (uint32_t segment = 0; segment < kSegments; ++segment) {
        const auto a = static_cast<uint16_t>(ring * (kSegments + 1) + segment), b = static_cast<uint16_t>(a + 1),
                   c = static_cast<uint16_t>(a + kSegments + 1), d = static_cast<uint16_t>(c + 1);
        indices.insert(indices.end(), {a, c, b, b, c, d});
      }
    }
    const d3d::VertexElement elements[] = {{0, 0, d3d::DeclType::Float3, 0, d3d::DeclUsage::Position, 0},
                                           {0, 12, d3d::DeclType::Float3, 0, d3d::DeclUsage::Normal, 0},
                                           {0, 24, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 0},
                                           d3d::kDeclarationEnd};
    Body body = MakeBody(kRigidMesh, elements, vertices, indices);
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
    constexpr float kCell = 2.0f, kHalf = kCells * kCell / 2;
    std::vector<LayeredVertex> vertices;
    for (int row = 0; row <= kCells; ++row) {
      for (int column = 0; column <= kCells; ++column) {
        const float x = -kHalf + static_cast<float>(column) * kCell, z = -kHalf + static_cast<float>(row) * kCell;
        const float dx = Height(x + 0.5f, z) - Height(x - 0.5f, z), dz = Height(x, z + 0.5f) - Height(x, z - 0.5f);
        const d3d::Vector3 normal = d3d::Vec3Normalize(d3d::Vector3{-dx, 1.0f, -dz});
        vertices.push_back({{x, Height(x, z), z, normal.x, normal.y, normal.z, x / 8.0f, z / 8.0f}, x / 2.0f, z / 2.0f});
      }
    }
    std::vector<uint16_t> indices;
    for (int row = 0; row < kCells; ++row) {
      for (int column = 0; column < kCells; ++column) {
        const auto a = static_cast<uint16_t>(row * (kCells + 1) + column), b = static_cast<uint16_t>(a + 1),
                   c = static_cast<uint16_t>(a + kCells + 1), d = static_cast<uint16_t>(c + 1);
        indices.insert(indices.end(), {a, c, b, b, c, d});
      }
    }
    const d3d::VertexElement elements[] = {{0, 0, d3d::DeclType::Float3, 0, d3d::DeclUsage::Position, 0},
                                           {0, 12, d3d::DeclType::Float3, 0, d3d::DeclUsage::Normal, 0},
                                           {0, 24, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 0},
                                           {0, 32, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 1},
                                           d3d::kDeclarationEnd};
    Body body = MakeBody(kTwoLayers, elements, vertices, indices);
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
    const d3d::VertexElement elements[] = {{0, 0, d3d::DeclType::Float3, 0, d3d::DeclUsage::Position, 0},
                                           {0, 12, d3d::DeclType::Float3, 0, d3d::DeclUsage::Normal, 0},
                                           {0, 24, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 0},
                                           d3d::kDeclarationEnd};
    Body body = MakeBody(kRigidMesh, elements, vertices, indices);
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

  // The scene as a screenshot sees it: drawn, presented, and read from the front buffer.
  std::shared_ptr<d3d::Surface> Screenshot() {
    const Body sky = Sky(), terrain = Terrain(), crate = Crate();
    device->Clear(0, nullptr, d3d::ClearFlags::Target | d3d::ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    Draw(sky);
    Draw(terrain);
    Draw(crate);
    device->EndScene();
    EXPECT_EQ(device->Present(), d3d::Result::Ok);
    std::shared_ptr<d3d::Surface> shot;
    EXPECT_EQ(device->CreateOffscreenPlainSurface(width, height, d3d::Format::A8R8G8B8, d3d::Pool::SystemMemory, shot),
              d3d::Result::Ok);
    if (shot) {
      EXPECT_EQ(device->GetFrontBufferData(*shot), d3d::Result::Ok);
    }
    return shot;
  }

 private:
  std::map<uint32_t, std::shared_ptr<d3d::Effect>> m_effects;  // by variant mask
};

TEST_F(SampleSceneOnOpenGl, TheSceneMatchesItsGoldenImage) {
  const std::shared_ptr<d3d::Surface> shot = Screenshot();
  ASSERT_TRUE(shot);
  for (const std::string& record : log) ADD_FAILURE() << record;
  if (const char* update = std::getenv("FIELDRUN_UPDATE_GOLDEN"); update && *update && std::string(update) != "0") {
    ASSERT_EQ(d3d::SaveSurfaceToFile(kGolden.string(), d3d::ImageFileFormat::Dds, *shot, nullptr), d3d::Result::Ok);
    GTEST_SKIP() << "FIELDRUN_UPDATE_GOLDEN is set: the golden image was written to " << kGolden.string()
                 << "; look at it and commit it";
  }
  const std::optional<std::string> goldenBytes = tests::d3d9::ReadText(kGolden);
  ASSERT_TRUE(goldenBytes.has_value()) << "no golden image at " << kGolden.string()
                                       << " (FIELDRUN_UPDATE_GOLDEN=1 makes it)";
  const std::optional<d3d::Image> golden =
      d3d::ReadDds(std::span(reinterpret_cast<const uint8_t*>(goldenBytes->data()), goldenBytes->size()));
  ASSERT_TRUE(golden.has_value());
  ASSERT_EQ(golden->format, d3d::Format::A8R8G8B8);
  ASSERT_EQ(golden->width, width);
  ASSERT_EQ(golden->height, height);

  // Channel by channel, and a difference image of the same size.
  std::shared_ptr<d3d::Surface> difference;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(width, height, d3d::Format::A8R8G8B8, d3d::Pool::SystemMemory, difference),
            d3d::Result::Ok);
  size_t outliers = 0;
  int largest = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t drawn = 0, expected = 0;
      std::memcpy(&drawn, shot->Bytes().data() + y * shot->Pitch() + x * 4, 4);
      std::memcpy(&expected, golden->At(0, 0).data() + (static_cast<size_t>(y) * width + x) * 4, 4);
      uint32_t shown = 0xFF000000u;
      int most = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const int delta = std::abs(static_cast<int>((drawn >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF));
        most = std::max(most, delta);
        if (shift < 24) shown |= static_cast<uint32_t>(std::min(delta * 4, 255)) << shift;
      }
      std::memcpy(difference->MutableBytes().data() + y * difference->Pitch() + x * 4, &shown, 4);
      largest = std::max(largest, most);
      if (most > kTolerance) ++outliers;
    }
  }
  const auto allowed = static_cast<size_t>(kOutlierShare * width * height);
  if (outliers <= allowed) return;
  const fs::path folder = fs::path(testing::TempDir()) / "fieldrun_sample_scene";
  std::error_code error;
  fs::create_directories(folder, error);
  const fs::path drawnFile = folder / "drawn.dds", differenceFile = folder / "difference.dds";
  d3d::SaveSurfaceToFile(drawnFile.string(), d3d::ImageFileFormat::Dds, *shot, nullptr);
  d3d::SaveSurfaceToFile(differenceFile.string(), d3d::ImageFileFormat::Dds, *difference, nullptr);
  ADD_FAILURE() << outliers << " pixels differ from " << kGolden.string() << " by more than " << kTolerance
                << " in a channel (at most " << allowed << " may; the largest difference is " << largest
                << "); the picture drawn is " << drawnFile.string() << ", the difference " << differenceFile.string();
}

}  // namespace
