/*
 * Hands a decorations command to whichever builder is installed in one file-wide pointer, and
 * reports the command finished whether or not there is one.
 */
#include "logic/Combat/CreateDecorations.h"

#include "zorez/Log/kvLog.h"

namespace dsp::cmd {
namespace {

// Borrowed: nothing here deletes it, so the installer must pass null before its builder dies.
DecorationsBuilder* g_builder = nullptr;

}  // namespace

void SetDecorationsBuilder(DecorationsBuilder* builder) { g_builder = builder; }

DecorationsBuilder* GetDecorationsBuilder() { return g_builder; }

bool CreateDecorations::Process(CmdDispatcherBase* dispatcher) {
  if (g_builder == nullptr) {
    kv::kvLog::Error(u"dsp::cmd::CreateDecorations::Process: no decorations builder, %d decorations not shown",
                     static_cast<int32_t>(m_data.records.size()));
    return true;
  }
  g_builder->Build(*this, dispatcher);
  return true;
}

CmdBase* CreateDecorations::Clone() const {
  auto* copy = new CreateDecorations();
  copy->m_Bucket = m_Bucket;
  return copy;
}

}  // namespace dsp::cmd
