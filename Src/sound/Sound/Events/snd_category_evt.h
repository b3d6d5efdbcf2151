#pragma once
// Sound categories and listeners as the event system uses them: a listener is bound to one FMOD
// listener by the system's initialize; a category leaves the system's table when released.
// What they do beyond that comes with the listener and category work.
// Rules: main thread only.
#include "zorez/Text/kvString.h"

namespace snd_evt {

class _snd_system;

class _snd_listener {
 public:
  _snd_listener() = default;
  virtual ~_snd_listener() = default;
  _snd_listener(const _snd_listener&) = delete;
  _snd_listener& operator=(const _snd_listener&) = delete;

  // Binds the listener to FMOD listener `index` of the system; true.
  virtual bool initialize(_snd_system* system, int index);
  _snd_system* system() const { return m_system; }
  int index() const { return m_index; }

 private:
  _snd_system* m_system = nullptr;
  int m_index = -1;
};

class _snd_category {
 public:
  _snd_category() = default;
  // Leaves the system's category table.
  virtual ~_snd_category();
  _snd_category(const _snd_category&) = delete;
  _snd_category& operator=(const _snd_category&) = delete;

  // Stores the system and the name; the category is entered in the table by its loader.
  virtual bool initialize(_snd_system* system, const char16_t* name);
  virtual void release();
  const kv::kvString& name() const { return m_name; }

 private:
  _snd_system* m_system = nullptr;
  kv::kvString m_name;
};

}  // namespace snd_evt
