// The saved form of crv::AnimationTrack. The frames travel as counted buffers behind their own
// counts; a load refuses counts that disagree with the buffers read, so frame numbers checked
// against the count never pass the end of the frames. The sequence records are identified values:
// animation descriptions saved elsewhere refer to them.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Renderer/AnimationTrack.h"

namespace crv {
namespace {

constexpr const char* kMethod = "AnimationTrack::serialize";

// A vector of transformations as a counted buffer; a load leaves the buffer's content in `frames`.
uint32_t archiveFrames(kv::Archive& ar, const std::vector<crvMat34>* saved, std::vector<crvMat34>& loaded) {
  std::unique_ptr<crvMat34[]> elements;
  uint32_t count = 0;
  if (ar.IsSaving() && saved != nullptr && !saved->empty()) {
    count = static_cast<uint32_t>(saved->size());
    elements = std::make_unique<crvMat34[]>(count);
    std::copy(saved->begin(), saved->end(), elements.get());
  }
  archive::buffer(ar, elements, count);
  if (ar.IsLoading() && !ar.Failed()) loaded.assign(elements.get(), elements.get() + count);
  return count;
}

// The sequence records, each an identified value: sized before any is read, so the address each
// id binds to stays the element's.
void archiveSequences(kv::Archive& ar, std::vector<AnimationSequenceTypeInfo>& infos) {
  archive::boundedSequence(ar, infos, "class std::vector<struct crv::AnimationSequenceTypeInfo>",
                           kv::Chunk::TypeCrossValue,
                           [&](AnimationSequenceTypeInfo& info) { archive::identified(ar, info); });
}

}  // namespace

void AnimationTrack::serialize(kv::Archive& ar) {
  archive::baseClass<Resource>(ar, *this);
  std::unique_ptr<char16_t[]> fileName;
  if (ar.IsSaving() && !m_fileName.empty()) {
    fileName = std::make_unique<char16_t[]>(m_fileName.size() + 1);
    std::copy(m_fileName.begin(), m_fileName.end(), fileName.get());
    fileName[m_fileName.size()] = u'\0';
  }
  archive::wideText(ar, fileName);
  uint32_t frameCount = static_cast<uint32_t>(std::max(m_keysN, 0));
  archive::value(ar, frameCount);
  std::vector<crvMat34> frames;
  const uint32_t storedFrames = archiveFrames(ar, &m_frames, frames);
  int32_t rootCount = m_worldFrames != nullptr ? m_keysN : 0;
  archive::value(ar, rootCount);
  std::vector<crvMat34> world;
  const uint32_t storedWorld = archiveFrames(ar, m_worldFrames.get(), world);
  archive::value(ar, m_isDiscretized);
  archive::value(ar, m_endTime);
  archive::value(ar, m_framesPerSecond);
  archiveSequences(ar, m_sequenceInfos);
  if (!ar.IsLoading()) return;
  if (!ar.Failed()) m_fileName = fileName ? std::u16string(fileName.get()) : std::u16string();
  const bool countsAgree = frameCount == storedFrames && frameCount <= static_cast<uint32_t>(INT32_MAX) &&
                           rootCount >= 0 && static_cast<uint32_t>(rootCount) == storedWorld &&
                           (rootCount == 0 || static_cast<uint32_t>(rootCount) == frameCount);
  if (!ar.Failed() && !countsAgree) ar.MarkFailed(kMethod, "the frame counts disagree with the stored frames");
  if (ar.Failed()) {
    m_keysN = 0;
    m_frames.clear();
    m_worldFrames.reset();
    return;
  }
  m_keysN = static_cast<int32_t>(frameCount);
  m_frames = std::move(frames);
  m_worldFrames = world.empty() ? nullptr : std::make_unique<std::vector<crvMat34>>(std::move(world));
}

}  // namespace crv
