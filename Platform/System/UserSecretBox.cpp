/*
 * Seals short byte strings into base64 text with libsodium's secretbox and opens them again. Seal
 * and Open both get the key through LoadKey, which reads the file once and then answers from
 * memory; only Seal lets it go on to MakeKey. Both sides rely on one layout: nonce, authenticator,
 * ciphertext.
 */
#include "platform/System/UserSecretBox.h"

#include <sodium.h>

#include <filesystem>
#include <vector>

#include "platform/System/Files.h"

namespace platform {

namespace {

constexpr size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr size_t kMacBytes = crypto_secretbox_MACBYTES;
static_assert(UserSecretBox::kKeyBytes == crypto_secretbox_KEYBYTES);

// libsodium's own start-up, once per process (it is safe to call again).
bool SodiumReady() {
  // sodium_init answers 1 when the library is already running, so anything from 0 up is success.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

UserSecretBox::UserSecretBox(std::string keyFile) : m_keyFile(std::move(keyFile)) {}

UserSecretBox::~UserSecretBox() { sodium_memzero(m_key.data(), m_key.size()); }

bool UserSecretBox::MakeKey() {
  const std::filesystem::path folder = std::filesystem::path(m_keyFile).parent_path();
  // A bare file name has an empty parent path, and then there is no folder to make.
  if (!folder.empty() && !CreateDirectories(folder.string())) {
    m_lastError = "the folder of '" + m_keyFile + "' cannot be made: " + LastErrorText();
    return false;
  }
  std::array<unsigned char, kKeyBytes> key{};
  crypto_secretbox_keygen(key.data());
  const bool written =
      WriteFileAtomically(m_keyFile, std::string_view(reinterpret_cast<const char*>(key.data()), key.size()), 0600);
  if (!written) {
    sodium_memzero(key.data(), key.size());
    m_lastError = "the key file '" + m_keyFile + "' cannot be written: " + LastErrorText();
    return false;
  }
  // The key is taken into use only after it is on disk; a value sealed under a key that was never
  // stored could not be opened by a later run.
  m_key = key;
  sodium_memzero(key.data(), key.size());
  m_hasKey = true;
  return true;
}

bool UserSecretBox::LoadKey(bool create) {
  if (m_hasKey) return true;
  if (!SodiumReady()) {
    m_lastError = "libsodium cannot start";
    return false;
  }
  if (m_keyFile.empty()) {
    m_lastError = "no key file";
    return false;
  }
  if (FileExists(m_keyFile)) {
    std::optional<std::string> bytes = ReadWholeFile(m_keyFile);
    if (bytes && bytes->size() == kKeyBytes) {
      std::copy(bytes->begin(), bytes->end(), m_key.begin());
      sodium_memzero(bytes->data(), bytes->size());
      m_hasKey = true;
      return true;
    }
    if (bytes) sodium_memzero(bytes->data(), bytes->size());
    if (!create) {
      m_lastError = "the key file '" + m_keyFile + "' cannot be read or is damaged";
      return false;
    }
    // A damaged key opens nothing; it is kept for whoever wants to look at it.
    const std::string aside = DamagedCopyName(m_keyFile);
    // Only a file that was read and has the wrong size is moved aside. One that cannot be read
    // stays where it is and the call fails, so MakeKey does not replace a key that may still be
    // good.
    if (!bytes || aside.empty() || !RenameFile(m_keyFile, aside)) {
      m_lastError = "the key file '" + m_keyFile + "' is damaged and cannot be moved aside";
      return false;
    }
  } else if (!create) {
    m_lastError = "there is no key file '" + m_keyFile + "'";
    return false;
  }
  return MakeKey();
}

std::optional<std::string> UserSecretBox::Seal(std::string_view secret) {
  if (secret.size() > kMaxSecretBytes) {
    m_lastError = "the secret is too long";
    return std::nullopt;
  }
  if (!LoadKey(true)) return std::nullopt;
  // A 5-byte secret gives 24 + 16 + 5 = 45 bytes, which become 60 base64 characters.
  std::vector<unsigned char> box(kNonceBytes + kMacBytes + secret.size());
  // A nonce must not repeat under one key. It is stored in front, unencrypted, because Open needs
  // the same one.
  randombytes_buf(box.data(), kNonceBytes);
  crypto_secretbox_easy(box.data() + kNonceBytes, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                        box.data(), m_key.data());
  std::string text(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the encoder's terminating zero
  return text;
}

std::optional<std::string> UserSecretBox::Open(std::string_view sealed) {
  // Bounded before decoding: a longer text cannot hold a secret the box would have sealed.
  if (sealed.size() > sodium_base64_ENCODED_LEN(kNonceBytes + kMacBytes + kMaxSecretBytes, sodium_base64_VARIANT_ORIGINAL))
    return std::nullopt;
  if (!LoadKey(false)) return std::nullopt;
  // Four characters carry three bytes, and the extra 3 cover a remainder: 60 characters get 48
  // bytes of room for the 45 decoded.
  std::vector<unsigned char> box(sealed.size() / 4 * 3 + 3);
  size_t length = 0;
  const char* end = nullptr;
  // Because an end pointer is passed, the decoder stops at a foreign character without reporting
  // an error, so the end is compared with the end of the text. The length check keeps the
  // subtraction below from wrapping around.
  if (sodium_base642bin(box.data(), box.size(), sealed.data(), sealed.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != sealed.data() + sealed.size() || length < kNonceBytes + kMacBytes)
    return std::nullopt;
  std::string secret(length - kNonceBytes - kMacBytes, '\0');
  // The authenticator is checked before anything is decrypted; a wrong key or a changed byte ends
  // here.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(secret.data()), box.data() + kNonceBytes,
                                 length - kNonceBytes, box.data(), m_key.data()) != 0)
    return std::nullopt;
  return secret;
}

}  // namespace platform
