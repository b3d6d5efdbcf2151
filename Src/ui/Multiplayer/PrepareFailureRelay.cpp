/*
 * Packs a match start failure into the text of a peer command, unpacks it again and shows it to
 * the player. The text is a key/value storage written as UTF-16LE bytes and encoded with
 * EncodeBase64Star; parsing goes the same way back within a fixed buffer. Whatever cannot be read
 * keeps the defaults, an unknown reason and an empty id, for which no message is shown.
 */
#include "ui/Multiplayer/PrepareFailureRelay.h"

#include <vector>

#include "app/Localization/Localization.h"
#include "app/Transport/Base64Star.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/Text/Placeholder.h"

namespace {

constexpr const char16_t* kReasonKey = u"reason";
constexpr const char16_t* kUniqueIdKey = u"uniqueid";

// The localised text with its first "%s" replaced by the name; no other directive is read, so a
// table's text cannot ask for arguments that are not there.
kv::kvString WithName(const kv::kvString& text, const kv::kvString& name) {
  return kv::FillFirstPlaceholder(text, name);
}

}  // namespace

kv::kvString MakeFailureParams(int32_t reason, const kv::kvString& uniqueId) {
  kv::kvDataStorage storage;
  storage.SetInt(kReasonKey, reason);
  storage.Set(kUniqueIdKey, uniqueId.c_str());
  const kv::kvString& text = storage.Text();
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    // Low byte first, whatever the machine's own order: the unit 0x0041 becomes the bytes 41 00.
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  kv::kvString encoded;
  EncodeBase64Star(bytes.data(), bytes.size(), encoded);
  return encoded;
}

FailureParams ParseFailureParams(const kv::kvString& params) {
  FailureParams parsed;
  // Checked on the length alone, before any decoding, so an overlong text from another player
  // costs no work and returns the defaults.
  if (Base64StarDecodedBound(params.size()) > kMaxFailureParamBytes) return parsed;
  // Room for a terminating zero unit after the largest decoding.
  uint8_t buffer[kMaxFailureParamBytes + 2] = {};
  // The limit passed is two bytes less than the buffer, which keeps the zero unit at the end
  // intact.
  const size_t decoded = DecodeBase64Star(params.c_str(), params.size(), buffer, kMaxFailureParamBytes);
  // Whole UTF-16 units only: an odd last byte is dropped.
  const kv::kvDataStorage storage(buffer, static_cast<uint32_t>(decoded & ~size_t{1}));
  parsed.reason = storage.GetInt(kReasonKey, kFailureReasonUnknown);
  parsed.uniqueId = storage.Get(kUniqueIdKey, u"");
  return parsed;
}

void ReportRemoteStartFailure(int32_t reason, const kv::kvString& uniqueId) {
  gs::Engine* engine = gs::Engine::Instance();
  // The player whose own start ended gets no message about a remote player.
  if (engine == nullptr || uniqueId == engine->GetUniqueId()) return;
  const char16_t* key = reason == kFailureReasonCanceled ? u"MSG_GAME_START_CANCELED_REMOTE"
                        : reason == kFailureReasonFailed ? u"MSG_GAME_START_FAILED_REMOTE"
                                                         : nullptr;
  if (key == nullptr) return;
  kv::kvString name;
  {
    gs::LocableGuard hold(*engine);
    if (gs::PeerWrapper* peer = engine->FindPeerWrapper()) {
      gs::LocableGuard room(*peer);
      const gs::PeerPlayer* player = nullptr;
      if (peer->FindPlayer(gs::PeerWrapper::kStagingRoom, uniqueId.c_str(), &player) == 3 && player != nullptr) {
        name = player->displayNick;
      }
    }
  }
  // Both locks are released by now; only the copied nick is used, so a player leaving the room
  // meanwhile does no harm.
  engine->ReportError(WithName(app::Localize(kv::kvString(key)), name));
}
