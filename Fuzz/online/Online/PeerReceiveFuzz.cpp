// What other players and the service send to the peer wrapper, through the service hub's peer
// face: the first byte picks the road (0 the server closing the connection with the rest as its
// reason, 1 a room message, 2 a private command, 3 a player joining under the rest as nick and
// leaving again), the rest is UTF-16 text. Nothing may crash, and only the closing may end the
// connection.
#include <string>

#include "fuzz/Support/FuzzTarget.h"
#include "online/Online/gsPeerWrapper.h"
#include "platform/GameSpy/ServiceHub.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  const std::u16string text = fuzz::Utf16Of(data + 1, size - 1);
  platform::gamespy::ServiceHub hub;
  platform::gamespy::InstallServiceHub(&hub);
  platform::gamespy::PeerHub& face = hub.Peer();
  face.AddAccount(u"a@x", u"pw", 1);
  {
    gs::PeerWrapper peer;
    peer.SetClock([] { return 100.0; });
    const bool connecting =
        peer.Connect(gs::LoginInfo{kv::kvString(u"a@x"), kv::kvString(u"pw"), kv::kvString(u"Ann"), {}}, false,
                     false) == 1;
    peer.Think();
    const bool joining = peer.JoinTitleRoom() == 1;
    peer.Think();
    if (!connecting || !joining || !peer.IsInRoom(gs::PeerWrapper::kTitleRoom)) __builtin_trap();
    const platform::gamespy::PeerHub::Room title = platform::gamespy::PeerHub::Title();
    switch (data[0] % 4) {
      case 0:
        face.Close(u"Ann", text);
        break;
      case 1:
        face.Say(title, u"Zed", text);
        break;
      case 2:
        face.Command(u"Zed", u"Ann", text, text);
        break;
      default:
        face.Join(title, text, static_cast<int32_t>(size));
        face.SetPlayerInfo(text, 0x0100007F, 7);
        face.Leave(title, text, text);
        break;
    }
    peer.Think();
    peer.Think();
    if (peer.IsConnected() != (data[0] % 4 != 0)) __builtin_trap();
  }
  platform::gamespy::InstallServiceHub(nullptr);
  return 0;
}
