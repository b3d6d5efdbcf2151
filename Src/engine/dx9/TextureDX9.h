#pragma once
// crv::TextureDX9: the Direct3D 9 texture resource (class 39). It owns one device texture and knows
// how to bring it back after a device loss dropped it, by the first route that applies: from the
// image of its contents saved in memory (SaveToMemory), from its creation record (the renderer's
// initTexture), or from its file by name (the renderer's loadTextureInto). A texture adopted
// without record or name stays dropped.
// Every operation that needs the device first checks that the engine's renderer is the Direct3D 9
// one (DeviceOwnerDX9::current()); otherwise it reports and does nothing more.
// Rules: main thread only, the thread that owns the device. Invariant: loaded implies a texture.
#include <memory>

#include "engine/Renderer/Texture.h"

namespace platform::d3d9 {
class BaseTexture;
class Texture;
}  // namespace platform::d3d9

namespace crv {

struct rSpecCreated;

class TextureDX9 : public Texture {
 public:
  static constexpr const char* kTypeName = "class crv::TextureDX9";

  // Joins the Direct3D 9 renderer's texture pool.
  TextureDX9();
  // Leaves the pool; the record, its saved image and the device texture go.
  ~TextureDX9() override;

  // The texture part, whether it was loaded and its creation record (without saved image); a
  // load then drops the texture and makes it again by the routes above.
  void serialize(kv::Archive& ar) override;
  // Sets the name, then registers the texture under it in the renderer's texture container.
  void setName(const char16_t* name) override;

  // ---- Pixel access (2D textures; level 0 unless said otherwise).
  // Locks level 0 read-only (no dirty region) and answers its texels with its size, pitch and
  // device format (each out value may be null); null for a texture that is not 2D ("GetLockData(
  // ...)->not TT_2D texture"), that cannot be made, or whose level cannot be locked. A dropped
  // texture is loaded first. The level stays locked until UnlockData.
  void* GetLockData(int32_t* width, int32_t* height, int32_t* pitch, int32_t* format) override;
  void UnlockData() override;
  // Keeps a DDS image of the whole texture in the record, so a loss cannot lose what was drawn
  // into it; nothing without a record or a device texture. A failed save leaves no image.
  void SaveToMemory() override;
  // The bytes of every level (pitch times height); 0 for a cube texture or without a device texture,
  // and 0 ("Can't lock rect on the texture") when a level cannot be locked.
  int32_t GetMemorySize() override;

  // Makes the device texture when there is none; nothing when loaded.
  void load();
  // Releases the device texture; the name, record and saved image stay.
  void unload();
  void reload() {
    unload();
    load();
  }
  bool isLoaded() const { return m_loaded; }
  // The device texture, loading it first when it was dropped; null when it cannot be made.
  std::shared_ptr<platform::d3d9::BaseTexture> getD3DTexture();
  std::shared_ptr<platform::d3d9::BaseTexture> deviceTexture() override { return getD3DTexture(); }
  // Adopts a device texture (null: nothing happens): the current one and the record with its saved
  // image go, the texture is stored and loaded; a given record is copied (without saved image).
  void setD3DTexture(std::shared_ptr<platform::d3d9::BaseTexture> texture, const rSpecCreated* spec = nullptr);
  // The creation record, or null for a texture from a file or adopted without one.
  const rSpecCreated* spec() const { return m_spec.get(); }

 protected:
  // The device texture as a 2D one; null for a cube or without one.
  platform::d3d9::Texture* texture2D() const;

  bool m_loaded = false;
  std::shared_ptr<platform::d3d9::BaseTexture> m_d3dTexture;
  std::unique_ptr<rSpecCreated> m_spec;
};

}  // namespace crv
