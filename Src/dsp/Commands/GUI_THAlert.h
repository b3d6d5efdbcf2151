#pragma once
// dsp::cmd::GUI_THAlert: a talking-head alert on one combatant's screen: a speaker picture, a
// text and a spoken line. The scenario tracker queues one for every combatant of the other teams
// when a support is bought; mission scripts show their own. Only its data is here yet: the alert
// panel that shows it comes with the in-game interface, so for now it finishes at once. It has
// no saved form, not even its base part.
// Rules: created on the logic thread, pushed on the queue under its lock, processed on the main
// thread.
#include <cstdint>

#include "dsp/Commands/CmdBase.h"
#include "zorez/Text/kvString.h"

namespace dsp::cmd {

class GUI_THAlert : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_THAlert";

  // Finished at once (no alert panel to show it yet).
  bool Process(CmdDispatcherBase*) override { return true; }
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
};

}  // namespace dsp::cmd
