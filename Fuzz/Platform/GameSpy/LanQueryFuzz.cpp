// The reporter's side of the LAN query protocol: the query reader, its round trip through the
// writer, and a reporter on a kit socket of 127.0.0.1 that answers the input when it is a query
// (the answer goes to the reporter's own socket, whose Think reads it back).
#include <cstdlib>
#include <cstring>

#include "fuzz/Support/FuzzTarget.h"
#include "platform/GameSpy/LanQuery.h"

namespace gs = platform::gamespy;

namespace {

// What the reporter sends must read back.
bool OnAnswer(gs::KitSocket*, uint32_t, uint16_t, const uint8_t* bytes, int32_t length) {
  gs::LanAnswer answer;
  if (!gs::ParseLanAnswer(bytes, static_cast<size_t>(length), 255, &answer)) std::abort();
  return true;
}

struct Reporter {
  gs::KitSocket* socket = nullptr;
  uint32_t ip = 0;
  uint16_t port = 0;
  gs::QueryReporter* qr = nullptr;
  Reporter() {
    gs::SetLogSink([](std::string_view) {});
    gs::KitSettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.browseTargets = {"127.0.0.1"};
    settings.maxAnswersPerSecond = 1 << 30;  // every input is answered
    gs::SetKitSettings(settings);
    if (gs::CreateSocket(&socket, ":0", 0, 0, nullptr) != gs::Result::kSuccess) std::abort();
    gs::SetForeignDatagramHandler(socket, &OnAnswer);
    gs::StringToAddress("127.0.0.1", &ip, nullptr);
    port = gs::GetLocalPort(socket);
    gs::QrRegisterKey(50, "DUZ_KEY_NICK");
    gs::QrCallbacks callbacks;
    callbacks.keyList = [](gs::QrKeyType type, gs::QrKeyBuffer* keys, void*) {
      for (int32_t id : {50, 4, 11, 5, 2, 8, 10, 3}) {
        if (type != gs::QrKeyType::kTeam) gs::QrKeyBufferAdd(keys, id);
      }
    };
    callbacks.serverKey = [](int32_t id, gs::QrBuffer* reply, void*) { gs::QrBufferAddInt(reply, id); };
    callbacks.playerKey = [](int32_t id, int32_t index, gs::QrBuffer* reply, void*) {
      gs::QrBufferAddInt(reply, id * 100 + index);
    };
    callbacks.count = [](gs::QrKeyType type, void*) { return type == gs::QrKeyType::kPlayer ? 2 : 0; };
    gs::QrStart(&qr, gs::GetSystemSocket(socket), port, "duvidozivo", "k", false, false, callbacks, nullptr);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Reporter reporter;
  gs::LanQuery query;
  if (gs::ParseLanQuery(data, size, &query) && !query.text) {
    uint8_t again[gs::kMaxQueryBytes];
    const size_t written = gs::WriteLanQuery(query.requestId, query.gameName, again, sizeof again);
    if (written != size || std::memcmp(again, data, size) != 0) std::abort();
  }
  gs::QrParseQuery(reporter.qr, data, static_cast<int32_t>(size), reporter.ip, reporter.port);
  gs::Think(reporter.socket);
  return 0;
}
