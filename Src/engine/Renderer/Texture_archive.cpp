// The saved form of crv::Texture: the resource part, then the texture type.
#include "engine/Archive/EngineArchive.h"
#include "engine/Renderer/Texture.h"

namespace crv {

void Texture::serialize(kv::Archive& ar) {
  archive::baseClass<Resource>(ar, *this);
  archive::enumMember(ar, m_textureType);
}

}  // namespace crv
