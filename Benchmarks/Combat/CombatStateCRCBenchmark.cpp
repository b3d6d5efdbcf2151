// The lock-step checksum of a battle with 2,000 units: CalcCRC(15), which sums the CRC-32 of each
// archive write, against zlib's crc32 over the same bytes gathered in one buffer, in the same run.
//   bin/combat_state_crc_bench [rounds = 200]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <zlib.h>

#include "logic/Combat/CombatState.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "logic/Units/Unit.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

constexpr int32_t kUnits = 2000;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  // The logic's classes, registered as the programs do before any archive or factory lookup.
  if (!logic::RegisterLogicClasses()) return 1;
  const int32_t rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  logic::CombatState state;
  for (int32_t i = 0; i < kUnits; ++i) {
    auto unit = std::make_unique<logic::Unit>();
    unit->m_position = {static_cast<float>(i % 50) * 4.0f, static_cast<float>(i / 50) * 4.0f, 0.0f};
    unit->m_HP = 100 + i % 7;
    state.AddUnit(std::move(unit), -1);
  }

  // The bytes the checksum sees, in one buffer.
  ArchiveHolder holder;
  kv::kvMemStream gathered;
  state.WriteChecksumParts(*holder.CreateSimple(), gathered, 15);
  const std::vector<uint8_t> bytes = gathered.ToBytes();

  uint32_t sink = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int32_t r = 0; r < rounds; ++r) sink += state.CalcCRC(15);
  const auto t1 = std::chrono::steady_clock::now();
  for (int32_t r = 0; r < rounds; ++r)
    sink += static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
  const auto t2 = std::chrono::steady_clock::now();

  const double mb = static_cast<double>(bytes.size()) * rounds / 1e6;
  const double calc = Seconds(t1 - t0), zlib = Seconds(t2 - t1);
  std::printf("units %d, bytes per checksum %zu, rounds %d (sink %08x)\n", kUnits, bytes.size(), rounds, sink);
  std::printf("CalcCRC(15): %.3f ms each, %.1f MB/s\n", calc * 1e3 / rounds, mb / calc);
  std::printf("zlib crc32:  %.3f ms each, %.1f MB/s\n", zlib * 1e3 / rounds, mb / zlib);
  std::printf("ratio CalcCRC / crc32: %.1f\n", calc / zlib);
  return 0;
}
