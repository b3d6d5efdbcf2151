#pragma once
// CIdvTexture: a texture slot of the forest renderer, a name and a Direct3D texture. Textures are
// shared through one cache by name: loading a name already loaded takes the same texture, and the
// cache forgets a name when its last slot lets go of it.
// Rules: main thread.
#include <cstdint>
#include <memory>
#include <string>

namespace platform::d3d9 {
class Device;
class BaseTexture;
}  // namespace platform::d3d9

class CIdvTexture {
 public:
  // Reads the file whole through the engine file system and decodes it (full mip chain, the
  // file's format, managed, triangle filtering). An empty name or a file that
  // cannot be read or decoded leaves the slot on `white` and answers false.
  bool Load(platform::d3d9::Device* device, const std::string& name, const CIdvTexture* white);
  // A 4 × 4 texture of one colour (0xRRGGBBAA), A8R8G8B8, managed, full mip chain, under `name`.
  bool MakeSolid(platform::d3d9::Device* device, const std::string& name, uint32_t rgba);
  void Release();

  const std::string& Name() const { return m_name; }
  const std::shared_ptr<platform::d3d9::BaseTexture>& Texture() const { return m_texture; }
  // Names the cache holds now (tests).
  static size_t CachedNames();

 private:
  std::string m_name;
  std::shared_ptr<platform::d3d9::BaseTexture> m_texture;
};
