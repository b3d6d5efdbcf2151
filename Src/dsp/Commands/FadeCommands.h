#pragma once
// The screen fades and the post-processing switch of scripted scenes.
// - FadeInCmdBasic and FadeOutCmdBasic: once their delay has run out they darken the movie
//   screen's black overlay from clear to opaque, or clear it again and hide it, over their fade
//   time on their clock (app/Process/MovieScreen.h; without the screen they are done at once and
//   change nothing). A skip queues them itself, and they run to their end even when the scene's
//   stop closes its steps; the scripts' "FadeIn" and "FadeOut" queue the Script kinds, steps of
//   their scene, which are done at once while the scene is being skipped (the skip's own fades
//   decide the picture).
// - ScreenFade: opens the interface's screen hider for its time and is done.
// - PostProcess: switches the frame's post-processing on (loading the named effect when one is
//   named) or off, through the dispatcher's engine.
// Rules: created and filled on the logic thread, pushed under the queue's lock, run on the main
// thread (dsp/Commands/CmdBase.h).
#include <cstdint>

#include "dsp/Commands/MOBCmdBase.h"
#include "zorez/Text/kvString.h"

namespace dsp::cmd {

// The fields and the saved form the two basic fades share.
class FadeCmdBase : public MOBCmdBase {
 public:
  // The clock reading that means the fade has not started.
  static constexpr float kNotStarted = -1.0f;
  // "BaseClass<MOBCmdBase>(*this)", "m_fadeTime", "m_creationTime".
  void Serialize(kv::Archive& ar) override;
  // The skip's fades are no steps of the scene: the scene's stop, which closes its steps, must
  // not leave the screen half dark, so they run to their end.
  void Close(CmdDispatcherBase* /*dispatcher*/) override {}

  float m_fadeTime = 0.0f;                // seconds; 0 (or less) fades in one step
  float m_creationTime = kNotStarted;     // the clock when the fade started

 protected:
  FadeCmdBase() = default;
  // A fade of the seconds after the delay (seconds on the command's clock).
  FadeCmdBase(float fadeTime, float delay) : m_fadeTime(fadeTime) { SetDelay(delay); }
  // Starts the fade at its first call (showing the overlay) and gives the share of the fade
  // time that has passed (above 1 once it is over; a fade time of 0 is over at once). False,
  // with nothing changed, without a movie screen.
  bool Progress(float& share);
};

// Darkens the screen: the overlay goes from transparent to opaque black and stays so.
class FadeInCmdBasic : public FadeCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FadeInCmdBasic";
  FadeInCmdBasic() = default;
  FadeInCmdBasic(float fadeTime, float delay) : FadeCmdBase(fadeTime, delay) {}
  bool Execute(CmdDispatcherBase* dispatcher) override;
};

// Clears the screen again: the overlay goes from opaque to transparent and is hidden.
class FadeOutCmdBasic : public FadeCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FadeOutCmdBasic";
  FadeOutCmdBasic() = default;
  FadeOutCmdBasic(float fadeTime, float delay) : FadeCmdBase(fadeTime, delay) {}
  bool Execute(CmdDispatcherBase* dispatcher) override;
};

// The scripts' fades: the basic ones, done at once while the scene is being skipped.
class FadeInCmdScript : public FadeInCmdBasic {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FadeInCmdScript";
  bool Execute(CmdDispatcherBase* dispatcher) override;
  // A step of its scene, closed with it.
  void Close(CmdDispatcherBase* dispatcher) override { MOBCmdBase::Close(dispatcher); }
  // "BaseClass<FadeInCmdBasic>(*this)".
  void Serialize(kv::Archive& ar) override;
};

class FadeOutCmdScript : public FadeOutCmdBasic {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FadeOutCmdScript";
  bool Execute(CmdDispatcherBase* dispatcher) override;
  void Close(CmdDispatcherBase* dispatcher) override { MOBCmdBase::Close(dispatcher); }
  // "BaseClass<FadeOutCmdBasic>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// Opens the screen hider: black over 0.3 s, held `time` seconds, cleared over 0.3 s, on
// application time; done in its first run, without waiting for the hider.
class ScreenFade : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ScreenFade";
  static constexpr float kFadeTime = 0.3f;
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<dsp::CmdBase>(*this)", "time".
  void Serialize(kv::Archive& ar) override;
  float time = 0.0f;
};

// Switches the frame's post-processing on (with the effect file of that name under
// "Data\Shaders\PostProcess\" loaded first, unless the name is empty) or off; done at once.
class PostProcess : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::PostProcess";
  bool Execute(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<MOBCmdBase>(*this)", "isOn", "shaderName".
  void Serialize(kv::Archive& ar) override;
  bool isOn = false;
  kv::kvString shaderName;
};

}  // namespace dsp::cmd
