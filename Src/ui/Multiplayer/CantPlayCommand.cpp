/*
 * Turns another copy's refusal into a localised notice: the parameters are decoded, read as
 * key/value text, and the reason picks the message. The finished text goes to the log, and to the
 * chat when there is one.
 */
#include "ui/Multiplayer/CantPlayCommand.h"

#include "app/Hooks/AppHooks.h"
#include "ui/Multiplayer/Catalogue/WideBase64Star.h"
#include "ui/Multiplayer/UIChat.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/Placeholder.h"
#include "zorez/Text/kvDataStorage.h"

namespace {

// These numbers arrive under "reason" from the other copy, so renumbering them would make copies
// misread each other.
constexpr int32_t kReasonNoDirect = 0;
constexpr int32_t kReasonVersion = 1;
constexpr int32_t kReasonUnknown = 2;

}  // namespace

bool HandleCantPlayCommand(const kv::kvString& command, const kv::kvString& params, UIChat* chat) {
  if (command != kCantPlayCommand) return false;
  kv::kvString decoded;
  DecodeWideBase64Star(decoded, params);
  const kv::kvDataStorage storage(decoded.c_str());
  const kv::kvString nick = storage.Get(u"uinick", u">Empty<");
  kv::kvString text;
  // A missing reason takes the default branch, as does an unlisted number such as 7.
  switch (storage.GetInt(u"reason", kReasonUnknown)) {
    case kReasonNoDirect:
      text = kv::FillPlaceholdersInOrder(AppTranslateText("MSG_CANT_PLAY_NODIRECT2"), {nick});
      break;
    case kReasonVersion:
      // Placeholders are filled by position, so the order nick, client version, host version
      // matters.
      text = kv::FillPlaceholdersInOrder(AppTranslateText("MSG_CANT_PLAY_DIFFVER2"),
                                         {nick, storage.Get(u"ver_client"), storage.Get(u"ver_host")});
      break;
    default:
      text = kv::FillPlaceholdersInOrder(AppTranslateText("MSG_CANT_PLAY_UNKNOWN"), {nick});
      break;
  }
  if (chat != nullptr) chat->AddMessage(UIChat::kSystemLine, nick, text);
  kv::kvLog::Message(u"NAT: (%f) Error: %s", static_cast<double>(GetTimeSeconds(true)), text.c_str());
  return true;
}
