#pragma once
// platform::UserSecretBox: small secrets of the user (remembered passwords) sealed for storage in
// the user's own files, in place of the per-user data protection of the original platform.
// - A value is sealed with libsodium's secretbox (XSalsa20-Poly1305) under the user's key, with a
//   random nonce of its own, and handed out as base64 (the original alphabet, with padding) of the
//   nonce followed by the ciphertext. Opening checks the authenticator: a text that is not such a
//   value, or was sealed under another key, does not open.
// - The key is 32 random bytes in its own file (the path the caller gives, in the user's
//   configuration folder), made once on the first seal and written through a temporary name with
//   mode 0600. It is never built in and never written anywhere else. A key file of the wrong size is kept under "<file>.damaged" (a free
//   name of its own) and a new key is made.
// - Opening never makes a key: without a key file nothing opens.
// Rules: one box per thread; the key stays in memory for the box's life and is wiped at its end.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class UserSecretBox {
 public:
  static constexpr size_t kKeyBytes = 32;
  // Largest secret the box seals and opens: remembered passwords are far shorter.
  static constexpr size_t kMaxSecretBytes = 4096;

  explicit UserSecretBox(std::string keyFile);
  ~UserSecretBox();
  UserSecretBox(const UserSecretBox&) = delete;
  UserSecretBox& operator=(const UserSecretBox&) = delete;

  // The sealed text of the bytes; nullopt when the key can neither be read nor made, or the
  // secret is too long (GetLastError says which, for the caller's log; never the secret).
  std::optional<std::string> Seal(std::string_view secret);
  // The bytes of a sealed text; nullopt when it does not open.
  std::optional<std::string> Open(std::string_view sealed);

  const std::string& GetKeyFile() const { return m_keyFile; }
  const std::string& GetLastError() const { return m_lastError; }

 private:
  // Reads the key file; with `create` a missing or damaged one is replaced by a new key.
  bool LoadKey(bool create);
  bool MakeKey();

  std::string m_keyFile;
  std::string m_lastError;
  std::array<unsigned char, kKeyBytes> m_key{};
  bool m_hasKey = false;
};

}  // namespace platform
