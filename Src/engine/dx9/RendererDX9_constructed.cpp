// The Direct3D 9 renderer's constructed textures: the textures the interface composes from layers
// (images, texts, points, lines, other constructed textures, a program's own fill), made as render
// targets or dynamic textures and drawn on the device whenever they are queued: after a creation,
// a layer change, a device reset or a divide-factor change. Their render-target contents die with
// the device; the layers stay and draw them again.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/LogOutput.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/TextureLayerDrawing.h"
#include "engine/dx9/TextureDX9.h"
#include "engine/dx9/crvStateManagerDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/FvfDeclaration.h"
#include "zorez/Text/kvString.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

constexpr int32_t kImage = kLayerImage, kText = kLayerText, kPoints = kLayerPoints, kLines = kLayerLines,
                  kConstructed = kLayerConstructed, kEnd = kLayerEnd;

// The member order and the 28 bytes must match kTexturedFvf, since the device reads these vertices
// as raw memory: position with rhw, then diffuse colour, then one pair of texture coordinates.
struct TexturedVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(TexturedVertex) == 28);
constexpr uint32_t kTexturedFvf = d3d::Fvf::XyzRhw | d3d::Fvf::Diffuse | (1u << d3d::Fvf::TexCountShift);

struct ColouredVertex {
  float x, y, z, rhw;
  uint32_t colour;
};
static_assert(sizeof(ColouredVertex) == 20);
constexpr uint32_t kColouredFvf = d3d::Fvf::XyzRhw | d3d::Fvf::Diffuse;

}  // namespace

int32_t RendererDX9::createUpdatableTexture(const UpdatableTextureParams& params) {
  // New layers for a live texture; a stale id (its texture removed, or the scene cleared) makes
  // a new texture like a request without one.
  if (const int32_t again = Renderer::createUpdatableTexture(params); again >= 0) return again;
  // Without layers nothing is created: the caller only learns which id a creation would take, or
  // -1 when the table is full.
  const bool hasLayers = params.layers != nullptr && params.layerCount > 0;
  // Removal leaves its entry free and moves no other id: a creation takes the first free entry.
  const int32_t id = firstFreeConstructedTexture();
  const int32_t found = id < kMaxConstructedTextures ? id : -1;
  if (!hasLayers || found < 0) return found;

  const rSpecCreated spec = UpdatableTextureSpec(params);
  const bool filledByProgram = FilledByProgram(params);
  Pointer<Texture> texture(createTexture(&spec));
  if (!texture) return found;
  // Only a texture the program fills is coloured here; the others get their clear in
  // buildConstructedTexture, once they are the render target.
  if (filledByProgram && params.clearFirst != 0) fillTexture(texture.get(), params.fillColor);

  // The entry has to be placed before it can be fetched and given its texture. If placing fails,
  // no entry refers to the new texture and the id is not handed out.
  if (placeConstructedTexture(found, params) < 0) return -1;
  r_ConstructedTexture* entry = mutableConstructedTexture(found);
  entry->texture = texture;
  const kv::kvString name = kv::kvString::Format(u"UpdatedTexture_%d.tmp", found);
  texture->setName(name.c_str());
  // A constructed texture is found by id, never by name.
  m_textures.remove(texture.get());
  return found;
}

// Replays the layers in order. Drawn layers share one switch of the render target, made when the
// first of them is met, while a kEnd layer needs the target put back first because it writes
// through a lock. A texture without a device object, or one that is not a plain 2D texture, is
// left alone.
void RendererDX9::buildConstructedTexture(r_ConstructedTexture* constructed) {
  if (constructed == nullptr || m_device == nullptr) return;
  auto* target = dynamic_cast<TextureDX9*>(constructed->texture.get());
  // This shared pointer keeps the device texture alive for the whole build; texels below only
  // borrows it.
  const std::shared_ptr<d3d::BaseTexture> device = target != nullptr ? target->getD3DTexture() : nullptr;
  if (device == nullptr || device->GetType() != d3d::ResourceType::Texture) return;
  auto* texels = static_cast<d3d::Texture*>(device.get());

  std::shared_ptr<d3d::Surface> savedTarget;
  std::shared_ptr<d3d::Surface> savedDepth;
  bool targetChanged = false;
  // Safe to call repeatedly: it acts only while the texture is the target, so a kEnd layer and the
  // end of the loop can both call it. The defaults are applied again because the layers' state
  // blocks have changed the device states.
  auto restoreTarget = [&] {
    if (!targetChanged) return;
    m_device->SetRenderTarget(0, savedTarget);
    m_device->SetDepthStencilSurface(savedDepth);
    applyStateBlock(kDefaults);
    targetChanged = false;
  };

  for (const TextureLayer& layer : constructed->layers) {
    if (layer.kind == kEnd) {
      restoreTarget();
      if (constructed->clearFirst != 0) fillTexture(target, constructed->fillColor);
      if (layer.callback != nullptr) {
        d3d::LockedRect locked;
        // The pitch is the byte distance between rows and can exceed the width times the texel
        // size, so the callback must step by it. The pointer is valid only until UnlockRect, and a
        // failed lock skips the callback.
        if (d3d::Succeeded(texels->LockRect(0, locked, nullptr, d3d::LockFlags::Discard))) {
          layer.callback(locked.pitch, locked.bits, layer.callbackData);
          texels->UnlockRect(0);
        }
      }
      continue;
    }
    // Kinds outside the drawable range are dropped before the target is touched, so a list of only
    // such layers changes no device state.
    if (layer.kind < kImage || layer.kind > kConstructed) continue;

    if (!targetChanged) {
      const std::shared_ptr<d3d::Surface> top = texels->GetSurfaceLevel(0);
      if (top == nullptr) return;
      savedTarget = m_device->GetRenderTarget(0);
      savedDepth = m_device->GetDepthStencilSurface();
      // Setting target 0 also resets the viewport to the whole texture, so the clear below covers
      // all of it. A failure here returns with targetChanged still false, as there is nothing to
      // restore.
      if (d3d::Failed(m_device->SetRenderTarget(0, top))) return;
      // Direct3D 9 needs a depth surface at least as large as the target, which the saved one may
      // not be; these flat layers do without one.
      m_device->SetDepthStencilSurface(nullptr);
      targetChanged = true;
      if (constructed->clearFirst != 0) {
        m_device->Clear(0, nullptr, d3d::ClearFlags::Target, constructed->fillColor, 1.0f, 0);
      }
      applyStateBlock(kDefaults);
    }
    // The state manager's cache follows every state this renderer sets, so a new batch only needs
    // the blocks: the screen-copy states, then the layer's own.
    applyStateBlock(kScreenCopy);
    // Applied second so that the layer's own block wins wherever both set the same state.
    applyStateBlock(layer.stateBlock);

    switch (layer.kind) {
      case kImage:
      case kConstructed:
        drawImageLayer(layer);
        break;
      case kText:
        DrawTextLayer(*this, layer);
        break;
      case kPoints:
      case kLines:
        drawPrimitiveLayer(layer);
        break;
      default:
        break;
    }
  }
  // Needed when the last drawn layer is not followed by a kEnd layer; otherwise later drawing
  // would still go into this texture.
  restoreTarget();
}

void RendererDX9::drawImageLayer(const TextureLayer& layer) {
  std::shared_ptr<d3d::BaseTexture> source;
  if (layer.kind == kImage) {
    source = loadD3DTexture(std::u16string(LayerText(layer)).c_str(), 1, static_cast<int32_t>(d3d::Pool::Default));
  } else if (const r_ConstructedTexture* other = constructedTexture(layer.value)) {
    if (auto* texture = dynamic_cast<TextureDX9*>(other->texture.get())) source = texture->getD3DTexture();
  }
  d3d::SurfaceDesc top;
  // The type test must precede the cast, and zero sizes are refused because the texture
  // coordinates divide by them. A layer that fails is skipped and the remaining ones are still
  // drawn.
  if (source == nullptr || source->GetType() != d3d::ResourceType::Texture ||
      d3d::Failed(static_cast<d3d::Texture*>(source.get())->GetLevelDesc(0, top)) || top.width == 0 || top.height == 0) {
    crvLogOutput(u"false && \"could not read non POW2 Texture or No Such texture\"");
    crvLogOutputF(u"Texture <%s> was not loaded", std::u16string(LayerText(layer)).c_str());
    return;
  }
  const LayerRects r = CompleteLayerRects(layer.elements[0], top.width, top.height);
  const float w = static_cast<float>(top.width);
  const float h = static_cast<float>(top.height);
  // Direct3D 9 puts pixel centres at whole coordinates but texel centres at halves. For a 256
  // texel wide source drawn unscaled from its left edge, the pixel 10 to the right of r.left
  // samples u = 10.5 / 256, the centre of texel 10; without the shift it would fall between two
  // texels.
  const float du = 0.5f / w;
  const float dv = 0.5f / h;
  const uint32_t colour = static_cast<uint32_t>(layer.elements[0][TextureLayer::kColourWord]);
  const TexturedVertex quad[4] = {
      {r.left, r.top, 1.0f, 1.0f, colour, r.sourceLeft / w + du, r.sourceTop / h + dv},
      {r.right, r.top, 1.0f, 1.0f, colour, r.sourceRight / w + du, r.sourceTop / h + dv},
      {r.left, r.bottom, 1.0f, 1.0f, colour, r.sourceLeft / w + du, r.sourceBottom / h + dv},
      {r.right, r.bottom, 1.0f, 1.0f, colour, r.sourceRight / w + du, r.sourceBottom / h + dv},
  };
  m_device->SetTexture(0, source);
  m_device->SetFVF(kTexturedFvf);
  m_device->DrawPrimitiveUP(d3d::PrimitiveType::TriangleStrip, 2, quad, sizeof(TexturedVertex));
  // Unbinds the source, which may itself be a constructed texture and become a render target
  // later; a texture must not be both at once.
  m_device->SetTexture(0, nullptr);
}

void RendererDX9::drawPrimitiveLayer(const TextureLayer& layer) {
  const int32_t count = LayerElementCount(layer);
  if (count == 0) return;
  // Sized for lines, which take two vertices per element, so the element count must not exceed
  // kMaxElements.
  ColouredVertex vertices[2 * TextureLayer::kMaxElements];
  for (int32_t i = 0; i < count; ++i) {
    const int32_t* e = layer.elements[i];
    const uint32_t colour = static_cast<uint32_t>(e[TextureLayer::kColourWord]);
    if (layer.kind == kPoints) {
      vertices[i] = {static_cast<float>(e[0]), static_cast<float>(e[1]), 0.5f, 1.0f, colour};
    } else {
      // Each line owns a pair of vertices: element 3 fills vertices 6 and 7.
      vertices[2 * i] = {static_cast<float>(e[0]), static_cast<float>(e[1]), 1.0f, 1.0f, colour};
      vertices[2 * i + 1] = {static_cast<float>(e[2]), static_cast<float>(e[3]), 1.0f, 1.0f, colour};
    }
  }
  m_device->SetTexture(0, nullptr);
  m_device->SetFVF(kColouredFvf);
  if (layer.kind == kPoints) {
    // The layer value holds the point size in thousandths, so 2500 gives 2.5.
    const float size = static_cast<float>(layer.value) / 1000.0f;
    uint32_t bits = 0;
    // Render states are 32-bit integers, so the float's bit pattern is passed, not its rounded
    // value: 1.0 travels as 0x3F800000.
    std::memcpy(&bits, &size, sizeof bits);
    if (m_stateManager) m_stateManager->SetRenderState(d3d::RenderState::PointSize, bits);
    m_device->DrawPrimitiveUP(d3d::PrimitiveType::PointList, static_cast<uint32_t>(count), vertices,
                              sizeof(ColouredVertex));
  } else {
    // The count is of primitives, not vertices, so it stays the element count although twice as
    // many vertices are read.
    m_device->DrawPrimitiveUP(d3d::PrimitiveType::LineList, static_cast<uint32_t>(count), vertices,
                              sizeof(ColouredVertex));
  }
}

}  // namespace crv
