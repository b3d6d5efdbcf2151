/*
 * Holds a texture's device objects together with the record or name from which they can be made
 * again. Loading is lazy: getD3DTexture and getD3DResource call load when m_loaded is false, and
 * load asks the renderer, which hands its result back through setDeviceTexture. reload drops the
 * device objects and goes through load at once. The record in m_params outlives
 * releaseDeviceTexture, which is what makes recreation possible.
 */
#include "engine/dx10/TextureDX9.h"

#include <utility>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/EngineRecords.h"
#include "engine/Core/LogOutput.h"
#include "engine/dx10/RendererDX9.h"
#include "platform/D3D10/D3D10Device.h"

namespace crv {
namespace {

namespace d3d10 = platform::d3d10;

constexpr const char16_t* kLoadWithoutRenderer = u"pRendDX9&&\"load with not DX9 Renderer\"";
constexpr const char16_t* kImageSkipped = u" crv::TextureDX9::rSpecCreated::Serialize";

RendererDX9* CurrentRendererDX10() { return dynamic_cast<RendererDX9*>(Renderer::instance()); }


}  // namespace

// The parameters record in its archived form, read and written through this build's rule (in
// the engine's namespace, where the archive finds its serialize).
struct TextureParamsRecordDX10 {
  // Takes its name and version from the record itself, so the wrapper is archived under the
  // record's identity.
  static constexpr const char* kTypeName = rSpecCreated::kTypeName;
  static constexpr int32_t kArchiveVersion = rSpecCreated::kArchiveVersion;
  rSpecCreated fields;
  void serialize(kv::Archive& ar) { TextureDX9::serializeRecord(ar, fields); }
};

TextureDX9::TextureDX9() {
  setType(CRV_TEXTUREDX9);
  if (CurrentRendererDX10() != nullptr) Renderer::instance()->addTextureToPool(this);
}

TextureDX9::~TextureDX9() {
  // Not while the renderer itself is going (its own parts are gone then, and so is its pool).
  if (RendererDX9* renderer = CurrentRendererDX10()) renderer->removeTextureFromPool(this);
  m_params.reset();
  m_view.reset();
  m_texture.reset();
}

int32_t TextureDX9::serializeRecord(kv::Archive& ar, rSpecCreated& record) {
  const int32_t skipped = record.serializeFields(ar);
  if (skipped > 0) crvLogOutput(kImageSkipped);
  // Set after the fields have passed through the archive, so whatever usage was read is replaced.
  record.usage = kRecordUsage;
  return skipped;
}

void TextureDX9::serialize(kv::Archive& ar) {
  archive::baseClass<Texture>(ar, *this);
  archive::value(ar, m_loaded);
  TextureParamsRecordDX10* record = nullptr;
  // A temporary copy is archived, and on loading the archive supplies the object instead. The
  // unique_ptr below frees it in both directions; it stays null when there is no record to save.
  if (ar.IsSaving() && m_params != nullptr) record = new TextureParamsRecordDX10{*m_params};
  archive::owned(ar, record);
  const std::unique_ptr<TextureParamsRecordDX10> owned(record);
  if (ar.IsSaving()) {
    if (m_params != nullptr) m_params->usage = kRecordUsage;
    return;
  }
  if (owned != nullptr) m_params = std::make_unique<rSpecCreated>(owned->fields);
  // The archived flag describes the texture at the time of saving, not a device object that exists
  // now.
  m_loaded = false;
  reload();
}

void TextureDX9::setName(const char16_t* name) {
  Texture::setName(name);
  if (CurrentRendererDX10() != nullptr && getName() != nullptr) Renderer::instance()->addTextureToContainer(this);
}

bool TextureDX9::load() {
  if (m_loaded) return true;
  RendererDX9* renderer = CurrentRendererDX10();
  if (renderer == nullptr) {
    crvLogOutput(kLoadWithoutRenderer);
    return false;
  }
  // Device objects without the loaded flag are not overwritten; callers release them first, as
  // reload and the getters do.
  if (m_view != nullptr || m_texture != nullptr) return false;
  // A record takes precedence over the name, so the file is read only when there is no record.
  if (m_params != nullptr) {
    // The renderer adopts what it makes through setDeviceTexture, which replaces the record: it gets a copy.
    const rSpecCreated params(*m_params);
    renderer->recreateTextureByParams(*this, params);
  } else if (getName() != nullptr) {
    renderer->loadTextureFile(*this, getName(), textureType());
  }
  // Success is judged by what the renderer left in the members. After a failure the flag stays
  // false, so the next getter call tries again.
  m_loaded = m_view != nullptr || m_texture != nullptr;
  return m_loaded;
}

std::shared_ptr<d3d10::ShaderResourceView> TextureDX9::getD3DTexture() {
  if (!m_loaded) {
    releaseDeviceTexture();
    load();
  }
  return m_view;
}

std::shared_ptr<d3d10::Texture2D> TextureDX9::getD3DResource() {
  if (!m_loaded) {
    releaseDeviceTexture();
    load();
  }
  // A texture adopted directly comes first; otherwise the view's resource is used.
  if (m_texture != nullptr) return m_texture;
  return m_view != nullptr ? m_view->GetResource() : nullptr;
}

// With neither a view nor a texture the call changes nothing, and the current objects stay.
// Otherwise the old record is freed before params is copied, so params must not point to this
// texture's own record. Passing null for params leaves no record, and a later load goes by name.
void TextureDX9::setDeviceTexture(std::shared_ptr<d3d10::ShaderResourceView> view, const rSpecCreated* params,
                                  std::shared_ptr<d3d10::Texture2D> texture) {
  if (view == nullptr && texture == nullptr) return;
  releaseDeviceTexture();
  m_params.reset();
  m_view = std::move(view);
  m_texture = std::move(texture);
  m_loaded = true;
  if (params != nullptr) m_params = std::make_unique<rSpecCreated>(*params);
}

void TextureDX9::setRecord(const rSpecCreated& params) { m_params = std::make_unique<rSpecCreated>(params); }

void TextureDX9::reload() {
  releaseDeviceTexture();
  load();
}

void TextureDX9::releaseDeviceTexture() {
  m_view.reset();
  m_texture.reset();
  m_loaded = false;
}

void* TextureDX9::GetLockData(int32_t* width, int32_t* height, int32_t* pitch, int32_t* format) {
  if (textureType() != TT_2D) return nullptr;
  if (getD3DTexture() == nullptr) return nullptr;
  const std::shared_ptr<d3d10::Texture2D>& texture = m_view->GetResource();
  if (texture == nullptr) return nullptr;
  const d3d10::Texture2DDesc desc = texture->GetDesc();
  d3d10::MappedSubresource mapped;
  // WriteDiscard gives up the old contents, so the caller has to write every texel it needs and
  // cannot read the previous picture here.
  if (platform::d3d9::Failed(texture->Map(0, d3d10::MapType::WriteDiscard, 0, mapped)) || mapped.data == nullptr) {
    return nullptr;
  }
  // The outputs are written only after a successful map, and each may be null. Rows must be
  // stepped by pitch, which may exceed the bytes of one row of texels.
  if (width != nullptr) *width = static_cast<int32_t>(desc.width);
  if (height != nullptr) *height = static_cast<int32_t>(desc.height);
  if (pitch != nullptr) *pitch = static_cast<int32_t>(mapped.rowPitch);
  if (format != nullptr) *format = static_cast<int32_t>(m_view->Format());
  return mapped.data;
}

void TextureDX9::unlockData() {
  if (getD3DTexture() == nullptr) return;
  const std::shared_ptr<d3d10::Texture2D>& texture = m_view->GetResource();
  // The check makes an unlock without a matching lock do nothing.
  if (texture != nullptr && texture->IsMapped()) texture->Unmap(0);
}

void TextureDX9::keepImageCopy() {
  if (m_params != nullptr) {
    // Empties the image bytes in the record and asks for their memory back, as clear alone keeps
    // the capacity. The other fields stay for recreating the texture.
    m_params->savedImage.clear();
    m_params->savedImage.shrink_to_fit();
  }
}

}  // namespace crv
