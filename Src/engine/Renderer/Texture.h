#pragma once
// crv::Texture: the graphics-independent base of a texture resource. The back end's texture
// (class 39) overrides the pixel access; this base holds no pixels: locking gives null, the
// memory size is 0 and unlocking or saving does nothing.
// Rules: main thread; reference counted (engine/Core/Object.h).
#include <cstdint>
#include <memory>

#include "engine/Core/ClassIds.h"
#include "engine/Renderer/Resource.h"

namespace platform::d3d9 {
class BaseTexture;
}  // namespace platform::d3d9

namespace crv {

// Texture kinds (also script constants): what a loader stores in textureType.
enum TextureType : int32_t {
  TT_2D = 0,
  TT_CUBE = 1,
  TT_3D = 2,
};

class Texture : public Resource {
 public:
  static constexpr const char* kTypeName = "class crv::Texture";

  Texture() { setType(CRV_TEXTURE); }

  // The pixels of the top level with their size, pitch and format; null without pixels.
  virtual void* GetLockData(int32_t* /*width*/, int32_t* /*height*/, int32_t* /*pitch*/, int32_t* /*format*/) {
    return nullptr;
  }
  virtual void UnlockData() {}
  // The device texture behind the resource, for code that binds it to an effect of its own (the
  // instanced grass); null without a device texture.
  virtual std::shared_ptr<platform::d3d9::BaseTexture> deviceTexture() { return nullptr; }
  virtual void SaveToMemory() {}
  virtual int32_t GetMemorySize() { return 0; }

  int32_t textureType() const { return m_textureType; }
  void setTextureType(int32_t type) { m_textureType = type; }

  // Archived: the crv::Resource part, then the texture type as an enum (-1 when a load delivers
  // nothing).
  void serialize(kv::Archive& ar) override;
  // The renderer's texture pool archives only the named textures: those made at run time stay in
  // front of the loaded ones (ResourcesPool::serialize).
  static constexpr bool kPoolArchivesNamedOnly = true;

 private:
  int32_t m_textureType = TT_2D;
};

}  // namespace crv
