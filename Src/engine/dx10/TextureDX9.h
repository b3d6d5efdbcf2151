#pragma once
// crv::TextureDX9 of `fieldrun_DX10` (class 39, the Direct3D 9 build's name): a texture whose
// device object is a Direct3D 10 shader resource view (for a depth texture made from parameters,
// format 75, the texture itself without a view). The object is made lazily, by the first reader:
// from the creation parameters (the renderer's recreateTextureByParams, always empty contents of
// the same size and format, so such a texture survives a device re-creation) or else from the file
// of its name (the renderer's loadTextureFile). No copy of the contents is ever kept.
// The parameters record reads and writes as the Direct3D 9 one but keeps a usage of 2; a version-1
// archive's image bytes are passed over ("crv::TextureDX9::rSpecCreated::Serialize" logged).
// Rules: main thread only; the renderer must be this build's crv::RendererDX9 for a load.
#include <cstdint>
#include <memory>

#include "engine/Renderer/Texture.h"

namespace kv {
class Archive;
}  // namespace kv

namespace platform::d3d10 {
class ShaderResourceView;
class Texture2D;
}  // namespace platform::d3d10

namespace crv {

struct rSpecCreated;

class TextureDX9 : public Texture {
 public:
  static constexpr const char* kTypeName = "class crv::TextureDX9";
  // The usage every parameters record of this build keeps.
  static constexpr uint32_t kRecordUsage = 2;

  // Joins the renderer's texture pool.
  TextureDX9();
  // Leaves the pool; the parameters record and the device object go.
  ~TextureDX9() override;

  // The texture part, whether it was loaded and its parameters record; a load makes the device
  // object again.
  void serialize(kv::Archive& ar) override;
  void setName(const char16_t* name) override;
  // The record's fields through the shared form, then this build's usage; answers the image
  // bytes a version-1 archive passed over (logged when there were any).
  static int32_t serializeRecord(kv::Archive& ar, rSpecCreated& record);

  // Makes the device object when it is missing; true when the texture is loaded.
  bool load();
  // The view, loading first when the texture is not loaded; null when none can be made.
  std::shared_ptr<platform::d3d10::ShaderResourceView> getD3DTexture();
  // The texture behind the device object (also a depth texture's, which has no view); loads first.
  std::shared_ptr<platform::d3d10::Texture2D> getD3DResource();
  // Adopts a device object (nothing happens for none): the previous one and the previous record
  // go; a given record is copied (without image). `texture` stands for a view-less texture.
  void setDeviceTexture(std::shared_ptr<platform::d3d10::ShaderResourceView> view, const rSpecCreated* params,
                        std::shared_ptr<platform::d3d10::Texture2D> texture = nullptr);
  // The record the next load makes the device object from (copied, without image); the device
  // object stays as it is.
  void setRecord(const rSpecCreated& params);
  // Releases the device object and loads again.
  void reload();
  // Releases the device object; the record stays, so the next load makes the same texture.
  void releaseDeviceTexture();
  bool isLoaded() const { return m_loaded; }
  const rSpecCreated* params() const { return m_params.get(); }

  // ---- Pixel access: the top level of a 2D texture mapped for writing with discard (only a
  // dynamic texture made from parameters maps); null for another kind, without a device object or
  // when the map fails. The format is the view's DXGI format.
  void* GetLockData(int32_t* width, int32_t* height, int32_t* pitch, int32_t* format) override;
  void UnlockData() override { unlockData(); }
  void unlockData();
  // Only frees the record's image (there never is one here).
  void keepImageCopy();
  void SaveToMemory() override { keepImageCopy(); }
  int32_t GetMemorySize() override { return getMemorySize(); }
  int32_t getMemorySize() const { return 0; }

 private:
  bool m_loaded = false;
  std::shared_ptr<platform::d3d10::ShaderResourceView> m_view;
  std::shared_ptr<platform::d3d10::Texture2D> m_texture;
  std::unique_ptr<rSpecCreated> m_params;
};

}  // namespace crv
