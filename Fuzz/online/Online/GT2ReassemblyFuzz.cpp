// The GT2 layer's reassembly of a peer's messages. The input's first byte picks the cap (16 to
// 4096 bytes in steps of 16); the rest is a list of messages, each a 16-bit little-endian length
// and its bytes (the last one takes what is left). A model of what was collected checks each
// result; then the whole input, cut into the layer's own pieces, must come back as one packet.
#include <cstring>
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "online/Online/gsNetLayerGT2.h"

namespace {

using gs::appNetLayerGT2;
using gs::GT2Reassembly;

uint32_t Marker(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void FeedMessages(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const uint32_t cap = 16u * (1u + data[0] % 256u);
  GT2Reassembly reassembly(cap);
  std::vector<uint8_t> model;
  size_t at = 1;
  while (at < size) {
    size_t length = size - at;
    if (length >= 2) {
      const size_t wanted = static_cast<size_t>(data[at]) | static_cast<size_t>(data[at + 1]) << 8;
      at += 2;
      length = std::min(wanted, size - at);
    } else {
      at = size;
      length = 0;
    }
    // The layer hands the reassembly the kit's own buffer, which it may change.
    std::vector<uint8_t> message(data + at, data + at + length);
    at += length;
    const GT2Reassembly::Result result = reassembly.Add(message.data(), static_cast<int32_t>(message.size()));
    Check(reassembly.Collected() <= cap);
    if (message.size() < 4) {
      Check(result == GT2Reassembly::Result::kIgnored);
      continue;
    }
    const uint32_t marker = Marker(message.data());
    if (marker != appNetLayerGT2::kMarkerMore && marker != appNetLayerGT2::kMarkerLast) {
      Check(result == GT2Reassembly::Result::kUnknownMarker);
      continue;
    }
    const std::vector<uint8_t> piece(message.begin() + 4, message.end());
    if (model.size() + piece.size() > cap) {
      Check(result == GT2Reassembly::Result::kOverCap);
      Check(reassembly.Collected() == 0);
      model.clear();
      continue;
    }
    model.insert(model.end(), piece.begin(), piece.end());
    if (marker == appNetLayerGT2::kMarkerMore) {
      Check(result == GT2Reassembly::Result::kPending);
      Check(reassembly.Collected() == model.size());
      continue;
    }
    Check(result == GT2Reassembly::Result::kComplete);
    Check(reassembly.PacketSize() == model.size());
    Check(model.empty() || std::memcmp(reassembly.PacketData(), model.data(), model.size()) == 0);
    if (reassembly.PacketCollected() && (data[0] & 1) != 0) {
      // As the layer does: take the bytes, hand the spent buffer back.
      std::vector<uint8_t> taken = reassembly.TakeCollected();
      Check(taken == model);
      reassembly.Reuse(std::move(taken));
    }
    model.clear();
  }
}

void RoundTrip(const uint8_t* data, size_t size) {
  const auto pieces = appNetLayerGT2::SplitIntoPieces(data, static_cast<uint32_t>(size));
  Check(pieces.size() == (size + appNetLayerGT2::kPiecePayload - 1) / appNetLayerGT2::kPiecePayload);
  GT2Reassembly reassembly(static_cast<uint32_t>(size));
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::vector<uint8_t> piece = pieces[i];
    Check(piece.size() <= 512);
    const GT2Reassembly::Result result = reassembly.Add(piece.data(), static_cast<int32_t>(piece.size()));
    if (i + 1 < pieces.size()) {
      Check(result == GT2Reassembly::Result::kPending);
      continue;
    }
    Check(result == GT2Reassembly::Result::kComplete);
    Check(reassembly.PacketSize() == size);
    Check(std::memcmp(reassembly.PacketData(), data, size) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedMessages(data, size);
  RoundTrip(data, size);
  return 0;
}
