// The URL helpers: a server name and an object path from outside made into a request URL (the
// input's first 0 byte separates them), request verbs, and form components.
#include <string>
#include <string_view>

#include "fuzz/Support/FuzzTarget.h"
#include "app/Http/HttpFormEncoding.h"
#include "platform/Http/UrlParts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t split = text.find('\0');
  const std::string_view server = text.substr(0, split);
  const std::string_view path = split == std::string_view::npos ? std::string_view() : text.substr(split + 1);

  const auto url = platform::http::MakeUrl(server, 8080, size % 2 == 0, path);
  // A URL never carries a byte that could break the request line.
  if (url && url->find_first_of(std::string_view("\r\n \0", 4)) != std::string::npos) __builtin_trap();
  platform::http::HostForUrl(server);
  platform::http::PathForUrl(path);
  platform::http::IsValidVerb(server);
  const std::string form = app::EncodeFormComponent(fuzz::Utf16Of(data, size));
  for (const char c : form) {
    if (static_cast<unsigned char>(c) >= 0x80) __builtin_trap();
  }
  return 0;
}
