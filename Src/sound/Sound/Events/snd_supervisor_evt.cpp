#include "sound/Sound/Events/snd_supervisor_evt.h"

#include <algorithm>
#include <vector>

#include "sound/Sound/Events/snd_source_evt.h"
#include "sound/Sound/Events/snd_system_evt.h"

namespace snd_evt {

_snd_supervisor::~_snd_supervisor() { _snd_supervisor::release(); }

bool _snd_supervisor::initialize(_snd_system* system, const char16_t* name) {
  release();
  m_system = system;
  m_name = kv::kvString(name);
  return true;
}

void _snd_supervisor::release() {
  set_parent(nullptr);
  for (_snd_supervisor* child : std::vector<_snd_supervisor*>(m_children)) child->set_parent(nullptr);
  std::vector<_snd_source*> sources;
  for (const auto& [index, source] : m_sources) sources.push_back(source);
  for (_snd_source* source : sources) source->set_supervisor(nullptr);
  m_sources.clear();
  if (m_system != nullptr && !m_name.empty()) m_system->remove_supervisor(m_name.c_str(), this);
  m_system = nullptr;
  m_name.clear();
}

void _snd_supervisor::update_audibility() {
  for (_snd_supervisor* child : m_children) child->update_audibility();
}

bool _snd_supervisor::set_parent(_snd_supervisor* parent) {
  if (parent == m_parent) return true;
  if (m_parent != nullptr) {
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  m_parent = parent;
  if (parent != nullptr) parent->m_children.push_back(this);
  return true;
}

}  // namespace snd_evt
