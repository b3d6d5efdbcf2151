#pragma once
// The display commands of scripted scenes: scene start and end, pauses, fades and letterbox
// borders, texts and message boxes, and the wrapper that sends a control command when its delay
// has run out. Data classes until the scene player runs them: each finishes at its first run.
// Rules: created and filled on the logic thread, pushed under the queue's lock, run on the main
// thread (dsp/Commands/CmdBase.h).
#include <memory>

#include "dsp/Commands/MOBCmdBase.h"
#include "zorez/Text/kvString.h"

namespace dsp::cmd {

// A scripted scene begins; m_isPause: it runs in a pause, on application time.
class MOBBegin : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MOBBegin";
  bool m_isPause = false;
};

// A scene played on application time ends: the camera is left at this pose.
class MOBEnd : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MOBEnd";
  float m_cameraRotation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};  // row after row
  float m_cameraPosition[3] = {0.0f, 0.0f, 0.0f};
};

// Pauses (true) or resumes the game from a scene, after the delay.
class MOBGamePause : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MOBGamePause";
  bool m_isPause = false;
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

// Sends its command through the game client when its delay has run out, so that every client
// applies it at one game time. Until the scene player waits out the delay it only holds it.
class MOBDspClientCmdWrapper : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MOBDspClientCmdWrapper";
  std::unique_ptr<DelayedClientCommand> m_cmd;  // owned; null once sent
};

// Fades the screen in or out over the duration (seconds) after the delay.
class FadeInCmdScript : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FadeInCmdScript";
  float m_duration = 0.0f;
  float m_second = -1.0f;  // the scripts' fades leave it unset
};

class FadeOutCmdScript : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FadeOutCmdScript";
  float m_duration = 0.0f;
  float m_second = -1.0f;
};

// The screen fade of the given time, at once.
class ScreenFade : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ScreenFade";
  float time = 0.0f;
};

// The letterbox border and the fancy camera's frame, shown or hidden after the delay.
class GUI_ShowMovieBorder : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_ShowMovieBorder";
};

class GUI_HideMovieBorder : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_HideMovieBorder";
};

class GUI_ShowFancy : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_ShowFancy";
};

class GUI_HideFancy : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_HideFancy";
};

// A subtitle text, and a text under a speaker picture (a texture description).
class GUI_ShowText : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_ShowText";
  kv::kvString m_text;
};

class GUI_ShowHeadText : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_ShowHeadText";
  kv::kvString m_text;
  kv::kvString m_texture;
};

// A message box of the type with the text, after the delay.
class GUI_MessageBox : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_MessageBox";
  GUI_MessageBox() = default;
  GUI_MessageBox(float delay, int32_t type, const kv::kvString& message) : m_Type(type), m_sMessage(message) {
    SetDelay(delay);
  }
  int32_t m_Type = 0;
  kv::kvString m_sMessage;
};

// Removes the talking-head alert.
class GUI_THRemoveAlert : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_THRemoveAlert";
};

}  // namespace dsp::cmd
