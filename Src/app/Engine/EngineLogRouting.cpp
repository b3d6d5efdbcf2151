#include "app/Engine/EngineLogRouting.h"

#include "engine/Facade/corvidEng.h"
#include "zorez/Log/kvLog.h"

namespace crv {
namespace {

// Each engine text is written as it is, never used as a format.
void Write(uint32_t category, int32_t channels, const char16_t* prefix, const char16_t* text) {
  kv::kvLog* log = kv::kvLog::Get();
  if (log == nullptr || text == nullptr) return;
  log->WriteText(category, channels, prefix, kv::kvString(text));
}

// The main output carries every engine log line and assertion text: messages, not errors.
void OnEngineMessage(const char16_t* text) { Write(kv::kLogMessage, kv::kLogChannelFile, u"", text); }
void OnEngineWarning(const char16_t* text) { Write(kv::kLogWarning, kv::kLogChannelFile, u"", text); }
void OnEngineError(const char16_t* text) { Write(kv::kLogError, kv::kLogChannelFile, u"ERROR: ", text); }
// The renderer's resource figures.
void OnEngineStatistics(const char16_t* text) { Write(kv::kLogMessage, kv::kLogChannelConsole, u"", text); }

}  // namespace

void RouteEngineLogOutputs() {
  corvidEngSetLogCallback(&OnEngineMessage);
  corvidEngSetLogCallbackA(&OnEngineWarning);
  corvidEngSetLogCallbackB(&OnEngineError);
  corvidEngSetErrorCallback(&OnEngineStatistics);
}

}  // namespace crv
