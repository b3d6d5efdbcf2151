#pragma once
// Recording stand-ins of what the scene fades and the skip reach above the display: the movie
// screen (published while it exists), the skip link to the game client, the sound system's
// categories and the interface's pause overlay; a fixture of engine frames and a saved game's
// round trip of the display state.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Hooks/PauseRequests.h"
#include "app/Process/MovieScreen.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/SceneSkipCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/DisplaySound.h"
#include "engine/Facade/corvidEng.h"
#include "tests/dsp/Entities/QuietDisplaySound.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Subsystem/Subsystem.h"

namespace test {

class RecordingMovieScreen : public app::MovieScreen {
 public:
  RecordingMovieScreen() { Publish(this); }
  ~RecordingMovieScreen() override { Withdraw(this); }
  void ShowFadePanel() override { black = true; }
  void HideFadePanel() override { black = false; }
  bool IsFadePanelShown() const override { return black; }
  void SetFadeColour(uint32_t argb) override { colour = argb; }
  uint32_t GetFadeColour() const override { return colour; }
  void ShowSkipAnimation(bool show) override { skipOverlay = show; }
  bool IsSkipAnimationShown() const override { return skipOverlay; }
  int32_t GetState() const override { return kModeScene; }
  void PushUI(int32_t, std::unique_ptr<app::GameStatusRecord>) override {}
  // With `withdrawOnPop` the border's end takes the screen away, as the program's screen goes
  // when its scene mode is popped (the fade overlay with it).
  void PopUI() override {
    ++pops;
    if (withdrawOnPop) {
      Withdraw(this);
      black = false;
    }
  }
  void ShowText(const kv::kvString&) override {}
  void ShowHeadText(const kv::kvString&, const kv::kvString&) override {}
  // The overlay as the player sees it: its alpha, or -1 while it is hidden.
  int32_t Seen() const { return black ? static_cast<int32_t>(colour >> 24) : -1; }

  bool black = false;
  uint32_t colour = 0x12345678u;  // anything but what a fade writes
  bool skipOverlay = false;
  bool withdrawOnPop = false;
  int pops = 0;
};

class RecordingSkipLink : public dsp::cmd::SceneSkipLink {
 public:
  bool MaySkip() override { return maySkip; }
  bool QueueSkip(int32_t targetMs) override {
    targets.push_back(targetMs);
    return true;
  }
  bool maySkip = true;
  std::vector<int32_t> targets;
};

// A sound system with named categories (for a skip "master" at 0.8, unless a test sets others) and
// a scene sound source whose state the test sets.
class CategorySound : public kv::SubsystemImpl<CategorySound>, public QuietDisplaySound {
 public:
  static constexpr const char* kTypeName = "SoundSystem";
  bool GetCategoryVolume(const char16_t* category, float& volume) override {
    auto it = volumes.find(category);
    if (it == volumes.end()) return false;
    volume = it->second;
    return true;
  }
  void SetCategoryVolume(const char16_t* category, float volume) override { volumes[category] = volume; }
  void PlaySceneSound(const std::vector<dsp::SceneSoundWork>& works) override {
    played = works;
    playing = true;
  }
  bool IsSceneSoundPlaying() override { return playing; }
  bool GetSceneSoundState(int32_t entry, float& value) override {
    value = entry == 1 ? state : 0.0f;
    return true;
  }
  void StopSceneSound() override {
    playing = false;
    stops += 1;
  }
  std::map<std::u16string, float> volumes{{u"master", 0.8f}};
  std::vector<dsp::SceneSoundWork> played;
  bool playing = false;
  float state = 0.0f;
  int32_t stops = 0;
};

// Counts as paused while `paused` is set; records the requests.
class SwitchPauseOverlay : public app::PauseOverlay {
 public:
  void QueueRequest(uint32_t request) override { requests.push_back(request); }
  bool IsPaused() const override { return paused; }
  bool paused = false;
  std::vector<uint32_t> requests;
};

// A started engine whose timer steps quarter seconds; the display queue empty before and after.
class SceneFrames : public testing::Test {
 protected:
  void SetUp() override {
    dsp::CmdQueue::getInstance()->Clear();
    ResetEngineFacade();
    ASSERT_TRUE(StartEngineFacade(64, 48));
    corvidEngResetTimer();
    ZeroEngineRealTime();  // steps on application time count exact quarter seconds
    corvidEngSetTimeMode(4, 1.0f);
  }
  void TearDown() override {
    dsp::CmdQueue::getInstance()->Clear();
    corvidEngSetTimerPaused(false);
    corvidEngSetTimeMode(0, 1.0f);
    corvidEngResetTimer();
    ResetEngineFacade();
  }
  static void Queue(dsp::CmdBase* command) { dsp::CmdQueue::getInstance()->PushLocked(command); }
};

// Saves the dispatcher's display state and loads it into another, as a saved game does.
inline bool SaveAndLoad(dsp::CmdDispatcher& from, dsp::CmdDispatcher& to) {
  struct Root {
    dsp::CmdDispatcher* object;
    void Serialize(kv::Archive& ar) { object->Serialize(ar); }
  };
  kv::kvMemStream stream;
  {
    ArchiveHolder holder;
    Root root{&from};
    if (!kv::SaveRoot(*holder.CreateBinary(), stream, root)) return false;
  }
  stream.Seek(0, kv::kvSeekBegin);
  ArchiveHolder holder;
  Root root{&to};
  return kv::LoadRoot(*holder.CreateBinary(), stream, root);
}

}  // namespace test
