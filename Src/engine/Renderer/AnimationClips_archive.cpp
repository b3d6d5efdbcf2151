// The saved forms of a clip set and its clips.
#include "engine/Archive/EngineArchive.h"
#include "engine/Renderer/AnimationClips.h"

namespace crv {

void r_AnimationDescription::serialize(kv::Archive& ar) {
  archive::pointer(ar, m_track);
  archive::value(ar, m_sequence);
}

void AnimationClips::serialize(kv::Archive& ar) {
  archive::baseClass<Object>(ar, *this);
  archive::embedded(ar, static_cast<std::vector<r_AnimationDescription>&>(*this));
}

}  // namespace crv
