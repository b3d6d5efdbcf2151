/*
 * Keeps the clip lists of loaded track files, so that a path leads to a collection and a track
 * name to its clips. GetDefaultCollectionTracks searches the list first and has the renderer load
 * the file only on a miss; the loader adds its collection through addCollection, and a second
 * search then finds it. Both levels are std::list, so appending leaves references already handed
 * out valid until the scene clean-up event empties the container.
 */
#include "engine/Renderer/AnimsCollectsContainer.h"

#include <string_view>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/AnimationTrack.h"

namespace crv {
namespace {

// Null on either side matches nothing, not even another null, so an unnamed clip list is never
// found.
bool SameName(const char16_t* own, const char16_t* wanted) {
  return own != nullptr && wanted != nullptr && std::u16string_view(own) == std::u16string_view(wanted);
}

}  // namespace

AnimationClips& AnimTracksCollection::addTrack(AnimationTrack* track) {
  AnimationClips& clips = m_clipsList.emplace_back();
  if (track == nullptr) return clips;
  clips.setName(track->getName());
  const size_t sequences = track->sequenceInfos().size();
  for (size_t i = 0; i < sequences; ++i) clips.emplace_back(track, static_cast<uint32_t>(i));
  return clips;
}

AnimationClips* AnimTracksCollection::findClips(const char16_t* trackName) {
  for (AnimationClips& clips : m_clipsList) {
    if (SameName(clips.getName(), trackName)) return &clips;
  }
  return nullptr;
}

// A null path is kept as empty text, so path() never returns null.
void AnimTracksCollection::setPath(const char16_t* path) {
  m_path = path != nullptr ? path : u"";
  setName(path);
}

// The probe is set from the start and null never replaces it, so it is called unchecked.
AnimsCollectsContainer::AnimsCollectsContainer() : m_fileProbe(&EngineServices::heldFileExists) {}

void AnimsCollectsContainer::handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) {
  if (kind == kSceneCleanUp) clearCollections();
}

void AnimsCollectsContainer::setFileProbe(FileProbe probe) {
  m_fileProbe = probe != nullptr ? probe : &EngineServices::heldFileExists;
}

AnimTracksCollection& AnimsCollectsContainer::addCollection(const char16_t* path) {
  AnimTracksCollection& collection = m_collections.emplace_back();
  collection.setPath(path);
  return collection;
}

AnimTracksCollection* AnimsCollectsContainer::findCollection(const char16_t* path) {
  for (AnimTracksCollection& collection : m_collections) {
    if (SameName(collection.path(), path)) return &collection;
  }
  return nullptr;
}

AnimTracksCollection* AnimsCollectsContainer::GetDefaultCollectionTracks(const char16_t* path) {
  if (AnimTracksCollection* found = findCollection(path)) return found;
  if (path == nullptr || !m_fileProbe(path)) return nullptr;
  if (Renderer* renderer = Renderer::instance()) renderer->loadAnimations(path);
  // Success is judged by this search alone: the loaded collection must carry exactly the same
  // path.
  if (AnimTracksCollection* loaded = findCollection(path)) return loaded;
  crvLogOutputF(u"GetDefaultCollectionTracks could Not Load TrackFile <%s>", path);
  return nullptr;
}

AnimTracksCollection* AnimsCollectsContainer::findCollectionOrProbe(const char16_t* path) {
  AnimTracksCollection* found = findCollection(path);
  if (found == nullptr && path != nullptr) m_fileProbe(path);
  return found;
}

}  // namespace crv
