#pragma once
// crv::AnimsCollectsContainer: the renderer's collections of track files. Each
// crv::AnimTracksCollection is one loaded ".atr" file, named with its path, holding one clip list
// (engine/Scene/AnimationClips.h) per track of the file. A node given a track asks here for the
// clip list of that track; every collection goes when the scene is cleaned up (engine event 13).
// Paths and track names are compared exactly, code unit by code unit.
// Rules: main thread; owned by the renderer. Collections and clip lists keep their addresses
// while they live (keyframe animators point at the lists).
#include <cstdint>
#include <list>
#include <string>

#include "engine/Core/Object.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Renderer/AnimationClips.h"

namespace crv {

class AnimationTrack;

class AnimTracksCollection : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::AnimTracksCollection";

  // A new clip list named with the track's name, one clip per sequence record in index order.
  AnimationClips& addTrack(AnimationTrack* track);
  // The first clip list of that name, or null.
  AnimationClips* findClips(const char16_t* trackName);
  const std::list<AnimationClips>& clipsList() const { return m_clipsList; }
  // The track file's path as given (the object's name holds it lower-cased).
  void setPath(const char16_t* path);
  const char16_t* path() const { return m_path.c_str(); }
  // Archived: the object part, then the clip sets, each an identified value (descriptions and
  // animators elsewhere refer to them). A loaded collection takes its path from its name.
  void serialize(kv::Archive& ar) override;

 private:
  std::list<AnimationClips> m_clipsList;
  std::u16string m_path;
};

class AnimsCollectsContainer : public crvEventHandler {
 public:
  static constexpr const char* kTypeName = "class crv::AnimsCollectsContainer";
  using ClassFactoryBase = AnimsCollectsContainer;
  // The engine event sent when the scene is cleaned up.
  static constexpr int32_t kSceneCleanUp = 13;
  // Whether a file exists (the engine's file query, which logs a missing one).
  using FileProbe = bool (*)(const char16_t* path);

  AnimsCollectsContainer();
  ~AnimsCollectsContainer() override = default;

  // Event 13 drops every collection; other events are ignored.
  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;

  // Appends an empty collection named with the path (the track-file loader's call).
  AnimTracksCollection& addCollection(const char16_t* path);
  AnimTracksCollection* findCollection(const char16_t* path);
  // The file's collection, loading the file (Renderer::loadAnimations) when it has none; null for
  // a missing file, or with "GetDefaultCollectionTracks could Not Load TrackFile <path>" when the
  // load gave none.
  AnimTracksCollection* GetDefaultCollectionTracks(const char16_t* path);
  // findCollection, asking whether the file exists when there is none (the answer is not used).
  AnimTracksCollection* findCollectionOrProbe(const char16_t* path);
  void clearCollections() { m_collections.clear(); }
  const std::list<AnimTracksCollection>& collections() const { return m_collections; }

  // The collections, held by value; a load replaces them.
  virtual void serialize(kv::Archive& ar);

  // Tests answer the file query themselves; null restores the engine's.
  void setFileProbe(FileProbe probe);

 private:
  std::list<AnimTracksCollection> m_collections;
  FileProbe m_fileProbe;
};

}  // namespace crv
