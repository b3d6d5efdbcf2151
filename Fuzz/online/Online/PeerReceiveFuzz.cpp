// What other players and the service send to the peer wrapper, through the service hub's peer
// face: the first byte picks the road (0 the server closing the connection with the rest as its
// reason, 1 a room message, 2 a private command, 3 a player joining under the rest as nick and
// leaving again, 4 a room key and a player key named and valued by the rest, 5 the rest as the
// host's port of a joined staging room, 6 the rest as the name of listed games, 7 the rest as the
// text of a failed report of the own staging room), the rest is UTF-16 text. Nothing may crash,
// only the closing and the failed report may end the connection, and a port that is not a number
// from 1 to 65535 never becomes a game address.
#include <string>

#include "app/Transport/TransportURI.h"

#include "fuzz/Support/FuzzTarget.h"
#include "online/Online/gsPeerWrapper.h"
#include "platform/GameSpy/ServiceHub.h"

namespace {

// Decimal digits only, from 1 to 65535.
bool IsPort(const std::u16string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of(u"0123456789") != std::u16string::npos) return false;
  const unsigned long value = std::stoul(kv::kvString(text).ToUtf8());
  return value >= 1 && value <= 65535;
}

}  // namespace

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
    const std::u16string key = u"b_" + text;
    switch (data[0] % 8) {
      case 0:
        face.Close(u"Ann", text);
        break;
      case 1:
        face.Say(title, u"Zed", text);
        break;
      case 2:
        face.Command(u"Zed", u"Ann", text, text);
        break;
      case 3:
        face.Join(title, text, static_cast<int32_t>(size));
        face.SetPlayerInfo(text, 0x0100007F, 7);
        face.Leave(title, text, text);
        break;
      case 4:
        face.Join(title, u"Zed", 0);
        peer.Think();
        peer.WatchRoomKey(gs::PeerWrapper::kTitleRoom, text.c_str());
        peer.WatchPlayerKey(gs::PeerWrapper::kTitleRoom, text.c_str());
        face.SetKey(title, u"", key, text);
        face.SetKey(title, u"Zed", key, text);
        break;
      case 5: {
        const platform::gamespy::PeerServer server = face.HostStagingRoom(u"Zed", 6000, 1, u"");
        face.SetKey(platform::gamespy::PeerHub::Staging(u"Zed"), u"", u"b_pvtHostPort", text);
        peer.StartListingGames();
        peer.Think();
        peer.JoinStagingRoom(u"Zed", u"");
        for (int i = 0; i < 3; ++i) peer.Think();
        TransportURI uri;
        const bool made = peer.GetGameURI(&server, &uri) == 3;
        if (made != IsPort(text)) __builtin_trap();
        break;
      }
      case 6: {
        peer.StartListingGames();
        platform::gamespy::PeerServer server;
        server.identity = static_cast<uint32_t>(size);
        face.ListingMessage(platform::gamespy::kPeerListAdd, text, server, true);
        face.ListingMessage(platform::gamespy::kPeerListUpdate, text, server, false);
        face.ListingMessage(platform::gamespy::kPeerListRemove, text, server, true);
        break;
      }
      default:
        face.FailReport(u"Ann", 1, text);
        break;
    }
    peer.Think();
    peer.Think();
    const int32_t road = data[0] % 8;
    if (peer.IsConnected() != (road != 0 && road != 7)) __builtin_trap();
  }
  platform::gamespy::InstallServiceHub(nullptr);
  return 0;
}
