#pragma once
// crv::AnimationTrack: the keyframe animation of one node, a renderer resource. Loading (track
// files or scripts) fills three key maps by time; finalize turns them into one ready local
// transformation per frame at 25 frames per second and frees them. A second per-frame array of
// world transformations is filled by skeleton baking. The named sequences (the clips of the model)
// are time ranges on the track's timeline.
// A track joins the renderer's live list when it is made (not while a scene is being read) and
// leaves it when it dies; naming it enters it in the renderer's named tracks.
// Rules: main thread; reference counted. Playback reads frames only: no interpolation and no
// allocation after finalize.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvQuat.h"
#include "engine/Math/crvVec.h"
#include "engine/Renderer/Resource.h"
#include "engine/Renderer/AnimationSequenceTypeInfo.h"

namespace crv {

class AnimationTrack : public Resource {
 public:
  static constexpr const char* kTypeName = "class crv::AnimationTrack";
  // The rate of the finalized frames and the length of one frame.
  static constexpr float kFramesPerSecond = 25.0f;
  static constexpr float kFrameLength = 0.04f;

  AnimationTrack();
  ~AnimationTrack() override;

  // Archived (AnimationTrack_archive.cpp): the resource part, the file name, the frame count and
  // the local frames, the count and the world frames (0 and none while baking stored none), the
  // finalized flag, the end time, the frame rate and the sequence records, each an identified
  // value. A load whose counts disagree with the stored frames fails and leaves no frames.
  void serialize(kv::Archive& ar) override;
  // The object's name, then the renderer's named tracks take the track unless they hold it.
  void setName(const char16_t* name) override;

  // Keys by time: a key at a time the map holds already is dropped (the first stays); a time that
  // is not a number is refused with a log record. Scaling with flag true stores (|x|, y², z²);
  // rotations are stored normalised (a zero quaternion as given).
  void AddTranslatingKey(float time, float x, float y, float z);
  void AddScalingKey(float time, float x, float y, float z, bool flag);
  void AddRotatingKey(float time, float x, float y, float z, float w);
  // Sets sequence `index`, growing the list with unset records; a negative index or one at or
  // above the AnimationSequencesMax setting is logged and changes nothing. A null or empty name
  // keeps the record's name (narrow text in the process-wide code page).
  void SetAnimationSequenceInfo(int32_t index, bool loop, float beginTime, float endTime, const char* name);
  // Replaces the file name with a copy unless the text is null or empty.
  void setFileName(const char16_t* fileName);
  const std::u16string& getFileName() const { return m_fileName; }

  // Builds the frames once (key i is frame i, as many frames as translation keys; a frame beyond
  // the rotation or scale keys takes the identity rotation or unit scale), checks the last
  // sequence against the timeline ("<name> - wrong animation info - animations outside of
  // timeline") and frees the keys. `name` only names the track in that message; the float is
  // not used.
  void finalize(const char16_t* name, float unused);
  void clearKeys();

  // The frame's transformation, or null (logged) for a frame outside the track.
  const crvMat34* getLocalTransformation(uint32_t frame) const;
  // The same on the world array; null as well while baking has stored nothing.
  const crvMat34* getWorldTransformation(uint32_t frame) const;
  // Creates the world array (identities) on the first store; frames outside store nothing.
  void storeWorldTransformation(uint32_t frame, const crvMat34& transformation);
  bool hasWorldTransformations() const { return m_worldFrames != nullptr; }

  float getEndTime() const { return m_endTime; }
  float getFramesPerSecond() const { return m_framesPerSecond; }
  int32_t keysN() const { return m_keysN; }
  bool isDiscretized() const { return m_isDiscretized; }
  // Loading state: the keys in ascending time, emptied by finalize.
  const std::map<float, crvVec3>& translatingKeys() const { return m_translatingKeys; }
  const std::map<float, crvVec3>& scalingKeys() const { return m_scalingKeys; }
  const std::map<float, crvQuat>& rotatingKeys() const { return m_rotatingKeys; }
  const std::vector<AnimationSequenceTypeInfo>& sequenceInfos() const { return m_sequenceInfos; }

  // Whether the renderer's live list holds the track; the renderer clears it when it goes.
  bool inLiveList() const { return m_inLiveList; }
  void setInLiveList(bool in) { m_inLiveList = in; }

 private:
  const char16_t* nameForLog() const { return getName() != nullptr ? getName() : u""; }
  // The latest key time over the three maps, -1e10 with all of them empty.
  float computeEndTime() const;

  std::vector<crvMat34> m_frames;
  std::u16string m_fileName;
  std::unique_ptr<std::vector<crvMat34>> m_worldFrames;
  int32_t m_keysN = 0;
  std::map<float, crvVec3> m_translatingKeys;
  std::map<float, crvVec3> m_scalingKeys;
  std::map<float, crvQuat> m_rotatingKeys;
  bool m_isDiscretized = false;
  float m_endTime = 0.0f;
  float m_framesPerSecond = 0.0f;
  std::vector<AnimationSequenceTypeInfo> m_sequenceInfos;
  bool m_inLiveList = false;
};

}  // namespace crv
