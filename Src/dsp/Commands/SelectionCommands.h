#pragma once
// The interface's selection marks on the units' display entities (dsp::cmd::ToggleSelection) and
// the command that does nothing (dsp::cmd::Test), which the command factory knows by name.
// Rules: created and pushed like every display command; processed on the main thread.
#include <cstdint>
#include <list>

#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

// Clears, then sets, attachment bits (1 selected, 2 hot-tracked, 4 fire ranges shown) on every
// unit entity of the listed companies; scene-only units are left alone. A company in both lists
// ends with the bits set. Finished in its first run.
class ToggleSelection : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ToggleSelection";
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new ToggleSelection(); }
  // "BaseClass<CmdBase>(*this)", "m_CompaniesToSelect", "m_CompaniesToUnselect", "m_Attachments".
  void Serialize(kv::Archive& ar) override;

  std::list<int32_t> m_CompaniesToSelect;    // company ids
  std::list<int32_t> m_CompaniesToUnselect;  // company ids
  int32_t m_Attachments = 1;                 // the bits to set or clear
};

// Finished at once, shows nothing.
class Test : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::Test";
  bool Process(CmdDispatcherBase* /*dispatcher*/) override { return true; }
  CmdBase* Clone() const override { return new Test(); }
  void Serialize(kv::Archive& ar) override { ar.BaseClass<CmdBase>(*this); }
};

}  // namespace dsp::cmd
