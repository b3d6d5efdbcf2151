#pragma once
// dsp::cmd::GUI_THAlert: a talking-head alert on one combatant's screen: a speaker picture, a
// text and a spoken line in the HUD's "talkHeadAllert" window. The scenario tracker queues one
// for every combatant of the other teams when a support is bought; mission scripts show their
// own. Alerts of one combatant take tickets in its queue on the scene entity and show one after
// the other: each fills the window, speaks its line through its own sound command (or, without a
// ready sound system, stays 58 ms a character), lingers 2 s and then leaves the window to the
// next alert, destroying it when none waits. An empty text, or an alert while a scripted scene
// runs, shows nothing. It has no saved form, not even its base part: a loaded alert has no text
// and ends at its first step.
// Rules: created on the logic thread, pushed on the queue under its lock, processed on the main
// thread (the dispatcher's step, dsp::CmdDispatcherBase::Step).
#include <cstdint>

#include "dsp/Commands/CmdBase.h"
#include "dsp/Commands/SoundVideoCommands.h"
#include "zorez/Text/kvString.h"

namespace dsp::cmd {

class GUI_THAlert : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_THAlert";
  // Seconds a character of a silent alert stays, and the linger after the text or the voice.
  static constexpr float kSecondsPerCharacter = 0.058f;
  static constexpr float kLinger = 2.0f;
  // How far ahead the hide time is kept while a later alert of the combatant waits.
  static constexpr float kKeepForNext = 5.0f;

  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override {
    auto* copy = new GUI_THAlert();
    copy->m_combatantID = m_combatantID;
    copy->m_text = m_text;
    copy->m_sound = m_sound;
    copy->m_texture = m_texture;
    copy->m_volume = m_volume;
    copy->m_value = m_value;
    return copy;
  }
  void Serialize(kv::Archive&) override {}

  int32_t m_combatantID = 0;  // whose screen shows it; the scripts' alerts leave 0
  kv::kvString m_text;        // localisation key; empty: nothing to show
  kv::kvString m_sound;       // sound work spoken with it
  kv::kvString m_texture;     // speaker picture
  float m_volume = 1.0f;      // of the spoken line
  float m_value = 1.0f;

  // The run's state (the dispatcher's step keeps it).
  GUI_PlaySound m_voice;      // speaks the line; never queued itself
  int32_t m_windowId = 0;     // the alert window once found or made; 0 not yet
  int32_t m_ticket = -1;      // place in the combatant's queue; -1 none yet
  bool m_isFirst = true;
  bool m_voiceFinished = false;
  bool m_shown = false;
  float m_deadline = 0.0f;    // app time
};

}  // namespace dsp::cmd
