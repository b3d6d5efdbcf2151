#pragma once
// The hint windows of the Internet screens: for a typed hint text (TypedHintTexts.h) whose
// "type" is "rank", "profile" or "award", the screen's child "_InetHintRank",
// "_InetHintProfile" or "_InetHintAward" (made on first need, kept for the screen's life,
// topmost among its siblings) takes the data, and its window id is the answer; -1 for any
// other text, so the toolkit shows plain hints as ever.
// Rules: main thread only.
#include <cstdint>

namespace kv {
class XWin;
}

int32_t ShowInetHintWindow(kv::XWin& screen, const char16_t* text);
