#pragma once
// dsp::cmd::CreateDecorations: one loaded map-entity file for the display layer to build.
// Rules: filled on the logic thread, then pushed; processed on the main thread.
#include <cstdint>
#include <vector>

#include "dsp/Commands/CmdBase.h"
#include "logic/Movement/MapEntitiesFileData.h"

namespace dsp::cmd {

class CreateDecorations : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CreateDecorations";
  CmdBase* Clone() const override {
    auto* copy = new CreateDecorations();
    copy->m_Bucket = m_Bucket;
    // The file data owns its records: a deep copy goes through its own file form.
    const std::vector<uint8_t> bytes = m_data.Write();
    copy->m_data.Read(bytes.data(), bytes.size());
    copy->m_mode = m_mode;
    return copy;
  }

  logic::MapEntitiesFileData m_data;
  int32_t m_mode = 0;  // 0 when made by the battle's start
};

}  // namespace dsp::cmd
