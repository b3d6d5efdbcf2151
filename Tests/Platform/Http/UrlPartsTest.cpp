/*
 * Checks the functions that build a URL from a server name, port and path, and the rule for verbs.
 * MakeUrl joins the host and path rules: a refused host or port 0 gives no URL, and a path without
 * a leading slash gets one.
 */
#include <gtest/gtest.h>

#include "platform/Http/UrlParts.h"

namespace platform::http {
namespace {

struct HostCase {
  const char* server;
  const char* expected;  // null: refused
};

TEST(UrlParts, ServerNamesBecomeHostsOrAreRefused) {
  const HostCase cases[] = {
      {"example.test", "example.test"},
      {"127.0.0.1", "127.0.0.1"},
      {"stats-01.example_host.test", "stats-01.example_host.test"},
      {"::1", "[::1]"},
      {"[::1]", "[::1]"},
      {"", nullptr},
      {"user@evil.test", nullptr},
      {"host.test:8080", nullptr},
      {"host.test/path", nullptr},
      {"host.test?q", nullptr},
      {"host test", nullptr},
      {"-leading.test", nullptr},
      {"[::1%eth0]", nullptr},
      {"h\xc3\xa9.test", nullptr},
  };
  for (const HostCase& c : cases) {
    // A bare IPv6 address gains brackets because its colons would otherwise read as the start of a
    // port; one that has them is kept.
    const auto host = HostForUrl(c.server);
    if (c.expected == nullptr) {
      EXPECT_FALSE(host.has_value()) << c.server;
    } else {
      ASSERT_TRUE(host.has_value()) << c.server;
      EXPECT_EQ(*host, c.expected);
    }
  }
  // One character more than the 253 a DNS name may have.
  EXPECT_FALSE(HostForUrl(std::string(254, 'a')).has_value());
}

TEST(UrlParts, PathsKeepTheirQueryAndEscapeWhatWouldBreakTheRequestLine) {
  EXPECT_EQ(PathForUrl(""), "/");
  EXPECT_EQ(PathForUrl("stats.php"), "/stats.php");
  EXPECT_EQ(PathForUrl("/a/b.php?x=1&y=%20"), "/a/b.php?x=1&y=%20");
  EXPECT_EQ(PathForUrl("/a b"), "/a%20b");
  // Escaping the line break keeps the text in the path instead of starting a header line. Existing
  // escapes, like %20 above, are not escaped twice.
  EXPECT_EQ(PathForUrl("/a\r\nHost: x"), "/a%0D%0AHost:%20x");
  EXPECT_EQ(PathForUrl("/\xc3\xa9"), "/%C3%A9");
}

TEST(UrlParts, UrlsNameSchemeHostPortAndPath) {
  EXPECT_EQ(MakeUrl("example.test", 80, false, "/x"), "http://example.test:80/x");
  EXPECT_EQ(MakeUrl("example.test", 443, true, "x"), "https://example.test:443/x");
  EXPECT_FALSE(MakeUrl("example.test", 0, false, "/").has_value());
  EXPECT_FALSE(MakeUrl("a@b", 80, false, "/").has_value());
}

TEST(UrlParts, VerbsAreShortAsciiWords) {
  EXPECT_TRUE(IsValidVerb("GET"));
  EXPECT_TRUE(IsValidVerb("POST"));
  EXPECT_FALSE(IsValidVerb(""));
  // A blank ends the verb in a request line, so none may be inside it.
  EXPECT_FALSE(IsValidVerb("GET /x"));
  EXPECT_FALSE(IsValidVerb("GET\r\n"));
}

}  // namespace
}  // namespace platform::http
