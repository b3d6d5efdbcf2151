#include "tests/logic/Lockstep/HostilePackets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "logic/Lockstep/CommandContainer.h"
#include "logic/Lockstep/ProtocolPacket.h"

namespace test {

namespace {

// The archive of one container holding one empty container: the outer object (header word,
// object number, class id, count 1), then the inner one (count 0), 16 bytes each.
template <class P>
std::vector<uint8_t> OneInOne() {
  auto outer = std::make_unique<logic::cmd::CommandContainer<P>>();
  outer->Add(std::make_unique<logic::cmd::CommandContainer<P>>());
  std::unique_ptr<logic::cmd::Command<P>> command = std::move(outer);
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(logic::cmd::protocol::EncodeCommand(command, bytes));
  EXPECT_EQ(bytes.size(), 32u) << "the layout these packets are made from";
  return bytes;
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// The outer object of the pattern, then `inner` objects numbered on from it; counts from
// `count`. Siblings stand at their places in their parent (the header's ordinal byte, modulo
// 256), nested objects each first in theirs.
template <class P, class Count>
std::vector<uint8_t> Build(uint32_t inner, bool siblings, Count count) {
  const std::vector<uint8_t> pattern = OneInOne<P>();
  if (pattern.size() != 32u) return {};
  std::vector<uint8_t> out(pattern.begin(), pattern.begin() + 12);
  out.reserve(16 * (static_cast<size_t>(inner) + 1));
  Put32(out, count(0));
  const uint32_t first = Get32(pattern, 4);
  for (uint32_t i = 1; i <= inner; ++i) {
    const uint32_t ordinal = siblings ? i & 0xFFu : 1u;
    Put32(out, (Get32(pattern, 16) & ~0xFF00u) | ordinal << 8);
    Put32(out, first + i);
    Put32(out, Get32(pattern, 24));
    Put32(out, count(i));
  }
  return out;
}

}  // namespace

std::vector<uint8_t> NestedServerContainers(uint32_t depth) {
  return Build<logic::cmd::protocol::ServerParam>(depth - 1, false, [depth](uint32_t i) { return i + 1 < depth ? 1u : 0u; });
}

std::vector<uint8_t> ManyEmptyServerContainers(uint32_t count) {
  return Build<logic::cmd::protocol::ServerParam>(count, true, [count](uint32_t i) { return i == 0 ? count : 0u; });
}

std::vector<uint8_t> NestedClientContainers(uint32_t depth) {
  return Build<logic::cmd::protocol::ClientParam>(depth - 1, false, [depth](uint32_t i) { return i + 1 < depth ? 1u : 0u; });
}

}  // namespace test
