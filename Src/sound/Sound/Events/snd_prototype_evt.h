#pragma once
// Sound prototypes, works and records: a prototype is the sound description of one kind of
// sounding thing (the class of the sources made for it and its works); a work is an ordered list
// of records, each telling one thing to do with an FMOD event: play it once, play it in a
// numbered slot of a source with parameter values, change or key off the parameters of what
// plays in a slot, or stop a slot.
// Rules: main thread only. A prototype owns its works, a work its records; sources keep copies
// of records, never pointers.
#include <map>
#include <memory>
#include <vector>

#include "zorez/Text/kvString.h"

namespace snd_evt {

class _snd_system;

// One parameter of a record: value is set when the record is applied, value_to is what the
// parameter keeps for later (resume, audibility); keyoff keys the parameter off instead.
struct _snd_work_parameter {
  float value = 0.0f;
  float value_to = 0.0f;
  bool keyoff = false;
};

class _snd_work_record {
 public:
  // index -1 plays the event once without a slot; stop stops the slot and does nothing else.
  explicit _snd_work_record(const kv::kvString& event = kv::kvString(), int index = -1, bool stop = false)
      : event(event), index(index), stop(stop) {}

  // Stores (or replaces) the entry under a parameter index; a negative index is not stored (false).
  bool set_parameter(int parameter, const _snd_work_parameter& entry);
  // Every stored parameter takes value := value_to.
  void settle_values();

  kv::kvString event;  // "project/group/.../event"; empty for stop and parameter-only records
  int index = -1;
  bool stop = false;
  std::map<int, _snd_work_parameter> parameters;  // ascending parameter index
};

class _snd_work {
 public:
  _snd_work() = default;
  ~_snd_work() = default;
  _snd_work(const _snd_work&) = delete;
  _snd_work& operator=(const _snd_work&) = delete;

  // Appends a record (owned); null appends a node without a record.
  void add_record(std::unique_ptr<_snd_work_record> record) { m_records.push_back(std::move(record)); }
  _snd_work_record* add_record(const kv::kvString& event, int index, bool stop) {
    m_records.push_back(std::make_unique<_snd_work_record>(event, index, stop));
    return m_records.back().get();
  }
  // Deletes the records.
  void clear() { m_records.clear(); }
  const std::vector<std::unique_ptr<_snd_work_record>>& records() const { return m_records; }

 private:
  std::vector<std::unique_ptr<_snd_work_record>> m_records;
};

class _snd_prototype {
 public:
  // Work ids above this are refused: ids come from data and index a table.
  static constexpr int kMaxWorkId = 65535;

  _snd_prototype() = default;
  virtual ~_snd_prototype();
  _snd_prototype(const _snd_prototype&) = delete;
  _snd_prototype& operator=(const _snd_prototype&) = delete;

  // Releases first, then stores the four values; always true. Entering the prototype in the
  // system's tables is the loader's.
  virtual bool initialize(_snd_system* system, const char16_t* name, int category, int logic_reference);
  // Leaves the system's tables, deletes every work and resets the fields.
  virtual void release();

  // The work of that exact name, or null.
  _snd_work* find_work(const char16_t* name) const;
  // Null for a negative id, one beyond the table or a free one.
  _snd_work* find_work_by_id(int id) const;
  // Takes the work when the name is free (true); false leaves it with the caller.
  bool add_work(const char16_t* name, _snd_work* work);
  // Holds the work (also held by name, which owns it) under an id; false when the id is taken,
  // negative or beyond kMaxWorkId.
  bool add_work_by_id(int id, _snd_work* work);
  // Every work by name (owned here).
  const std::map<kv::kvString, _snd_work*>& works() const { return m_worksByName; }

  void set_class_name(const kv::kvString& class_name) { m_className = class_name; }
  const kv::kvString& class_name() const { return m_className; }
  const kv::kvString& name() const { return m_name; }
  int category() const { return m_category; }
  int logic_reference() const { return m_logicReference; }
  _snd_system* system() const { return m_system; }

 private:
  _snd_system* m_system = nullptr;
  kv::kvString m_name;
  int m_logicReference = -1;
  int m_category = -1;
  kv::kvString m_className;
  std::map<kv::kvString, _snd_work*> m_worksByName;  // owned
  std::vector<_snd_work*> m_worksById;                // the same works
};

}  // namespace snd_evt
