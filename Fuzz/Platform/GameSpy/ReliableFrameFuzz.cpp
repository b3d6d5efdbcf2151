// The network kit's readers of outside bytes: the frame reader, the NAT-negotiation packet
// reader and the address texts, then a listening kit socket on 127.0.0.1 fed the input as
// datagrams from another local socket. The input is a list of datagrams, each a 16-bit
// little-endian length and its bytes; the clock moves 40 ms after each, so that the socket's
// timers (retransmission, expiry) run too.
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/Support/FuzzTarget.h"
#include "platform/GameSpy/GameSpy.h"
#include "platform/GameSpy/ReliableFrame.h"
#include "platform/System/MonotonicClock.h"

namespace gs = platform::gamespy;

namespace {

class FuzzClock : public platform::MonotonicClock {
 public:
  uint64_t Milliseconds() override { return micros / 1000; }
  uint64_t Microseconds() override { return micros; }
  uint64_t micros = 1'000'000'000;
};

int g_delivered = 0;

void OnAttempt(gs::KitSocket*, gs::KitConnection* connection, uint32_t, uint16_t) {
  static const gs::ConnectionCallbacks callbacks{
      nullptr,
      [](gs::KitConnection* c, uint8_t* message, int32_t length, bool reliable) {
        // Echo what arrives, as the online layer answers its peers.
        if (length >= 0 && message) gs::Send(c, message, length, reliable);
        ++g_delivered;
      },
      nullptr};
  gs::Accept(connection, &callbacks);
}

bool OnForeign(gs::KitSocket*, uint32_t ip, uint16_t port, const uint8_t* bytes, int32_t length) {
  if (length < 0 || (length > 0 && !bytes)) __builtin_trap();
  return gs::ProcessNatDatagram(bytes, static_cast<size_t>(length), ip, port);
}

void CheckReaders(const uint8_t* data, size_t size) {
  gs::Frame frame;
  if (gs::ReadFrame(data, size, gs::kMaxFramePayload, frame) == gs::ReadResult::kFrame) {
    // The payload lies inside the input.
    if (frame.payloadSize > 0 && (frame.payload < data || frame.payload + frame.payloadSize > data + size)) __builtin_trap();
    if (frame.payloadSize > gs::kMaxFramePayload || frame.session == 0) __builtin_trap();
  }
  gs::NatPacket packet;
  if (gs::ReadNatPacket(data, size, packet) && std::memcmp(data, gs::kNatMagic, sizeof gs::kNatMagic) != 0) __builtin_trap();
  uint32_t ip = 0;
  uint16_t port = 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (gs::StringToAddress(text, &ip, &port) && text.size() > 63) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckReaders(data, size);

  FuzzClock clock;
  platform::SetMonotonicClock(&clock);
  gs::SetLogSink([](std::string_view) {});
  gs::KitSettings settings;
  settings.bindAddress = "127.0.0.1";
  settings.outOfOrderCap = 32;
  settings.maxMessageBytes = 16384;
  gs::SetKitSettings(settings);
  gs::KitSocket* listener = nullptr;
  gs::KitSocket* sender = nullptr;
  if (gs::CreateSocket(&listener, ":0", 0, 0, nullptr) == gs::Result::kSuccess &&
      gs::CreateSocket(&sender, ":0", 0, 0, nullptr) == gs::Result::kSuccess) {
    gs::Listen(listener, &OnAttempt);
    gs::SetForeignDatagramHandler(listener, &OnForeign);
    const std::string to = "127.0.0.1:" + std::to_string(gs::GetLocalPort(listener));
    // The sender never thinks: it is only the address the datagrams come from.
    for (size_t at = 0; at + 2 <= size;) {
      const size_t length = std::min<size_t>(size - at - 2, data[at] | size_t{data[at + 1]} << 8);
      at += 2;
      gs::SendRawDatagram(sender, to.c_str(), data + at, static_cast<int32_t>(length));
      at += length;
      gs::Think(listener);
      clock.micros += 40'000;
    }
    gs::Think(listener);
  }
  gs::CloseSocket(listener);
  gs::CloseSocket(sender);
  gs::SetKitSettings({});
  gs::SetLogSink({});
  platform::SetMonotonicClock(nullptr);
  if (gs::KitBlocksInUse() != 0) __builtin_trap();
  return 0;
}
