#pragma once
// The particle system's two log sinks. Error texts (resource and shader errors, missing files of
// an emitter description) go to the error sink; texts that arrive before one is installed wait in
// a queue, which installing the sink delivers in order and empties. Information texts go to the
// information sink, discarded while none is installed. Texts of kMaxText characters or more are
// not passed on (nor queued); formatted texts are cut to fit.
// Rules: main thread.
#include <cstddef>

namespace crv {

using PS_LogCallback = void (*)(const char* text);

// Texts must be shorter than this to be passed on.
inline constexpr size_t kPS_MaxLogText = 512;

// Installs the error sink and hands it every queued text, oldest first; null stops the sink (new
// texts queue again).
void PS_SetErrorCallback(PS_LogCallback callback);
// Installs the information sink; null discards.
void PS_SetLogCallback(PS_LogCallback callback);

void PS_LogError(const char* text);
void PS_LogInfo(const char* text);
// "format" with one text argument (%s), built in a buffer of kPS_MaxLogText characters.
void PS_LogErrorF(const char* format, const char* argument);
void PS_LogInfoF(const char* format, const char* argument);

// Texts waiting for the error sink (tests).
size_t PS_QueuedErrorCount();
// Forgets the queue and both sinks (tests and the end of the process).
void PS_ResetLog();

}  // namespace crv
