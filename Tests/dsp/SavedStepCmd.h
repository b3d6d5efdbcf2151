#pragma once
// A display command for tests that a saved game can hold: it notes each step, each lost channel
// and its deletion in the journal set for the test, and saves its name and the steps left.
#include <string>

#include "dsp/Commands/CmdBase.h"
#include "tests/dsp/CmdJournal.h"
#include "zorez/Archive/Archive.h"

namespace test {

class SavedStepCmd : public dsp::CmdBase {
 public:
  static constexpr const char* kTypeName = "class test::SavedStepCmd";
  // Where every instance writes; null writes nowhere.
  static inline Journal* journal = nullptr;
  // Registers the class with the command factory (again after a reset of the factory).
  static void Register() { kv::PatternFactory<dsp::CmdBase>::getInstance().Register<SavedStepCmd>("SavedStepCmd"); }

  SavedStepCmd() = default;
  SavedStepCmd(std::string name, int32_t steps, int32_t bucket = 0) : m_name(std::move(name)), m_steps(steps) {
    m_Bucket = bucket;
  }
  ~SavedStepCmd() override { Note("~" + m_name); }
  bool Process(dsp::CmdDispatcherBase* /*dispatcher*/) override {
    Note(m_name);
    return --m_steps <= 0;
  }
  void Interrupt(int32_t channel) override { Note(m_name + " lost " + std::to_string(channel)); }
  CmdBase* Clone() const override { return new SavedStepCmd(); }
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<dsp::CmdBase>(*this);
    ar.Member("m_name", m_name).Member("m_steps", m_steps);
  }

  std::string m_name;
  int32_t m_steps = 1;

 private:
  static void Note(const std::string& line) {
    if (journal != nullptr) journal->push_back(line);
  }
};

}  // namespace test
