#pragma once
// crv::TextureDX9: the Direct3D 9 texture resource (class 39). It owns one device texture and knows
// how to bring it back after a device loss dropped it: from its file by name, from its creation
// record, or from an image of its contents saved in memory. (The load routes arrive with the
// texture classes of this back end; until then a texture only holds what it is given.)
// Rules: main thread only, the thread that owns the device.
#include <memory>

#include "engine/Renderer/Texture.h"

namespace platform::d3d9 {
class BaseTexture;
}  // namespace platform::d3d9

namespace crv {

class TextureDX9 : public Texture {
 public:
  static constexpr const char* kTypeName = "class crv::TextureDX9";

  TextureDX9();
  ~TextureDX9() override;

  // Makes the device texture when there is none; nothing when loaded.
  void load();
  // Releases the device texture; the name, spec and saved image stay.
  void unload();
  void reload() {
    unload();
    load();
  }
  bool isLoaded() const { return m_loaded; }
  // The device texture, loading it first when it was dropped; null when it cannot be made.
  std::shared_ptr<platform::d3d9::BaseTexture> getD3DTexture();

 protected:
  bool m_loaded = false;
  std::shared_ptr<platform::d3d9::BaseTexture> m_d3dTexture;
};

}  // namespace crv
