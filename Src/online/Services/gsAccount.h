#pragma once
// gs::LoginInfo, the record of an online account, and the checks of its fields that the login and
// account pages make before they start a request.
// - Lengths count UTF-16 code units: the e-mail 4 to 50, the password 1 to 30; the nickname
//   follows gs::IsNickValid. The e-mail's form is not checked beyond its length.
// - ValidateAccountFields checks the e-mail, the password and (when required) the nickname in
//   that order and reports only the first failing field, as a localisation key with a leading "$"
//   that the pages localise when they show it.
// Rules: any thread; no state.
#include <cstdint>

#include "zorez/Text/kvString.h"

namespace gs {

struct LoginInfo {
  kv::kvString email;
  kv::kvString password;
  kv::kvString nick;
  // Handed to the presence service unchanged when an account is created; the pages leave it empty.
  kv::kvString extra;
};

inline constexpr int32_t kEmailMinLength = 4;
inline constexpr int32_t kEmailMaxLength = 50;
inline constexpr int32_t kPasswordMinLength = 1;
inline constexpr int32_t kPasswordMaxLength = 30;

}  // namespace gs

bool IsEmailLengthValid(const kv::kvString& text);
bool IsPasswordLengthValid(const kv::kvString& text);
// True when the fields pass. Otherwise false, and errorKey (when given) receives
// "$MSG_ERROR_GS_INVALID_EMAIL", "$MSG_ERROR_GS_INVALID_PASSWORD" or
// "$MSG_ERROR_GS_INVALID_NICKNAME"; on success errorKey is not touched.
bool ValidateAccountFields(const gs::LoginInfo& account, bool nickRequired, kv::kvString* errorKey);
