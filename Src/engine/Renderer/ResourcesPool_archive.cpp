// The resource pools the renderer's own containers hold.
#include "engine/Renderer/ResourcesPool_archive.h"

#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/Shader.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/Texture.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Renderer/AnimationTrack.h"

namespace crv {

// The body of the virtual serialize sits in a template header, so each line here makes the
// compiler emit it for one kind; a pool of an unlisted kind needs its own instantiation. The full
// class definitions are included because the kPoolArchivesNamedOnly test looks inside T.
template void ResourcesPool<Resource>::serialize(kv::Archive& ar);
template void ResourcesPool<Texture>::serialize(kv::Archive& ar);
template void ResourcesPool<Shader>::serialize(kv::Archive& ar);
template void ResourcesPool<Vertices>::serialize(kv::Archive& ar);
template void ResourcesPool<MetaShader>::serialize(kv::Archive& ar);
template void ResourcesPool<ShaderParametersSet>::serialize(kv::Archive& ar);
template void ResourcesPool<AnimationTrack>::serialize(kv::Archive& ar);

}  // namespace crv
