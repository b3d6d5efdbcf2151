// The item interface's animation operations: the item's clips, the tracks of an animation file,
// binding a track to the item's roots and starting a clip.
#include <cctype>
#include <string>
#include <vector>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Items/CItemInterface.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/AnimationClips.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Scene/Item.h"

namespace crv {

namespace {

constexpr size_t kMaxAnimationPath = 128;

// Callers check for null first, as the string is built straight from the pointer. Only A to Z
// change, so accented letters keep their case, and a 130-unit path keeps its first 127 units.
std::u16string LowerCase(const char16_t* text) {
  std::u16string lower(text);
  if (lower.size() > kMaxAnimationPath - 1) lower.resize(kMaxAnimationPath - 1);
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return lower;
}

// The renderer's tracks read from that file (the lower-case path), after asking it to load it.
std::vector<AnimationTrack*> TracksOfFile(const std::u16string& lowerPath) {
  // The load's outcome isn't checked here: a file that yields nothing leaves the list empty, which
  // the callers answer with false. The pointers are borrowed from the renderer's counted
  // references, so they are used at once and not stored.
  std::vector<AnimationTrack*> tracks;
  Renderer* renderer = EngineServices::pRenderer;
  if (renderer == nullptr) return tracks;
  renderer->loadAnimations(lowerPath.c_str());
  for (const Pointer<AnimationTrack>& track : renderer->animationTracks().entries()) {
    if (track->getFileName() == lowerPath) tracks.push_back(track.get());
  }
  return tracks;
}

// The result is never null, and it points into the track's own data, so it must not outlive the
// track.
const char16_t* SequenceName(const AnimationTrack& track, size_t index) {
  const std::vector<AnimationSequenceTypeInfo>& infos = track.sequenceInfos();
  if (index >= infos.size() || !infos[index].name) return u"";
  return infos[index].name->c_str();
}

}  // namespace

// False means only that there was no callback; an item without clips still succeeds. The number
// reported is the index in the clip table, so if clip 1 of three has no track, the callback sees 0
// and 2.
bool CItemInterface::enumerateAnimations(animationsEnumeratorInterface* callback) {
  if (callback == nullptr) return false;
  const AnimationClips* clips = m_item ? m_item->animator().clipTable() : nullptr;
  if (clips == nullptr) return true;
  for (size_t i = 0; i < clips->size(); ++i) {
    const AnimationTrack* track = (*clips)[i].track();
    if (track == nullptr) continue;
    callback->animation(track->getFileName().c_str(), SequenceName(*track, (*clips)[i].sequenceIndex()),
                        static_cast<int32_t>(i));
  }
  return true;
}

// Without a callback this still loads the file and tells whether it holds tracks. Only the first
// matching track's sequences are listed, numbered within that track and not by the item's clip
// table. The path handed to the callback is a local string, gone after the return.
bool CItemInterface::enumerateFileAnimations(void*, const char16_t* path, animationsEnumeratorInterface* callback) {
  if (path == nullptr) return false;
  const std::u16string lower = LowerCase(path);
  const std::vector<AnimationTrack*> tracks = TracksOfFile(lower);
  if (tracks.empty()) return false;
  if (callback != nullptr) {
    const AnimationTrack& first = *tracks.front();
    for (size_t i = 0; i < first.sequenceInfos().size(); ++i) {
      callback->animation(lower.c_str(), SequenceName(first, i), static_cast<int32_t>(i));
    }
  }
  return true;
}

bool CItemInterface::setAnimationTrack(const char16_t* trackName, int32_t /*mode*/) {
  Renderer* renderer = EngineServices::pRenderer;
  if (!m_item || renderer == nullptr || trackName == nullptr) return false;
  // Nothing is loaded here, so the track must already be among the renderer's. The check comes
  // before the loop so that an unknown name leaves every root as it was.
  if (renderer->animationTracks().findByName(trackName) == nullptr) return false;
  const std::string narrow = toNarrowTemp(trackName);
  for (const Pointer<Node1>& root : m_item->roots()) root->lua_setAnimationTrack(narrow.c_str());
  // Runs once, after the last root has been given the track.
  m_item->setupAnimationStates();
  return true;
}

// A node counts when the tail of its name, from "_rbi" or else from "fire", occurs in the name of
// one of the file's tracks. For example "wheel_rbi_02" gives "_rbi_02", which matches a track
// "car_rbi_02_open". The comparison is case-sensitive. A match also sets up the item's animation
// states, so this is more than a query.
bool CItemInterface::hasAnimationsForNodes(const char16_t* path) {
  if (!m_item || path == nullptr) return false;
  const std::vector<AnimationTrack*> tracks = TracksOfFile(LowerCase(path));
  Node1* root = m_item->getNode(0);
  if (root == nullptr || tracks.empty()) return false;
  bool found = false;
  const size_t count = root->countNodes();
  for (size_t i = 0; i < count && !found; ++i) {
    const Node1* node = root->visitSubtree(i);
    if (node == nullptr || node->getName() == nullptr) continue;
    const std::u16string name(node->getName());
    size_t marker = name.find(u"_rbi");
    // "fire" is tried only when "_rbi" is absent: "fire_rbi1" is cut to "_rbi1", not kept whole.
    if (marker == std::u16string::npos) marker = name.find(u"fire");
    if (marker == std::u16string::npos) continue;
    const std::u16string part = name.substr(marker);
    for (const AnimationTrack* track : tracks) {
      if (track->getName() != nullptr && std::u16string_view(track->getName()).find(part) != std::u16string_view::npos) {
        found = true;
      }
    }
  }
  if (found) m_item->setupAnimationStates();
  return found;
}

// Both names are compared exactly and the file name is not lower-cased here, so pass them as
// enumerateAnimations reports them. The loop goes on after a match: each clip with the same file
// and sequence name is started.
bool CItemInterface::playAnimation(const char16_t* fileName, const char16_t* animationName) {
  if (!m_item || fileName == nullptr || animationName == nullptr) return false;
  const AnimationClips* clips = m_item->animator().clipTable();
  if (clips == nullptr) return false;
  bool matched = false;
  for (size_t i = 0; i < clips->size(); ++i) {
    const AnimationTrack* track = (*clips)[i].track();
    if (track == nullptr) continue;
    if (track->getFileName() == fileName &&
        std::u16string_view(SequenceName(*track, (*clips)[i].sequenceIndex())) == animationName) {
      m_item->playAnimation(static_cast<int32_t>(i), 1.0f, 0.0f, true);
      matched = true;
    }
  }
  return matched;
}

}  // namespace crv
