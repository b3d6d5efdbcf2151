#include "app/Engine/EngineLogRouting.h"

#include "engine/Facade/corvidEng.h"
#include "zorez/Log/kvLog.h"

namespace crv {
namespace {

void Write(uint32_t category, int32_t channels, const char16_t* prefix, const char16_t* text) {
  kv::kvLog* log = kv::kvLog::Get();
  if (log == nullptr || text == nullptr) return;
  log->WriteText(category, channels, prefix, kv::kvString(text));
}

void OnEngineError(const char16_t* text) { Write(kv::kLogError, kv::kLogChannelFile, u"ERROR: ", text); }
void OnEngineInfo(const char16_t* text) { Write(kv::kLogMessage, kv::kLogChannelFile, u"", text); }
void OnEngineWarning(const char16_t* text) { Write(kv::kLogWarning, kv::kLogChannelFile, u"", text); }
void OnEngineTrace(const char16_t* text) { Write(kv::kLogMessage, kv::kLogChannelConsole, u"", text); }

}  // namespace

void RouteEngineLogOutputs() {
  corvidEngSetLogCallback(&OnEngineError);
  corvidEngSetInfoCallback(&OnEngineInfo);
  corvidEngSetWarningCallback(&OnEngineWarning);
  corvidEngSetTraceCallback(&OnEngineTrace);
}

}  // namespace crv
