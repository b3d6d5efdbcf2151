/*
 * Checks account fields by length and nickname rules, and hands the page a text key for the first
 * field that fails.
 */
#include "online/Services/gsAccount.h"

#include "online/Services/gsTexts.h"

namespace {

// Both bounds are inclusive: a 3-unit e-mail fails, 4 and 50 pass, 51 fails.
bool LengthWithin(const kv::kvString& text, int32_t least, int32_t most) {
  return text.size() >= static_cast<size_t>(least) && text.size() <= static_cast<size_t>(most);
}

// Always returns false, so a check can store its key and leave in one statement; a null errorKey
// is allowed.
bool Fail(kv::kvString* errorKey, const char16_t* key) {
  if (errorKey != nullptr) *errorKey = kv::kvString(key);
  return false;
}

}  // namespace

bool IsEmailLengthValid(const kv::kvString& text) {
  return LengthWithin(text, gs::kEmailMinLength, gs::kEmailMaxLength);
}

bool IsPasswordLengthValid(const kv::kvString& text) {
  return LengthWithin(text, gs::kPasswordMinLength, gs::kPasswordMaxLength);
}

bool ValidateAccountFields(const gs::LoginInfo& account, bool nickRequired, kv::kvString* errorKey) {
  if (!IsEmailLengthValid(account.email)) return Fail(errorKey, u"$MSG_ERROR_GS_INVALID_EMAIL");
  if (!IsPasswordLengthValid(account.password)) return Fail(errorKey, u"$MSG_ERROR_GS_INVALID_PASSWORD");
  // With nickRequired false the nickname is not looked at, even when one is filled in.
  if (nickRequired && !gs::IsNickValid(account.nick)) return Fail(errorKey, u"$MSG_ERROR_GS_INVALID_NICKNAME");
  return true;
}
