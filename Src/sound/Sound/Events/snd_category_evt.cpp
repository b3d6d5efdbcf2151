#include "sound/Sound/Events/snd_category_evt.h"

#include "sound/Sound/Events/snd_system_evt.h"

namespace snd_evt {

bool _snd_listener::initialize(_snd_system* system, int index) {
  m_system = system;
  m_index = index;
  return true;
}

_snd_category::~_snd_category() { _snd_category::release(); }

bool _snd_category::initialize(_snd_system* system, const char16_t* name) {
  release();
  m_system = system;
  m_name = kv::kvString(name);
  return true;
}

void _snd_category::release() {
  if (m_system != nullptr) m_system->remove_category(m_name.c_str());
  m_system = nullptr;
  m_name.clear();
}

}  // namespace snd_evt
