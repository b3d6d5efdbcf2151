#include "engine/Landscape/LandscapeText.h"

#include <array>
#include <mutex>

#include "engine/Core/EngineMessages.h"

namespace crv {
namespace {

// A ring of records, one per post, so that a post made before the previous one was flushed does
// not change the text that the earlier message carries. Written under the lock; the handlers read
// a record on the main thread while the posting threads have moved on to newer slots.
struct LandscapeTexts {
  std::mutex lock;
  std::array<tLandscapeText, kLandscapeTextRecordsKept> records;
  size_t next = 0;
};

LandscapeTexts& Texts() {
  // Constructed on the first post and never freed: a message still queued at exit may point at it.
  static LandscapeTexts* texts = new LandscapeTexts;
  return *texts;
}

}  // namespace

void crvPostLandscapeText(const char16_t* text) {
  LandscapeTexts& texts = Texts();
  tLandscapeText* record = nullptr;
  {
    std::lock_guard<std::mutex> guard(texts.lock);
    record = &texts.records[texts.next];
    texts.next = (texts.next + 1) % texts.records.size();
    int32_t length = 0;
    while (text != nullptr && length < tLandscapeText::kCapacity - 1 && text[length] != 0) {
      record->text[length] = text[length];
      ++length;
    }
    record->text[length] = 0;
    record->value = -1.0f;
  }
  crvPostEngineEvent(EngineMessageKind::kRoamProgress, 0, record);
}

}  // namespace crv
