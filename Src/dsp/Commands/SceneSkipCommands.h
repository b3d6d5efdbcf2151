#pragma once
// Skipping a scripted scene. The player's Escape on the movie screen queues MOBSkipMovieBegin:
// the screen fades to black, scene rendering stops, the sound is muted and the game server is
// asked to run the battle fast to two seconds past the scene's stop time. While it does, each of
// its fast-forward steps queues a MOBSkipGraphic, which steps the engine clock in frames of one
// second until the step's end time, so that effects keep pace. The scene's stop, once the battle
// has passed it, queues MOBSkipMovieEnd: every remaining scene step closes, the scene is
// finalised, and picture and sound come back behind a fade from black. A scene played in a pause
// is finalised at once; with less than two seconds left the screen only dips to black.
// The work on the scene entity, the engine and the sound is the dispatcher's
// (dsp::CmdDispatcherBase::Step); the server is reached through the skip link the logic installs.
// Rules: created on the main thread (the movie screen's key) or the logic thread (the server's
// steps, the scene's stop), pushed under the queue's lock, run on the main thread. Their clocks
// run on engine game time.
#include <cstdint>

#include "dsp/Commands/CmdBase.h"
#include "dsp/Commands/MOBCmdBase.h"

namespace dsp::cmd {

// What a skip asks of the battle's game client, which sits above the display commands: the logic
// implements it and installs it at start-up.
class SceneSkipLink {
 public:
  virtual ~SceneSkipLink() = default;
  // True when this client may have the server fast-forward the battle: a game of one player, or
  // the host's client of a game of several (the server drops a skip from anyone else).
  virtual bool MaySkip() = 0;
  // Queues the server's fast-forward to the target (logic game time, ms) in the game client's
  // outgoing list; false when there is no game client to send it.
  virtual bool QueueSkip(int32_t targetMs) = 0;
};
// Installs the link (null removes it; the caller keeps it alive while installed); true. Without
// a link no client may skip.
bool SetSceneSkipLink(SceneSkipLink* link);
SceneSkipLink* GetSceneSkipLink();

// The skip itself (see above). A client that may not skip, a second skip and a skip while
// another command holds the skip channel end at once without effect; while the game is paused
// by the player (not by the scene) the skip waits.
class MOBSkipMovieBegin : public CmdBase, public TimeInterface {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MOBSkipMovieBegin";
  // Seconds of the fade to black and back, and the scene time a skip leaves at least.
  static constexpr float kFadeTime = 2.0f;
  // How far past the scene's stop the battle is run (ms of logic game time).
  static constexpr int32_t kPastStopMs = 2000;

  MOBSkipMovieBegin() : TimeInterface(false) {}
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "BaseClass<TimeInterface>(*this)", "m_endFadeInTime",
  // "m_isFirstRunSkip".
  void Serialize(kv::Archive& ar) override;

  bool m_isFirstRunSkip = true;   // what the skip does is not decided yet
  float m_endFadeInTime = 0.0f;   // game time at which the screen is black
};

// Ends a skipped scene once the battle has passed its stop; nothing for a scene not skipped.
class MOBSkipMovieEnd : public CmdBase, public TimeInterface {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MOBSkipMovieEnd";
  MOBSkipMovieEnd() : TimeInterface(false) {}
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "BaseClass<TimeInterface>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// One fast-forward step of the server: holds the engine timer at one frame a second (channel 6
// of the scene entity) until engine game time passes the step's end time, or a newer step takes
// the channel, or the skip is over; then the timer runs on real time again.
class MOBSkipGraphic : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MOBSkipGraphic";
  MOBSkipGraphic() = default;
  MOBSkipGraphic(bool fastForward, float endTime) : m_bFastForward(fastForward), m_fEndTime(endTime) {}
  bool Process(CmdDispatcherBase* dispatcher) override;
  // The base part, the two flags and the end time, without field names.
  void Serialize(kv::Archive& ar) override;

  bool m_bFirstRun = true;
  bool m_bFastForward = false;  // set by the server; not read here
  float m_fEndTime = 0.0f;      // engine game seconds
};

}  // namespace dsp::cmd
