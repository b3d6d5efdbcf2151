// The Direct3D 10 renderer's constructed textures: the textures the interface composes from layers
// (images, texts, points, lines, other constructed textures, a program's own fill), made as render
// targets or dynamic textures and drawn whenever they are queued. Images go through the interface
// sprites in render-target mode; points and lines through gui.fx's TechPoints from a buffer the
// buffer pool lends. Points have no size on this device: a point of size s becomes a block of
// round(s) x round(s) one-pixel points.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/ConstructedTexture.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx10/TextureDX9.h"
#include "engine/dx10/VertexBuffersManager.h"
#include "engine/dx9/InterfaceSprites.h"
#include "engine/dx9/TextureLayerDrawing.h"
#include "platform/D3D10/D3D10Effect.h"
#include "zorez/Text/kvString.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

// The colour of an element or layer word (A8R8G8B8) as four floats.
std::array<float, 4> ColourFloats(uint32_t argb) {
  // Shifts the wanted byte down, masks it and scales 0 to 255 onto 0 to 1. The word keeps alpha on
  // top, the result keeps it last: 0x80FF4000 becomes {1.0, 0.251, 0.0, 0.502}.
  const auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
  return {channel(16), channel(8), channel(0), channel(24)};
}

// Kept between frames: the array only grows.
std::vector<PointVertexDX10>& PointVertices() {
  // One array is shared by all callers, so a reference is good only until the next layer is
  // gathered into it. Clearing keeps the capacity, which spares an allocation per layer.
  static std::vector<PointVertexDX10> vertices;
  return vertices;
}

}  // namespace

// Replaces the contents of the list with the layer's vertices. A layer that is neither points nor
// lines leaves it empty, which drawPrimitiveLayer takes as nothing to draw.
void GatherLayerVertices(const TextureLayer& layer, std::vector<PointVertexDX10>& vertices) {
  vertices.clear();
  const int32_t count = LayerElementCount(layer);
  if (layer.kind == kLayerPoints) {
    // The layer's value is the point size in thousandths: 2500 is 2.5, which rounds to a block of
    // 3 and so 9 vertices for each element. A value under 1000 draws nothing.
    const float size = static_cast<float>(layer.value) / 1000.0f;
    if (!(size >= 1.0f)) return;
    // Sizes come from the interface: a block is at most 64 pixels a side.
    const int32_t block = std::clamp(static_cast<int32_t>(std::lround(size)), 1, 64);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t* e = layer.elements[i];
      const std::array<float, 4> colour = ColourFloats(static_cast<uint32_t>(e[TextureLayer::kColourWord]));
      for (int32_t row = 0; row < block; ++row) {
        for (int32_t column = 0; column < block; ++column) {
          // The element's position is the block's top left pixel, not its centre: a block of 2 at
          // (10, 20) covers columns 10 and 11 and rows 20 and 21. The vertex count grows with the
          // square of the size, up to 4096 for one element.
          vertices.push_back({{static_cast<float>(e[0] + column), static_cast<float>(e[1] + row), 0.5f, 1.0f},
                              colour, size});
        }
      }
    }
  } else if (layer.kind == kLayerLines) {
    for (int32_t i = 0; i < count; ++i) {
      const int32_t* e = layer.elements[i];
      const std::array<float, 4> colour = ColourFloats(static_cast<uint32_t>(e[TextureLayer::kColourWord]));
      // Words 0 and 1 are the start and words 2 and 3 the end. Each element is a separate segment
      // of two vertices, as the line list topology expects, so a connected path has to repeat its
      // joints.
      vertices.push_back({{static_cast<float>(e[0]), static_cast<float>(e[1]), 1.0f, 1.0f}, colour, 1.0f});
      vertices.push_back({{static_cast<float>(e[2]), static_cast<float>(e[3]), 1.0f, 1.0f}, colour, 1.0f});
    }
  }
}

int32_t RendererDX9::createUpdatableTexture(const UpdatableTextureParams& params) {
  // New layers for a live texture; a stale id makes a new texture like a request without one.
  if (const int32_t again = Renderer::createUpdatableTexture(params); again >= 0) return again;
  const int32_t id = firstFreeConstructedTexture();
  const int32_t found = id < kMaxConstructedTextures ? id : -1;
  // A request without layers gets the free id back with nothing placed under it, so an id of 0 or
  // more does not prove that a texture exists. With no free entry the result is -1.
  if (params.layers == nullptr || params.layerCount <= 0 || found < 0) return found;
  const rSpecCreated spec = UpdatableTextureSpec(params);
  Pointer<Texture> texture(createTexture(&spec));
  if (!texture) return found;
  // Placing the layers queues the texture's composition.
  if (placeConstructedTexture(found, params) < 0) return -1;
  // Composition reads the texture from this entry, so it has to be attached before the queued work
  // is drawn.
  r_ConstructedTexture* entry = mutableConstructedTexture(found);
  entry->texture = texture;
  const kv::kvString name = kv::kvString::Format(u"UpdatedTexture_%d.tmp", found);
  texture->setName(name.c_str());
  // A constructed texture is found by id, never by name.
  textureContainer().remove(texture.get());
  return found;
}

// Walks the layers in order, later ones drawing over earlier ones. The target is bound at the
// first layer that draws and stays bound until an end layer or the end of the list. A drawing
// layer after an end layer binds it again and, with clearFirst set, clears it again.
void RendererDX9::buildConstructedTexture(r_ConstructedTexture* constructed) {
  if (constructed == nullptr || m_device == nullptr) return;
  auto* target = dynamic_cast<TextureDX9*>(constructed->texture.get());
  const std::shared_ptr<d3d10::Texture2D> resource = target != nullptr ? target->getD3DResource() : nullptr;
  if (!resource) return;

  const d3d10::ViewportDesc savedViewport = m_device->RSGetViewport();
  std::array<std::shared_ptr<d3d10::RenderTargetView>, 4> savedTargets;
  std::shared_ptr<d3d10::DepthStencilView> savedDepth;
  std::shared_ptr<d3d10::RenderTargetView> view;
  // Does nothing while no view is bound, so it can run at an end layer and once more after the
  // loop. Resetting the view is what tells the loop that the target is no longer bound.
  const auto restore = [&] {
    if (!view) return;
    m_device->OMSetRenderTargets(static_cast<uint32_t>(savedTargets.size()), savedTargets.data(), savedDepth);
    m_device->RSSetViewports(1, &savedViewport);
    view.reset();
  };

  for (const TextureLayer& layer : constructed->layers) {
    if (layer.kind == kLayerEnd) {
      // The target is unbound before the callback gets the memory. Mapping with discard drops the
      // old contents, so the callback has to write every pixel, stepping from row to row by the
      // pitch, which can be larger than the row's pixels.
      restore();
      if (layer.callback != nullptr) {
        d3d10::MappedSubresource mapped;
        if (d3d::Succeeded(resource->Map(0, d3d10::MapType::WriteDiscard, 0, mapped)) && mapped.data != nullptr) {
          layer.callback(static_cast<int32_t>(mapped.rowPitch), mapped.data, layer.callbackData);
          resource->Unmap(0);
        }
      }
      continue;
    }
    // Relies on the drawable kinds being numbered without gaps between these two. Other kinds are
    // skipped before a view is made, so a texture filled only by its callback is never bound as a
    // target, which Direct3D 10 does not allow for dynamic textures.
    if (layer.kind < kLayerImage || layer.kind > kLayerConstructed) continue;
    if (!view) {
      d3d10::RenderTargetViewDesc own;
      own.format = resource->GetDesc().format;
      if (d3d::Failed(m_device->CreateRenderTargetView(resource, &own, view)) || !view) return;
      // The old targets have to be read before the next call replaces them. No depth buffer is
      // bound for the composition; the order of the layers alone decides what covers what.
      for (uint32_t slot = 0; slot < savedTargets.size(); ++slot) savedTargets[slot] = m_device->OMGetRenderTarget(slot);
      savedDepth = m_device->OMGetDepthStencil();
      if (d3d::Failed(m_device->OMSetRenderTargets(1, &view, nullptr))) {
        view.reset();
        return;
      }
      if (constructed->clearFirst != 0) {
        std::array<float, 4> colour = ColourFloats(constructed->fillColor);
        // The fill's own alpha is dropped: 0xFF336699 clears to (0.2, 0.4, 0.6, 0), so pixels no
        // layer touches stay transparent.
        colour[3] = 0.0f;
        m_device->ClearRenderTargetView(*view, colour);
      }
    }
    switch (layer.kind) {
      case kLayerImage:
      case kLayerConstructed:
        drawImageLayer(layer);
        break;
      case kLayerText:
        DrawTextLayer(*this, layer);
        break;
      default:
        drawPrimitiveLayer(layer, resource->GetDesc());
        break;
    }
  }
  restore();
}

void RendererDX9::drawImageLayer(const TextureLayer& layer) {
  std::shared_ptr<d3d10::ShaderResourceView> source;
  if (layer.kind == kLayerImage) {
    source = createShaderResourceViewFromFile(std::u16string(LayerText(layer)).c_str(), 1);
  } else if (const r_ConstructedTexture* other = constructedTexture(layer.value)) {
    if (auto* texture = dynamic_cast<TextureDX9*>(other->texture.get())) source = texture->getD3DTexture();
  }
  // A source that cannot be had costs only this layer; the caller goes on with the next one.
  if (!source || !source->GetResource()) {
    crvLogOutput(u"false && \"could not read non POW2 Texture or No Such texture\"");
    crvLogOutputF(u"Texture <%s> was not loaded", std::u16string(LayerText(layer)).c_str());
    return;
  }
  const d3d10::Texture2DDesc desc = source->GetResource()->GetDesc();
  // Only the first element is used, so an image layer draws one rectangle. The rectangles are
  // completed from the source's real size in pixels.
  const LayerRects r = CompleteLayerRects(layer.elements[0], desc.width, desc.height);
  r_SpriteData sprite;
  sprite.blendType = layer.stateBlock;
  sprite.color = static_cast<uint32_t>(layer.elements[0][TextureLayer::kColourWord]);
  sprite.destRect = {r.left, r.top, r.right, r.bottom};
  sprite.sourceRect = {r.sourceLeft, r.sourceTop, r.sourceRight, r.sourceBottom};
  sprite.angle = 0.0f;
  drawGuiSpriteOf(sprite, source, true);
}

void RendererDX9::drawPrimitiveLayer(const TextureLayer& layer, const d3d10::Texture2DDesc& target) {
  std::vector<PointVertexDX10>& vertices = PointVertices();
  GatherLayerVertices(layer, vertices);
  if (vertices.empty() || !m_guiEffect) return;
  d3d10::EffectPass pass = m_guiEffect->GetTechniqueByName("TechPoints").GetPassByIndex(0);
  if (!pass.IsValid()) return;
  // The layout is made on first use and kept. Its offsets 0, 16 and 32 mirror PointVertexDX10
  // (four floats, four floats, one float), so a change to that struct has to be made here too.
  if (!m_guiPointsLayout) {
    d3d10::PassDesc desc;
    if (d3d::Failed(pass.GetDesc(desc))) {
      crvLogOutput(u"pPass->GetDesc failed at <data/shaders/gui.fx>");
      return;
    }
    const d3d10::InputElementDesc elements[] = {
        {"POSITION", 0, d3d10::DxgiFormat::R32G32B32A32_Float, 0, 0, d3d10::InputClass::PerVertex, 0},
        {"COLOR", 0, d3d10::DxgiFormat::R32G32B32A32_Float, 0, 16, d3d10::InputClass::PerVertex, 0},
        {"PSIZE", 0, d3d10::DxgiFormat::R32_Float, 0, 32, d3d10::InputClass::PerVertex, 0}};
    if (d3d::Failed(m_device->CreateInputLayout(elements, 3, desc.inputSignature, m_guiPointsLayout))) return;
  }
  const auto bytes = static_cast<int32_t>(vertices.size() * sizeof(PointVertexDX10));
  // The buffer is on loan: from here on each path has to reach the release at the end, also when
  // mapping or applying the pass fails.
  std::shared_ptr<d3d10::Buffer> buffer = m_vertexBuffers->acquireVertexBuffer(bytes);
  if (!buffer) return;
  void* mapped = nullptr;
  if (d3d::Succeeded(buffer->Map(d3d10::MapType::WriteDiscard, 0, &mapped)) && mapped != nullptr) {
    std::memcpy(mapped, vertices.data(), static_cast<size_t>(bytes));
    buffer->Unmap();
    // The viewport covers the whole texture, so vertex positions are its pixels. It is not put
    // back here; buildConstructedTexture does that when it restores the targets.
    const d3d10::ViewportDesc viewport{0, 0, target.width, target.height, 0.0f, 1.0f};
    m_device->RSSetViewports(1, &viewport);
    // The texture's pixels with y down (the sprites' projection over the target).
    r_SpriteData whole;
    const InterfaceSpriteValues values = InterfaceSpriteValuesOf(
        whole, static_cast<float>(target.width), static_cast<float>(target.height), 1.0f, 1.0f, true);
    // Only the projection is taken from the blank sprite's values. It has to be set before the
    // pass is applied, since applying is what sends effect variables to the device.
    m_guiEffect->GetVariableByName(kInterfaceVariableNames[kGuiViewProjection]).AsMatrix().SetMatrix(
        values.viewProjection);
    const uint32_t stride = sizeof(PointVertexDX10);
    const uint32_t offset = 0;
    m_device->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
    m_device->IASetInputLayout(m_guiPointsLayout);
    m_device->IASetPrimitiveTopology(layer.kind == kLayerPoints ? d3d10::Topology::PointList
                                                                : d3d10::Topology::LineList);
    if (d3d::Succeeded(pass.Apply(0))) {
      m_device->Draw(static_cast<uint32_t>(vertices.size()), 0);
    }
    // The device now reads from the borrowed buffer, so the remembered vertex source no longer
    // matches what is bound.
    m_currentVertices = nullptr;
  }
  m_vertexBuffers->releaseVertexBuffer(std::move(buffer));
}

}  // namespace crv
