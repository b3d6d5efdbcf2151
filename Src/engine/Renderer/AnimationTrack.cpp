#include "engine/Renderer/AnimationTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "zorez/Text/CodePage.h"

namespace crv {
namespace {

// R(q) with each column scaled by its component of s, moved by t.
crvMat34 Frame(const crvVec3& t, const crvQuat& q, const crvVec3& s) {
  crvMat34 m = fromQuaternion(q.x, q.y, q.z, q.w, t);
  m.x = m.x * s.x;
  m.y = m.y * s.y;
  m.z = m.z * s.z;
  return m;
}

template <class Value>
void Insert(std::map<float, Value>& keys, float time, const Value& value, const char* operation) {
  // A time that is not a number has no place in the order of the map.
  if (std::isnan(time)) {
    crvLogOutputF(u"AnimationTrack::%S key time is not a number", operation);
    return;
  }
  keys.emplace(time, value);
}

template <class Value>
float LastTime(const std::map<float, Value>& keys) {
  return keys.empty() ? -1e10f : keys.rbegin()->first;
}

}  // namespace

AnimationTrack::AnimationTrack() {
  setType(CRV_ANIMATIONTRACK);
  // The renderer's pool skips tracks made while a scene is read.
  if (Renderer* renderer = Renderer::instance()) renderer->addLiveTrack(this);
}

AnimationTrack::~AnimationTrack() {
  // Also a track that a loaded scene put into the pool (made while the scene was read, so never
  // marked): the pool must not keep the address of a dead track.
  if (Renderer* renderer = Renderer::instance()) renderer->removeLiveTrack(this);
}

void AnimationTrack::setName(const char16_t* name) {
  Resource::setName(name);
  if (Renderer* renderer = Renderer::instance()) renderer->addNamedTrack(this);
}

void AnimationTrack::AddTranslatingKey(float time, float x, float y, float z) {
  Insert(m_translatingKeys, time, crvVec3{x, y, z}, "AddTranslatingKey");
}

void AnimationTrack::AddScalingKey(float time, float x, float y, float z, bool flag) {
  const crvVec3 scale = flag ? crvVec3{std::fabs(x), y * y, z * z} : crvVec3{x, y, z};
  Insert(m_scalingKeys, time, scale, "AddScalingKey");
}

void AnimationTrack::AddRotatingKey(float time, float x, float y, float z, float w) {
  crvQuat q{x, y, z, w};
  const float length = std::sqrt(x * x + y * y + z * z + w * w);
  if (length != 0.0f) q = {x / length, y / length, z / length, w / length};
  Insert(m_rotatingKeys, time, q, "AddRotatingKey");
}

void AnimationTrack::SetAnimationSequenceInfo(int32_t index, bool loop, float beginTime, float endTime,
                                              const char* name) {
  // A script names the index: bounded before the list grows to it.
  const int32_t cap = GetEngineConsoleVariables().AnimationSequencesMax;
  if (index < 0 || index >= cap) {
    crvLogOutputF(u"AnimationTrack::SetAnimationSequenceInfo <%s> sequence index %i outside 0..%i", nameForLog(),
                  index, cap - 1);
    return;
  }
  if (m_sequenceInfos.size() < static_cast<size_t>(index) + 1) m_sequenceInfos.resize(static_cast<size_t>(index) + 1);
  AnimationSequenceTypeInfo& info = m_sequenceInfos[static_cast<size_t>(index)];
  info.defined = true;
  info.start = beginTime;
  info.end = endTime;
  info.length = std::max(endTime - beginTime, 0.0f);
  info.flag = loop;
  if (name != nullptr && name[0] != '\0') info.name = kv::NarrowToWide(name);
}

void AnimationTrack::setFileName(const char16_t* fileName) {
  if (fileName != nullptr && fileName[0] != u'\0') m_fileName = fileName;
}

float AnimationTrack::computeEndTime() const {
  return std::max({LastTime(m_translatingKeys), LastTime(m_scalingKeys), LastTime(m_rotatingKeys)});
}

void AnimationTrack::finalize(const char16_t* name, float /*unused*/) {
  if (!m_isDiscretized) {
    m_isDiscretized = true;
    m_endTime = computeEndTime();
    const size_t n = m_translatingKeys.size();
    m_frames.assign(n, crvMat34{});
    m_framesPerSecond = kFramesPerSecond;
    m_keysN = static_cast<int32_t>(n);
    // Key i of each map is frame i. A script may give fewer rotation or scale keys than
    // translations: those frames keep the identity rotation and the unit scale.
    auto rotation = m_rotatingKeys.begin();
    auto scale = m_scalingKeys.begin();
    size_t i = 0;
    for (const auto& [time, translation] : m_translatingKeys) {
      const crvQuat q = rotation != m_rotatingKeys.end() ? (rotation++)->second : crvQuat{};
      const crvVec3 s = scale != m_scalingKeys.end() ? (scale++)->second : crvVec3{1.0f, 1.0f, 1.0f};
      m_frames[i++] = Frame(translation, q, s);
    }
  }
  if (!m_sequenceInfos.empty()) {
    // The frame is taken unsigned, so an end a frame or more below 0 counts as beyond the
    // timeline (as does one that is not a number).
    const float frames = m_sequenceInfos.back().end / kFrameLength;
    const bool representable = frames > -1.0f && frames < 4294967296.0f;
    if (!representable || static_cast<uint32_t>(frames) >= static_cast<uint32_t>(m_keysN))
      crvLogOutputF(u"%s - wrong animation info - animations outside of timeline", name != nullptr ? name : u"");
  }
  clearKeys();
}

void AnimationTrack::clearKeys() {
  m_rotatingKeys.clear();
  m_scalingKeys.clear();
  m_translatingKeys.clear();
}

const crvMat34* AnimationTrack::getLocalTransformation(uint32_t frame) const {
  if (frame < static_cast<uint32_t>(m_keysN) && frame < m_frames.size()) return &m_frames[frame];
  crvLogOutputF(u"transformationArray(key<keysN) animTrack <%s>", nameForLog());
  return nullptr;
}

const crvMat34* AnimationTrack::getWorldTransformation(uint32_t frame) const {
  if (m_worldFrames != nullptr && frame < static_cast<uint32_t>(m_keysN) && frame < m_worldFrames->size())
    return &(*m_worldFrames)[frame];
  crvLogOutputF(u"transformationArray(key<keysN) animTrack <%s>", nameForLog());
  return nullptr;
}

void AnimationTrack::storeWorldTransformation(uint32_t frame, const crvMat34& transformation) {
  if (m_worldFrames == nullptr) m_worldFrames = std::make_unique<std::vector<crvMat34>>(static_cast<size_t>(m_keysN));
  if (frame < m_worldFrames->size()) (*m_worldFrames)[frame] = transformation;
}

}  // namespace crv
