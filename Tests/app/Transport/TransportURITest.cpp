#include <gtest/gtest.h>

#include "zorez/Text/kvDataStorage.h"
#include "app/Transport/TransportURI.h"

namespace {

// One row is a text and the five parts expected from it. A part missing from the text is expected
// as an empty string, not null, since the row is compared directly with the parsed string.
struct UriCase {
  const char16_t* uri;
  const char16_t* scheme;
  const char16_t* service;
  const char16_t* host;
  const char16_t* port;
  const char16_t* query;
};

TEST(ParseTransportURI, SplitsEveryPartAsTheTableSays) {
  const UriCase cases[] = {
      {u"local://game_v1", u"local", u"game_v1", u"", u"", u""},
      {u"udp://LobbyServer@host:7000?uid=42", u"udp", u"LobbyServer", u"host", u"7000", u"uid=42"},
      {u"udp://LobbyServer@10.0.0.2", u"udp", u"LobbyServer", u"10.0.0.2", u"", u""},
      {u"tcp://svc:hostname", u"tcp", u"svc", u"hostname", u"", u""},
      {u"steam://@@svc@peer", u"steam", u"svc", u"peer", u"", u""},
      {u"local://game_v1?a=1&b=2", u"local", u"game_v1", u"", u"", u"a=1&b=2"},
      {u"x://s@h:1?q=a:b@c", u"x", u"s", u"h", u"1", u"q=a:b@c"},
      {u"://svc", u"", u"svc", u"", u"", u""},
      {u"local://", u"local", u"", u"", u"", u""},
  };
  for (const UriCase& c : cases) {
    kv::kvString scheme, service, host, port, query;
    ASSERT_TRUE(ParseTransportURI(c.uri, &scheme, &service, &host, &port, &query, nullptr))
        << kv::kvString(c.uri).ToUtf8();
    EXPECT_EQ(scheme, c.scheme) << kv::kvString(c.uri).ToUtf8();
    EXPECT_EQ(service, c.service) << kv::kvString(c.uri).ToUtf8();
    EXPECT_EQ(host, c.host) << kv::kvString(c.uri).ToUtf8();
    EXPECT_EQ(port, c.port) << kv::kvString(c.uri).ToUtf8();
    EXPECT_EQ(query, c.query) << kv::kvString(c.uri).ToUtf8();
  }
}

TEST(ParseTransportURI, RefusesANullUriAndOneWithoutTheSchemeSeparator) {
  // A marker value: it has to survive the three refused calls below, which shows that a failed
  // parse writes nothing to its outputs.
  kv::kvString scheme = u"unchanged";
  EXPECT_FALSE(ParseTransportURI(nullptr, &scheme, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(ParseTransportURI(u"local:game_v1", &scheme, nullptr, nullptr, nullptr, nullptr,
                                 nullptr));
  // The separator stands after the question mark here, so it belongs to the query and does not
  // count.
  EXPECT_FALSE(ParseTransportURI(u"game?x=://", &scheme, nullptr, nullptr, nullptr, nullptr,
                                 nullptr));
  EXPECT_EQ(scheme, u"unchanged");
  EXPECT_TRUE(ParseTransportURI(u"a://b", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(ParseTransportURI, ReadsParametersWithMissingValuesAndRepeatedKeys) {
  TransportURIParams params;
  // Traced piece by piece: x=1 is replaced by the later x=3, y has no value, the empty piece
  // between the two ampersands is dropped, " =5" has a blank name so 5 becomes the key, and the
  // space before 9 is trimmed.
  ASSERT_TRUE(ParseTransportURI(u"udp://chat@h?x=1&y&&x=3& =5&z= 9", nullptr, nullptr, nullptr,
                                nullptr, nullptr, &params));
  const TransportURIParams expected = {{u"x", u"3"}, {u"y", u""}, {u"5", u""}, {u"z", u"9"}};
  EXPECT_EQ(params, expected);
}

TEST(TransportURI, ComposesFromItsPartsAndAddsParameters) {
  TransportURI uri(u"udp", u"LobbyServer", nullptr, u"uid=7");
  EXPECT_EQ(uri.GetText(), u"udp://LobbyServer?uid=7");
  uri.AddParam(u"a=b");
  // Null and empty parameters must not leave a dangling ampersand behind.
  uri.AddParam(nullptr);
  uri.AddParam(u"");
  EXPECT_EQ(uri.Params(), u"uid=7&a=b");
  uri.SetAddress(u"10.0.0.2:7000");
  kv::kvString copy;
  uri.CopyText(copy);
  EXPECT_EQ(copy, u"udp://LobbyServer@10.0.0.2:7000?uid=7&a=b");

  TransportURI empty;
  empty.AddParam(u"k=v");
  empty.SetScheme(u"local");
  empty.SetService(u"game_v1");
  EXPECT_EQ(empty.GetText(), u"local://game_v1?k=v");
}

TEST(TransportURI, ParsesBackWhatItComposedAndKeepsItselfOnBadText) {
  TransportURI uri;
  ASSERT_TRUE(uri.Parse(u"udp://LobbyServer@host:7000?uid=42"));
  EXPECT_EQ(uri.Scheme(), u"udp");
  EXPECT_EQ(uri.Service(), u"LobbyServer");
  EXPECT_EQ(uri.Address(), u"host:7000");
  EXPECT_EQ(uri.Params(), u"uid=42");
  EXPECT_EQ(uri.GetText(), u"udp://LobbyServer@host:7000?uid=42");

  EXPECT_FALSE(uri.Parse(u"no separator"));
  EXPECT_EQ(uri.Service(), u"LobbyServer");

  // A successful parse replaces all the fields: the address and parameters of the earlier text
  // must not linger.
  ASSERT_TRUE(uri.Parse(u"local://game_v1"));
  EXPECT_EQ(uri.Address(), u"");
  EXPECT_EQ(uri.GetText(), u"local://game_v1");
}

TEST(TransportURI, TravelsThroughADataStorage) {
  TransportURI uri(u"udp", u"chat", u"h:1", u"t=a=b");
  kv::kvDataStorage storage;
  uri.ToDataStorage(storage);
  TransportURI back;
  back.FromDataStorage(storage);
  EXPECT_EQ(back.GetText(), u"udp://chat@h:1?t=a=b");

  TransportURI missing;
  // A storage without the fields yields the marker text >Empty< rather than an empty string, so a
  // reader can tell absent from blank.
  missing.FromDataStorage(kv::kvDataStorage());
  EXPECT_EQ(missing.Scheme(), u">Empty<");
  EXPECT_EQ(missing.Params(), u">Empty<");
}

}  // namespace
