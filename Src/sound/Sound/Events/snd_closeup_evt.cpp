#include "sound/Sound/Events/snd_closeup_evt.h"

namespace snd_evt {

bool _snd_closeupper::initialize(_snd_system* system, const char16_t* name) {
  m_system = system;
  m_name = kv::kvString(name);
  return true;
}

void _snd_closeupper::update(float) {}
void _snd_closeupper::on_system_enable() {}
void _snd_closeupper::on_system_disable() {}
bool _snd_closeupper::offer_source(_snd_source*) { return false; }

}  // namespace snd_evt
