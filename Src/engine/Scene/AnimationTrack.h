#pragma once
// crv::AnimationTrack: a node animation built key by key (translation, scaling, rotation keys by
// time) with the sequence information of its clips. It keeps what scripts give it until the
// scene graph's animation fills it in place (created by class id 45 once that registers).
// Rules: main thread; reference counted.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Object.h"

namespace crv {

class AnimationTrack : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::AnimationTrack";

  AnimationTrack() { setType(CRV_ANIMATIONTRACK); }

  struct Key {
    float time = 0.0f;
    float values[4] = {};
    bool flag = false;
  };
  struct SequenceInfo {
    int32_t id = 0;
    bool loop = false;
    float start = 0.0f;
    float end = 0.0f;
    std::string name;
  };
  void AddTranslatingKey(float time, float x, float y, float z) { m_translations.push_back({time, {x, y, z, 0.0f}}); }
  void AddScalingKey(float time, float x, float y, float z, bool flag) {
    m_scalings.push_back({time, {x, y, z, 0.0f}, flag});
  }
  void AddRotatingKey(float time, float x, float y, float z, float w) { m_rotations.push_back({time, {x, y, z, w}}); }
  void SetAnimationSequenceInfo(int32_t id, bool loop, float start, float end, const char* name) {
    m_sequences.push_back({id, loop, start, end, name != nullptr ? name : ""});
  }
  // Closes the track under its name with its length.
  void finalize(const char16_t* name, float length) {
    setName(name);
    m_length = length;
    m_finalized = true;
  }
  const std::vector<Key>& translatingKeys() const { return m_translations; }
  const std::vector<Key>& scalingKeys() const { return m_scalings; }
  const std::vector<Key>& rotatingKeys() const { return m_rotations; }
  const std::vector<SequenceInfo>& sequences() const { return m_sequences; }
  bool finalized() const { return m_finalized; }
  float length() const { return m_length; }

 private:
  std::vector<Key> m_translations;
  std::vector<Key> m_scalings;
  std::vector<Key> m_rotations;
  std::vector<SequenceInfo> m_sequences;
  float m_length = 0.0f;
  bool m_finalized = false;
};

}  // namespace crv
