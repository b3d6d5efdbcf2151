/*
 * Keeps the works of one kind of sound in a table by name and a second one by number, and edits
 * the parameter entries of a record. Both tables hold plain pointers to the same works, and
 * release deletes what they hold. Since initialize releases first, works are to be added after it.
 */
#include "sound/Sound/Events/snd_prototype_evt.h"

#include <set>

#include "sound/Sound/Events/snd_system_evt.h"

namespace snd_evt {

bool _snd_work_record::set_parameter(int parameter, const _snd_work_parameter& entry) {
  if (parameter < 0) return false;
  parameters[parameter] = entry;
  return true;
}

void _snd_work_record::settle_values() {
  // An entry with value 0.5 and value_to 1 ends as 1 and 1, so the next use of the record starts
  // from the lasting value.
  for (auto& [index, entry] : parameters) entry.value = entry.value_to;
}

_snd_prototype::~_snd_prototype() { _snd_prototype::release(); }

bool _snd_prototype::initialize(_snd_system* system, const char16_t* name, int category, int logic_reference) {
  release();
  m_system = system;
  m_name = kv::kvString(name);
  m_category = category;
  m_logicReference = logic_reference;
  return true;
}

void _snd_prototype::release() {
  if (m_system != nullptr) m_system->remove_prototype(this);
  // A work held only under an id is deleted too, once.
  std::set<_snd_work*> works;
  for (_snd_work* work : m_worksById) {
    if (work != nullptr) works.insert(work);
  }
  m_worksById.clear();
  // The set merges a work held under a name and an id, which would otherwise be deleted twice.
  for (auto& [name, work] : m_worksByName) works.insert(work);
  m_worksByName.clear();
  for (_snd_work* work : works) delete work;
  m_name.clear();
  m_className.clear();
  m_system = nullptr;
  m_category = -1;
  m_logicReference = -1;
}

_snd_work* _snd_prototype::find_work(const char16_t* name) const {
  if (name == nullptr) return nullptr;
  const auto found = m_worksByName.find(kv::kvString(name));
  return found == m_worksByName.end() ? nullptr : found->second;
}

_snd_work* _snd_prototype::find_work_by_id(int id) const {
  if (id < 0 || static_cast<size_t>(id) >= m_worksById.size()) return nullptr;
  return m_worksById[static_cast<size_t>(id)];
}

bool _snd_prototype::add_work(const char16_t* name, _snd_work* work) {
  if (name == nullptr || work == nullptr) return false;
  return m_worksByName.emplace(kv::kvString(name), work).second;
}

bool _snd_prototype::add_work_by_id(int id, _snd_work* work) {
  if (id < 0 || id > kMaxWorkId || work == nullptr) return false;
  // Id 5 on an empty table makes six entries; 0 to 4 stay null, which find_work_by_id returns as
  // free.
  if (static_cast<size_t>(id) >= m_worksById.size()) m_worksById.resize(static_cast<size_t>(id) + 1, nullptr);
  if (m_worksById[static_cast<size_t>(id)] != nullptr) return false;
  m_worksById[static_cast<size_t>(id)] = work;
  return true;
}

}  // namespace snd_evt
