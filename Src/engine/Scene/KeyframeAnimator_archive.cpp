// The keyframe animator's saved form.
#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/EngineRecords.h"
#include "engine/Scene/KeyframeAnimator.h"

namespace crv {

void KeyframeAnimator::serialize(kv::Archive& ar) {
  archive::baseClass<NodeAnimator1>(ar, *this);
  archive::reference(ar, m_clips);
  // One record serves both directions: saving writes the values put in here, loading overwrites
  // them.
  r_TimingDesc timing;
  timing.values[0] = m_playback.clipTime;
  timing.values[1] = m_playback.lastTime;
  timing.values[2] = m_playback.speed;
  archive::embedded(ar, timing);
  archive::value(ar, m_currentClip);
  // When saving, the playback already holds these values; only loading has to copy them back from
  // the record.
  if (!ar.IsLoading()) return;
  m_playback.clipTime = timing.values[0];
  m_playback.lastTime = timing.values[1];
  m_playback.speed = timing.values[2];
}

}  // namespace crv
