/*
 * Cleans and checks nicknames and turns numeric service codes into localised text. Each family of
 * codes has its own table, and all of them go through CodeText, which falls back to a text
 * carrying the raw number when a code has no row. The two composed texts, for a web-services login
 * and for a presence error, are built from those single lookups. Nothing here keeps state between
 * calls.
 */
#include "online/Services/gsTexts.h"

#include <iterator>
#include <string_view>
#include <utility>

#include "app/Hooks/AppHooks.h"
#include "app/Version/AppVersion.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/FormatArguments.h"

namespace gs {

namespace {

// Refused only at the front of a nickname; after the first kept character they are allowed.
constexpr std::u16string_view kLeadingRefused = u"@+:#0123456789";

// Keeps printable ASCII from the double quote up to the tilde, except the backslash. Space (32),
// the exclamation mark (33), control characters and everything beyond ASCII are dropped.
bool Kept(char16_t c) { return c >= 34 && c <= 126 && c != u'\\'; }

}  // namespace

// Filters first and judges the length afterwards. The cleaned text is written back even when the
// result is false, so a caller that needs the original must keep a copy.
bool NormalizeNick(kv::kvString& nick) {
  std::u16string kept;
  bool leading = true;
  for (const char16_t c : nick) {
    // Refused leading characters go while nothing has been kept, also after a dropped one.
    if (!Kept(c)) continue;
    // For "12 #Ace!" the 1, 2 and # go here, the space and the exclamation mark go in the check
    // above, and "Ace" remains. In "A1" the digit stays, because A has already ended the leading
    // part.
    if (leading && kLeadingRefused.find(c) != std::u16string_view::npos) continue;
    leading = false;
    kept.push_back(c);
  }
  // Cut after filtering, so dropped characters do not use up the allowed length.
  if (kept.size() > static_cast<size_t>(kNickMaxLength)) kept.resize(kNickMaxLength);
  const bool enough = kept.size() >= static_cast<size_t>(kNickMinLength);
  nick = kv::kvString(std::move(kept));
  return enough;
}

// A nickname is valid when normalising would leave it unchanged and it is long enough. One that is
// too long fails as well, because the cut copy differs from it.
bool IsNickValid(const kv::kvString& nick) {
  kv::kvString copy = nick;
  return NormalizeNick(copy) && copy == nick;
}

const char16_t* GetHostStatusName(int32_t index) {
  static constexpr const char16_t* kNames[] = {u"browse", u"openwaiting", u"client_waiting", u"closedplaying",
                                               u"client_playing"};
  // The bound 5 is the number of names above and must change with them; any other index, negative
  // ones included, gives an empty string.
  return index >= 0 && index < 5 ? kNames[index] : u"";
}

}  // namespace gs

namespace {

struct CodeKey {
  int32_t code;
  const char* key;
};

constexpr const char* kUnknownCodeKey = "MSG_GAMESPY_UNKNOWN_ERROR_WITH_CODE";

// The localised unknown-code text with the code filled in. The text comes from a data file: one
// that is not a format for (at most) one integer is not used as a format.
kv::kvString UnknownCodeText(int32_t code) {
  const kv::kvString format = AppTranslateText(kUnknownCodeKey);
  using kv::format_check::Error;
  // The translated text is checked against a single int32 argument before it may act as a format,
  // since a wrong placeholder would read that argument as another type. TooMany also passes, which
  // admits a text with no placeholder for the code.
  const Error fault = kv::format_check::Validate<char16_t, int32_t>(format.c_str());
  if (fault == Error::None || fault == Error::TooMany) {
    return kv::kvString::Format(kv::RuntimeFormat(format.c_str()), code);
  }
  kv::kvLog::Error(u"The text of %S is not a format for one integer: %s", kUnknownCodeKey, format.c_str());
  // Here the text is only an argument, so its own percent signs are not interpreted: "Error %s"
  // with code 12 gives "Error %s 12".
  return kv::kvString::Format(u"%s %d", format.c_str(), code);
}

// The array size is deduced, so a table can gain rows without a change here. The search is linear
// and the first match wins, which means a duplicate code further down would never be reached.
template <size_t N>
kv::kvString CodeText(const CodeKey (&table)[N], int32_t code) {
  for (const CodeKey& entry : table) {
    if (entry.code == code) return AppTranslateText(entry.key);
  }
  return UnknownCodeText(code);
}

constexpr CodeKey kAvailability[] = {
    {0, "MSG_GAMESPY_GSIACWaiting"},
    {1, "MSG_GAMESPY_GSIACAvailable"},
    {2, "MSG_GAMESPY_GSIACUnavailable"},
    {3, "MSG_GAMESPY_GSIACTemporarilyUnavailable"},
};

// Serves both the login result and the response code of one reply. The codes come in two ranges, 0
// to 7 and 100 to 108; one between them, such as 8, gets the unknown-code text.
constexpr CodeKey kWSLogin[] = {
    {0, "MSG_GAMESPY_WSLogin_Success"},
    {1, "MSG_GAMESPY_WSLogin_ServerInitFailed"},
    {2, "MSG_GAMESPY_WSLogin_UserNotFound"},
    {3, "MSG_GAMESPY_WSLogin_InvalidPassword"},
    {4, "MSG_GAMESPY_WSLogin_InvalidProfile"},
    {5, "MSG_GAMESPY_WSLogin_UniqueNickExpired"},
    {6, "MSG_GAMESPY_WSLogin_DBError"},
    {7, "MSG_GAMESPY_WSLogin_ServerError"},
    {100, "MSG_GAMESPY_WSLogin_HttpError"},
    {101, "MSG_GAMESPY_WSLogin_ParseError"},
    {102, "MSG_GAMESPY_WSLogin_InvalidCertificate"},
    {103, "MSG_GAMESPY_WSLogin_LoginFailed"},
    {104, "MSG_GAMESPY_WSLogin_OutOfMemory"},
    {105, "MSG_GAMESPY_WSLogin_InvalidParameters"},
    {106, "MSG_GAMESPY_WSLogin_NoAvailabilityCheck"},
    {107, "MSG_GAMESPY_WSLogin_Cancelled"},
    {108, "MSG_GAMESPY_WSLogin_UnknownError"},
};

constexpr CodeKey kGPResult[] = {
    {0, "MSG_GAMESPY_GP_NO_ERROR"},      {1, "MSG_GAMESPY_GP_MEMORY_ERROR"}, {2, "MSG_GAMESPY_GP_PARAMETER_ERROR"},
    {3, "MSG_GAMESPY_GP_NETWORK_ERROR"}, {4, "MSG_GAMESPY_GP_SERVER_ERROR"}, {5, "MSG_GAMESPY_GP_MISC_ERROR"},
};

// Zero means disconnected in this table, not success as in the login, presence result and room
// join tables.
constexpr CodeKey kPeer[] = {
    {0, "MSG_GAMESPY_PEER_DISCONNECTED"},
    {1, "MSG_GAMESPY_PEER_NICK_ERROR"},
    {2, "MSG_GAMESPY_PEER_LOGIN_FAILED"},
};

// There is no row for 8, so that code yields the unknown-code text with 8 filled in.
constexpr CodeKey kPeerJoin[] = {
    {0, "MSG_GAMESPY_PEERJoinSuccess"},      {1, "MSG_GAMESPY_PEERFullRoom"},
    {2, "MSG_GAMESPY_PEERInviteOnlyRoom"},   {3, "MSG_GAMESPY_PEERBannedFromRoom"},
    {4, "MSG_GAMESPY_PEERBadPassword"},      {5, "MSG_GAMESPY_PEERAlreadyInRoom"},
    {6, "MSG_GAMESPY_PEERNoTitleSet"},       {7, "MSG_GAMESPY_PEERNoConnection"},
    {9, "MSG_GAMESPY_PEERJoinFailed"},
};

// The high byte selects a group and the low byte the detail, with 00 as the group's general text:
// 0x0104 is detail 4 of login group 1. Not every group has rows; 0x1100, for example, falls to the
// unknown-code text, shown as 4352 if the text prints decimal.
constexpr CodeKey kGPError[] = {
    {0x0000, "MSG_GAMESPY_GP_GENERAL"},
    {0x0001, "MSG_GAMESPY_GP_PARSE"},
    {0x0002, "MSG_GAMESPY_GP_NOT_LOGGED_IN"},
    {0x0003, "MSG_GAMESPY_GP_BAD_SESSKEY"},
    {0x0004, "MSG_GAMESPY_GP_DATABASE"},
    {0x0005, "MSG_GAMESPY_GP_NETWORK"},
    {0x0006, "MSG_GAMESPY_GP_FORCED_DISCONNECT"},
    {0x0007, "MSG_GAMESPY_GP_CONNECTION_CLOSED"},
    {0x0008, "MSG_GAMESPY_GP_UDP_LAYER"},
    {0x0100, "MSG_GAMESPY_GP_LOGIN"},
    {0x0101, "MSG_GAMESPY_GP_LOGIN_TIMEOUT"},
    {0x0102, "MSG_GAMESPY_GP_LOGIN_BAD_NICK"},
    {0x0103, "MSG_GAMESPY_GP_LOGIN_BAD_EMAIL"},
    {0x0104, "MSG_GAMESPY_GP_LOGIN_BAD_PASSWORD"},
    {0x0105, "MSG_GAMESPY_GP_LOGIN_BAD_PROFILE"},
    {0x0106, "MSG_GAMESPY_GP_LOGIN_PROFILE_DELETED"},
    {0x0107, "MSG_GAMESPY_GP_LOGIN_CONNECTION_FAILED"},
    {0x0108, "MSG_GAMESPY_GP_LOGIN_SERVER_AUTH_FAILED"},
    {0x0109, "MSG_GAMESPY_GP_LOGIN_BAD_UNIQUENICK"},
    {0x010A, "MSG_GAMESPY_GP_LOGIN_BAD_PREAUTH"},
    {0x0200, "MSG_GAMESPY_GP_NEWUSER"},
    {0x0201, "MSG_GAMESPY_GP_NEWUSER_BAD_NICK"},
    {0x0202, "MSG_GAMESPY_GP_NEWUSER_BAD_PASSWORD"},
    {0x0203, "MSG_GAMESPY_GP_NEWUSER_UNIQUENICK_INVALID"},
    {0x0204, "MSG_GAMESPY_GP_NEWUSER_UNIQUENICK_INUSE"},
    {0x0300, "MSG_GAMESPY_GP_UPDATEUI"},
    {0x0301, "MSG_GAMESPY_GP_UPDATEUI_BAD_EMAIL"},
    {0x0400, "MSG_GAMESPY_GP_NEWPROFILE"},
    {0x0401, "MSG_GAMESPY_GP_NEWPROFILE_BAD_NICK"},
    {0x0402, "MSG_GAMESPY_GP_NEWPROFILE_BAD_OLD_NICK"},
    {0x0500, "MSG_GAMESPY_GP_UPDATEPRO"},
    {0x0501, "MSG_GAMESPY_GP_UPDATEPRO_BAD_NICK"},
    {0x0600, "MSG_GAMESPY_GP_ADDBUDDY"},
    {0x0601, "MSG_GAMESPY_GP_ADDBUDDY_BAD_FROM"},
    {0x0602, "MSG_GAMESPY_GP_ADDBUDDY_BAD_NEW"},
    {0x0603, "MSG_GAMESPY_GP_ADDBUDDY_ALREADY_BUDDY"},
    {0x0700, "MSG_GAMESPY_GP_AUTHADD"},
    {0x0701, "MSG_GAMESPY_GP_AUTHADD_BAD_FROM"},
    {0x0702, "MSG_GAMESPY_GP_AUTHADD_BAD_SIG"},
    {0x0800, "MSG_GAMESPY_GP_STATUS"},
    {0x0900, "MSG_GAMESPY_GP_BM"},
    {0x0901, "MSG_GAMESPY_GP_BM_NOT_BUDDY"},
    {0x0902, "MSG_GAMESPY_GP_BM_EXT_INFO_NOT_SUPPORTED"},
    {0x0903, "MSG_GAMESPY_GP_BM_BUDDY_OFFLINE"},
    {0x0A00, "MSG_GAMESPY_GP_GETPROFILE"},
    {0x0A01, "MSG_GAMESPY_GP_GETPROFILE_BAD_PROFILE"},
    {0x0B00, "MSG_GAMESPY_GP_DELBUDDY"},
    {0x0B01, "MSG_GAMESPY_GP_DELBUDDY_NOT_BUDDY"},
    {0x0C00, "MSG_GAMESPY_GP_DELPROFILE"},
    {0x0C01, "MSG_GAMESPY_GP_DELPROFILE_LAST_PROFILE"},
    {0x0D00, "MSG_GAMESPY_GP_SEARCH"},
    {0x0D01, "MSG_GAMESPY_GP_SEARCH_CONNECTION_FAILED"},
    {0x0D02, "MSG_GAMESPY_GP_SEARCH_TIMED_OUT"},
    {0x0E00, "MSG_GAMESPY_GP_CHECK"},
    {0x0E01, "MSG_GAMESPY_GP_CHECK_BAD_EMAIL"},
    {0x0E02, "MSG_GAMESPY_GP_CHECK_BAD_NICK"},
    {0x0E03, "MSG_GAMESPY_GP_CHECK_BAD_PASSWORD"},
    {0x0F00, "MSG_GAMESPY_GP_REVOKE"},
    {0x0F01, "MSG_GAMESPY_GP_REVOKE_NOT_BUDDY"},
    {0x1000, "MSG_GAMESPY_GP_REGISTERUNIQUENICK"},
    {0x1001, "MSG_GAMESPY_GP_REGISTERUNIQUENICK_TAKEN"},
    {0x1002, "MSG_GAMESPY_GP_REGISTERUNIQUENICK_RESERVED"},
    {0x1003, "MSG_GAMESPY_GP_REGISTERUNIQUENICK_BAD_NAMESPACE"},
    {0x1200, "MSG_GAMESPY_GP_ADDBLOCK"},
    {0x1201, "MSG_GAMESPY_GP_ADDBLOCK_ALREADY_BLOCKED"},
    {0x1300, "MSG_GAMESPY_GP_REMOVEBLOCK"},
    {0x1301, "MSG_GAMESPY_GP_REMOVEBLOCK_NOT_BLOCKED"},
};
// Adding or removing a row stops the build until this count is updated too. It does not notice a
// duplicate or mistyped code.
static_assert(std::size(kGPError) == 67);

}  // namespace

// These six return the localised text for the code, not the key, so the result can be shown
// without another translation.
kv::kvString GameSpyAvailabilityMessageKey(int32_t code) { return CodeText(kAvailability, code); }
kv::kvString GameSpyWSLoginMessageKey(int32_t code) { return CodeText(kWSLogin, code); }
kv::kvString GameSpyGPResultMessageKey(int32_t code) { return CodeText(kGPResult, code); }
kv::kvString GameSpyGPErrorMessageKey(int32_t code) { return CodeText(kGPError, code); }
kv::kvString GameSpyPeerMessageKey(int32_t code) { return CodeText(kPeer, code); }
kv::kvString GameSpyPeerJoinMessageKey(int32_t code) { return CodeText(kPeerJoin, code); }

// Success needs all three codes to be zero. Otherwise login result 3 with response 2 gives two
// lines: the error label with the invalid-password text, then the response label with the
// user-not-found text. The HTTP result counts only in the success test and is not printed.
kv::kvString GameSpyWSLoginResultText(int32_t httpResult, int32_t loginResult, int32_t responseCode) {
  if (httpResult == 0 && loginResult == 0 && responseCode == 0) return AppTranslateText("MSG_GAMESPY_SUCCESSFUL");
  // The translated string is a temporary that lives to the end of this statement, so the pointer
  // from c_str() stays valid while Format reads it.
  kv::kvString text = kv::kvString::Format(u"%s: ", AppTranslateText("MSG_GAMESPY_LOGIN_ERROR").c_str());
  text += GameSpyWSLoginMessageKey(loginResult);
  // A failed HTTP exchange brought no response to name.
  if (loginResult != gs::kWSLoginHttpError) {
    text += kv::kvString::Format(u"\n%s: ", AppTranslateText("MSG_GAMESPY_RESPONSE").c_str());
    text += GameSpyWSLoginMessageKey(responseCode);
  }
  return text;
}

// The two codes come from different tables: result gives the broad kind, error the exact cause.
// Result 4 with error 0x0104 joins the server-error and bad-password texts with a colon.
kv::kvString GameSpyGPErrorText(int32_t result, int32_t error) {
  return kv::kvString::Format(u"%s: %s", GameSpyGPResultMessageKey(result).c_str(),
                              GameSpyGPErrorMessageKey(error).c_str());
}

// Compares the whole text for equality; there is no ordering of versions and no partial match.
bool IsSameAppVersion(const kv::kvString& text) { return text == GetAppVersionString(); }
