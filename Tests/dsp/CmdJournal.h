#pragma once
// A display command for tests that notes each step and its deletion in a shared journal.
#include <functional>
#include <string>
#include <vector>

#include "dsp/Commands/CmdBase.h"

namespace test {

using Journal = std::vector<std::string>;

class JournalCmd : public dsp::CmdBase {
 public:
  // Finishes after `steps` calls of Process; `onStep` runs in each.
  JournalCmd(Journal& journal, std::string name, int steps = 1, int bucket = 0)
      : m_journal(journal), m_name(std::move(name)), m_steps(steps) {
    m_Bucket = bucket;
  }
  ~JournalCmd() override { m_journal.push_back("~" + m_name); }
  bool Process(dsp::CmdDispatcherBase* dispatcher) override {
    m_journal.push_back(m_name);
    if (onStep) onStep(dispatcher);
    return --m_steps <= 0;
  }
  std::function<void(dsp::CmdDispatcherBase*)> onStep;

 private:
  Journal& m_journal;
  std::string m_name;
  int m_steps;
};

}  // namespace test
