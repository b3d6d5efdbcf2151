#pragma once
// Packet bodies a hostile peer sends, built byte for byte from the encoding of two small
// containers (building them as objects would take the test's own stack as deep as the decoder's):
// command containers nested deep, and one container of many empty ones. Each is the archive that
// follows the transport header, as ClientConnector::Send and hrxTransport::Send take it.
#include <cstdint>
#include <vector>

namespace test {

// `depth` server-family containers, each holding the next; the innermost is empty.
std::vector<uint8_t> NestedServerContainers(uint32_t depth);
// One server-family container holding `count` empty ones.
std::vector<uint8_t> ManyEmptyServerContainers(uint32_t count);
// The same two for the client family (packets of a server).
std::vector<uint8_t> NestedClientContainers(uint32_t depth);

}  // namespace test
