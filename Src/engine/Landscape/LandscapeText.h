#pragma once
// crvPostLandscapeText: hands a short wide text to the landscape's message handlers as engine
// message 3002 (kRoamProgress), which the ROAM landscape shows as an on-screen text line. The ROAM
// code reports its state and progress this way, from the main thread and from its builder thread.
// Rules: any thread. The text goes through the message registry's locked posted queue and reaches
// the handlers on the main thread at the next flush (engine event 4), in posting order.
#include <cstdint>

namespace crv {

// The data of message 3002: a zero-terminated wide text of at most 63 characters.
struct tLandscapeText {
  static constexpr int32_t kCapacity = 64;  // characters, the terminator included

  char16_t text[kCapacity] = {};
  float value = -1.0f;  // no handler reads it
};

// Copies at most 63 characters of the text (null posts an empty line) into a record of its own
// and posts it. Each post keeps its record until the newest kRecordsKept posts have overwritten
// it: the ROAM handler copies the text when it hears it and keeps only its newest 30 lines, so a
// flood between two flushes loses only lines that would be trimmed anyway.
void crvPostLandscapeText(const char16_t* text);
inline constexpr int32_t kLandscapeTextRecordsKept = 256;

}  // namespace crv
