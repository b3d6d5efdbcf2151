#pragma once
// A live renderer and scene graph for animation tests, with the engine log captured. The renderer
// reads "track files" from a table the test fills (path -> tracks), standing in for the ".atr"
// loader, and counts its loads; the file query answers from the same table. Main thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Renderer/AnimsCollectsContainer.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Scene/SceneNodeFixture.h"

namespace test {

// A track of `frames` frames: frame i moved to (i, 0, 0), with the sequences given as
// (begin, end, loop, name).
struct SequenceSpec {
  float begin;
  float end;
  bool loop;
  const char* name;
};

inline crv::Pointer<crv::AnimationTrack> MakeTrack(const char16_t* name, int frames,
                                                    const std::vector<SequenceSpec>& sequences = {}) {
  crv::Pointer<crv::AnimationTrack> track(new crv::AnimationTrack());
  for (int i = 0; i < frames; ++i) {
    const float time = static_cast<float>(i);
    track->AddTranslatingKey(time, time, 0.0f, 0.0f);
    track->AddRotatingKey(time, 0.0f, 0.0f, 0.0f, 1.0f);
    track->AddScalingKey(time, 1.0f, 1.0f, 1.0f, true);
  }
  for (size_t i = 0; i < sequences.size(); ++i) {
    const SequenceSpec& s = sequences[i];
    track->SetAnimationSequenceInfo(static_cast<int32_t>(i), s.loop, s.begin, s.end, s.name);
  }
  track->finalize(name, 0.0f);
  if (name != nullptr) track->setName(name);
  return track;
}

class TrackFileRenderer : public crv::HeadlessRenderer {
 public:
  // What loading the file makes: tracks of that many frames with those sequences.
  struct FileTrack {
    std::u16string name;
    int frames;
    std::vector<SequenceSpec> sequences;
  };

  void loadAnimations(const char16_t* path) override {
    ++loads;
    const auto file = files.find(path);
    if (file == files.end()) return;
    crv::AnimTracksCollection& collection = animsCollects().addCollection(path);
    for (const FileTrack& spec : file->second) {
      if (getAnimationTrack(spec.name.c_str()) != nullptr) continue;
      crv::Pointer<crv::AnimationTrack> track = MakeTrack(spec.name.c_str(), spec.frames, spec.sequences);
      track->setFileName(path);
      collection.addTrack(track.get());
    }
  }

  std::map<std::u16string, std::vector<FileTrack>> files;
  int loads = 0;
};

class AnimationTest : public SceneGraphTest {
 protected:
  void SetUp() override {
    SceneGraphTest::SetUp();
    Current() = &renderer;
    renderer.animsCollects().setFileProbe(&Exists);
  }
  void TearDown() override {
    Current() = nullptr;
    SceneGraphTest::TearDown();
  }

  bool Logged(const std::u16string& line) const {
    return std::find(log.Lines().begin(), log.Lines().end(), line) != log.Lines().end();
  }

  TrackFileRenderer renderer;
  EngineLogCapture log;

 private:
  static TrackFileRenderer*& Current() {
    static TrackFileRenderer* current = nullptr;
    return current;
  }
  static bool Exists(const char16_t* path) { return Current() != nullptr && Current()->files.count(path) != 0; }
};

}  // namespace test
