/*
 * Maintains the tree of supervisors and each one's table of sources, including the order in which
 * both are taken apart. Links run both ways, so release relies on sources and children removing
 * themselves from its containers. Ranking and sharing of playbacks are left to derived classes.
 */
#include "sound/Sound/Events/snd_supervisor_evt.h"

#include <algorithm>
#include <vector>

#include "sound/Sound/Events/snd_source_evt.h"
#include "sound/Sound/Events/snd_system_evt.h"

namespace snd_evt {

_snd_supervisor::~_snd_supervisor() { reset(); }

bool _snd_supervisor::initialize(_snd_system* system, const char16_t* name) {
  reset();
  m_system = system;
  m_name = kv::kvString(name);
  return true;
}

void _snd_supervisor::release() {
  // The system's table is searched by name, so this comes before the name is cleared.
  if (m_system != nullptr && !m_name.empty()) m_system->remove_supervisor(m_name.c_str(), this);
  m_system = nullptr;
  set_parent(nullptr);
  // Each source's set_supervisor takes it out of the table.
  while (!m_sources.empty()) {
    _snd_source* source = m_sources.begin()->second;
    const size_t before = m_sources.size();
    if (source != nullptr) source->set_supervisor(nullptr);
    // A source entered through add_source alone does not point back here and will not remove its
    // entry; dropping it by hand keeps the loop from running forever.
    if (m_sources.size() == before) m_sources.erase(m_sources.begin());
  }
  // Each child's destructor takes it out of the list.
  while (!m_children.empty()) {
    _snd_supervisor* child = m_children.back();
    delete child;
    if (!m_children.empty() && m_children.back() == child) m_children.pop_back();
  }
  m_ranking.clear();
  m_name.clear();
  m_extraCount = m_minimumCount = 0;
  m_extraAudibility = m_minimumAudibility = 0.0f;
  max_playbacks = -1;
}

void _snd_supervisor::reset() {
  // The qualified call runs only the base release, also when initialize gets here on a derived
  // object.
  _snd_supervisor::release();
  closeupper_name.clear();
  min_playbacks = 0;
  min_audibility = 0.0f;
  m_extraAudibilitySum = m_minimumAudibilitySum = 0.0f;
}

void _snd_supervisor::update_audibility() {
  for (_snd_supervisor* child : m_children) child->update_audibility();
}

void _snd_supervisor::allocate_playbacks(unsigned int) {}

bool _snd_supervisor::set_parent(_snd_supervisor* parent) {
  if (m_parent != nullptr) {
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  m_parent = parent;
  if (parent != nullptr) {
    auto& siblings = parent->m_children;
    // Removing it first keeps it in the list once; setting the same parent again moves it to the
    // end.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.push_back(this);
  }
  return true;
}

bool _snd_supervisor::add_source(_snd_source* source) {
  if (source == nullptr) return false;
  // Only the table changes; the source's own supervisor pointer is set by its set_supervisor.
  return m_sources.emplace(source->system_index(), source).second;
}

void _snd_supervisor::remove_source(int system_index) { m_sources.erase(system_index); }

}  // namespace snd_evt
