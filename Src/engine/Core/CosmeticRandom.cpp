/*
 * Forwards cosmetic draws and seeds to one borrowed source pointer, and keeps a flag so that a
 * missing source is not logged on every call.
 */
#include "engine/Core/CosmeticRandom.h"

#include "engine/Core/LogOutput.h"

namespace crv {
namespace {

CosmeticRandomSource* g_source = nullptr;
// Shared by draws and seeds: whichever comes first without a source writes the record, and the
// other then stays silent.
bool g_missingReported = false;

CosmeticRandomSource* SourceOrReport(const char16_t* text) {
  if (g_source == nullptr && !g_missingReported) {
    g_missingReported = true;
    LogOutput::Instance().WriteMessage(text);
  }
  return g_source;
}

}  // namespace

CosmeticRandomSource* CosmeticRandomSource::Installed() { return g_source; }

void CosmeticRandomSource::Install(CosmeticRandomSource* source) {
  g_source = source;
  // Installing null rearms the report too.
  g_missingReported = false;
}

int32_t CosmeticRandom() {
  CosmeticRandomSource* source =
      SourceOrReport(u"crv::CosmeticRandom: no random source is installed; cosmetic draws answer 0");
  return source ? source->Draw() : 0;
}

void SeedCosmeticRandom(uint32_t seed) {
  if (CosmeticRandomSource* source =
          SourceOrReport(u"crv::SeedCosmeticRandom: no random source is installed; cosmetic draws answer 0")) {
    source->Seed(seed);
  }
}

}  // namespace crv
