#pragma once
// The display commands of scripted scenes: scene start and end, pauses, fades and letterbox
// borders, texts and message boxes, and the wrapper that sends a control command when its delay
// has run out. The scene flow (begin, end, finalisation, the pause and the wrapper), the fades
// (dsp/Commands/FadeCommands.h), the texts, the boxes and the movie screen's modes all run.
// Rules: created and filled on the logic thread, pushed under the queue's lock, run on the main
// thread (dsp/Commands/CmdBase.h).
#include <memory>

#include "dsp/Commands/FadeCommands.h"
#include "dsp/Commands/MOBCmdBase.h"
#include "engine/Math/crvMatrix.h"
#include "zorez/Text/kvString.h"

namespace dsp::cmd {

// A scripted scene begins (finished in its first run): the pause flag goes to the scene entity
// and, set, the interface pauses the game (request 6); distance blending goes off; the scene's
// start time (game time) and its levelled start camera are kept; the scene runs.
// m_isPause: it runs in a pause, its steps on application time.
class MOBBegin : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MOBBegin";
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "m_isPause".
  void Serialize(kv::Archive& ar) override;
  bool m_isPause = false;
};

// A scene played in a pause ends: its camera work ends at this camera, which the entity keeps as
// its end camera (finished in its first run).
class MOBEnd : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MOBEnd";
  bool Process(CmdDispatcherBase* dispatcher) override;
  // The base part, then the matrix (no field names).
  void Serialize(kv::Archive& ar) override;
  crvMat34 m_endCamera;
};

// Closes the scene (queued by its stop or its skip; finished in its first run): the camera goes
// back to the start camera or the end one, the map border hides, the camera is free, the scene's
// sound stops and the categories get their volumes back, distance blending is on again (1.5) and
// the scene is over. A class of its own name, outside the namespace, as the saves know it.
}  // namespace dsp::cmd

class MOBFinalize : public dsp::CmdBase {
 public:
  static constexpr const char* kTypeName = "class MOBFinalize";
  bool Process(dsp::CmdDispatcherBase* dispatcher) override;
  // The base part only.
  void Serialize(kv::Archive& ar) override;
};

namespace dsp::cmd {

// Waits out its delay and changes nothing: a scene's pause step.
class MOBGamePause : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MOBGamePause";
  // "BaseClass<MOBCmdBase>(*this)", "m_isPause", "m_isFirst".
  void Serialize(kv::Archive& ar) override;
  bool m_isPause = false;
  bool m_isFirst = true;
};

// What a delayed wrapper hands on when it is due. The logic implements it, since the control
// commands and the game client sit above the display commands.
class DelayedClientCommand {
 public:
  virtual ~DelayedClientCommand() = default;
  // Hands the command to this client's game client (main thread; the client locks its outgoing
  // list). Called at most once; the command is gone afterwards.
  virtual void Send() = 0;
};

// Archives a wrapper's command under the member name as the control command it holds (an owned
// object of the logic's command factory, restored by its class name). The logic installs it at
// start-up, as only the logic knows its control commands.
using DelayedClientCommandArchiver = void (*)(kv::Archive& ar, const char* name,
                                              std::unique_ptr<DelayedClientCommand>& command);
bool SetDelayedClientCommandArchiver(DelayedClientCommandArchiver archiver);

// Sends its command through the game client when its delay has run out, so that every client
// applies it at one game time. A command never sent (the wrapper closed or deleted first) is
// deleted with the wrapper.
class MOBDspClientCmdWrapper : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MOBDspClientCmdWrapper";
  bool Execute(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<MOBCmdBase>(*this)", "m_cmd" (through the installed archiver). Without one the
  // pass fails, with its reason logged, rather than save or load a wrapper without its command.
  void Serialize(kv::Archive& ar) override;
  std::unique_ptr<DelayedClientCommand> m_cmd;  // owned; null once sent
};

// The movie borders of a scripted scene (the movie screen's mode 1) and the scripted fancy view
// (mode 4), entered and left after the delay; the status dialog's mode 3 is never left by these.
// ShowMovieBorder enters mode 1, opening the screen when none is open.
class GUI_ShowMovieBorder : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_ShowMovieBorder";
  bool Execute(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<MOBCmdBase>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// Leaves the current mode unless it is the status dialog's. While the scene is being skipped it
// waits: the skip closes it, and it leaves the mode then.
class GUI_HideMovieBorder : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_HideMovieBorder";
  bool Execute(CmdDispatcherBase* dispatcher) override;
  void Close(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<MOBCmdBase>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// Enters mode 4. Its Close does the same without marking the command closed, so a scene cut short
// enters the view then, and the command enters it again when its delay runs out.
class GUI_ShowFancy : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_ShowFancy";
  bool Execute(CmdDispatcherBase* dispatcher) override;
  void Close(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<MOBCmdBase>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// Leaves mode 4 when the command goes (after its delay, or dropped unprocessed): an open screen
// in another mode stays as it is, with the error record "GUI_HideFancy: Invalid call...".
class GUI_HideFancy : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_HideFancy";
  GUI_HideFancy() = default;
  GUI_HideFancy(const GUI_HideFancy&) = delete;
  GUI_HideFancy& operator=(const GUI_HideFancy&) = delete;
  ~GUI_HideFancy() override;
  // "BaseClass<MOBCmdBase>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// A subtitle (a localisation key) on the movie screen, and one beside a speaker's picture (a
// sprite description); without a movie screen they are done without effect.
class GUI_ShowText : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_ShowText";
  bool Execute(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<MOBCmdBase>(*this)", "m_text".
  void Serialize(kv::Archive& ar) override;
  kv::kvString m_text;
};

class GUI_ShowHeadText : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_ShowHeadText";
  bool Execute(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<MOBCmdBase>(*this)", "m_text", "m_texture".
  void Serialize(kv::Archive& ar) override;
  kv::kvString m_text;
  kv::kvString m_texture;
};

// A modal message box of the type (app::MessageBoxButtonsOf) with the text, after the delay; the
// button pressed is not used.
class GUI_MessageBox : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_MessageBox";
  GUI_MessageBox() = default;
  GUI_MessageBox(float delay, int32_t type, const kv::kvString& message) : m_Type(type), m_sMessage(message) {
    SetDelay(delay);
  }
  bool Execute(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<MOBCmdBase>(*this)", "m_Type", "m_sMessage".
  void Serialize(kv::Archive& ar) override;
  int32_t m_Type = 0;
  kv::kvString m_sMessage;
};

// Destroys the combatant's talking-head alert window (the alert that owned it notices and ends);
// done in every case. Saved as nothing at all.
class GUI_THRemoveAlert : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_THRemoveAlert";
  bool Process(CmdDispatcherBase* dispatcher) override;
  void Serialize(kv::Archive& /*ar*/) override {}
  int32_t m_combatantID = 0;
};

}  // namespace dsp::cmd
