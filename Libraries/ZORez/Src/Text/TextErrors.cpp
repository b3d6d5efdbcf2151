#include "zorez/Text/TextErrors.h"

#include <atomic>

namespace kv {
namespace {
std::atomic<TextErrorWriter> g_writer{nullptr};
}  // namespace

void SetTextErrorWriter(TextErrorWriter writer) { g_writer.store(writer); }

void ReportTextError(const kvString& text) {
  if (const TextErrorWriter writer = g_writer.load()) writer(text);
}

}  // namespace kv
