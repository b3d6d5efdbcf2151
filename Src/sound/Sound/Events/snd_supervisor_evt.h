#pragma once
// Sound supervisors as the event system and the sources use them: made by class name, attached
// to a parent, holding a table of sources by system index, and updated from the master
// supervisor. Deciding which sources may play comes with the supervisor work.
// Rules: main thread only. A supervisor does not own its sources or its parent.
#include <map>
#include <vector>

#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvString.h"

namespace snd_evt {

class _snd_system;
class _snd_source;

class _snd_supervisor : public kv::UsingClassFactory<_snd_supervisor> {
 public:
  static constexpr const char* kTypeName = "class snd_evt::_snd_supervisor";

  _snd_supervisor() = default;
  virtual ~_snd_supervisor();
  _snd_supervisor(const _snd_supervisor&) = delete;
  _snd_supervisor& operator=(const _snd_supervisor&) = delete;

  // Stores the system and the name; true.
  virtual bool initialize(_snd_system* system, const char16_t* name);
  // Leaves the system's table and the parent's children; the sources are let go.
  virtual void release();
  // The audibility update of this supervisor and those below it (nothing yet).
  virtual void update_audibility();

  // Moves it under another supervisor (null: none); true.
  bool set_parent(_snd_supervisor* parent);
  _snd_supervisor* parent() const { return m_parent; }
  const std::vector<_snd_supervisor*>& children() const { return m_children; }
  const kv::kvString& name() const { return m_name; }

  // Its sources by system index.
  std::map<int, _snd_source*>& sources() { return m_sources; }

 private:
  _snd_system* m_system = nullptr;
  kv::kvString m_name;
  _snd_supervisor* m_parent = nullptr;
  std::vector<_snd_supervisor*> m_children;
  std::map<int, _snd_source*> m_sources;
};

}  // namespace snd_evt
