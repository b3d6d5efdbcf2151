// The lobby protocol: the thirteen registered classes and the army codes, the exact bytes of a
// container each way, round trips of every command, and messages that must fail whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/Core/Command.h"
#include "online/Online/gsLobbyProtocol.h"
#include "online/Online/gsOnlineRegistrations.h"
#include "tests/Support/LogCapture.h"
#include "tests/online/Online/LobbyTestSupport.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/StringId.h"

namespace {

using namespace gs::cmd;
using test::Bytes;
using test::PutInt32;
using test::PutText;
using kv::kvString;

constexpr uint32_t kOwned = 0x0001000B;  // an owned reference of class version 1, ordinal 0

// The ordinal lands in the second byte: Tag(1) is 0x0001010B and Tag(2) is 0x0001020B. It must
// stay between 1 and 255, because a larger one would run into the version bits above it.
uint32_t Tag(uint32_t ordinal) { return kOwned | ordinal << 8; }

gs::BaseClientInfo Client(const char16_t* uid, int32_t flags, std::vector<std::pair<const char16_t*, const char16_t*>> keys) {
  gs::BaseClientInfo client;
  client.uid = uid;
  client.flags = flags;
  for (const auto& [key, value] : keys) client.keys.SetValue(key, value);
  return client;
}

template <class C>
Bytes Write(C& container) {
  Bytes bytes;
  // A non-fatal check, since gtest's ASSERT macros need a function returning void. After a failed
  // write the caller still gets whatever bytes there are.
  EXPECT_TRUE(gs::WriteLobbyContainer(container, bytes));
  return bytes;
}

// What a reader makes of a message (with a header in front): null when it fails.
template <class C>
std::unique_ptr<C> Read(const Bytes& message, std::string* reason = nullptr) {
  const Bytes packet = test::LobbyPacket(message, 7);
  int32_t header[2] = {0, 0};
  std::unique_ptr<C> container;
  // The reader is given a place for its reason on every call, even when the caller wants none. The
  // check further down that no log record was written depends on this.
  std::string why;
  const bool ok = gs::ReadLobbyContainer(packet.data(), packet.size(), header, container, &why);
  if (reason != nullptr) *reason = why;
  if (!ok) {
    // The pointer went in null and must still be null, so a message that fails halfway hands out
    // no partly filled container.
    EXPECT_EQ(container, nullptr);
    return nullptr;
  }
  EXPECT_EQ(header[0], 1);
  EXPECT_EQ(header[1], 7);
  return container;
}

// Each class is reached by both routes, its record by name and a new object by id, so the two must
// agree. The flag in each row tells which of the two base classes the object must have; the
// containers are held to this as well.
TEST(LobbyProtocolTest, ThirteenClassesRegisterUnderTheIdsOfTheirNamesInTheirFamily) {
  ASSERT_TRUE(gs::RegisterOnlineClasses());
  struct Row {
    const char* name;
    bool toServer;
  };
  const Row rows[] = {
      {"LobbyClientCmdContainer", false}, {"LobbyServerCmdContainer", true}, {"RequestSetKey", true},
      {"RequestSetClientKey", true},      {"RequestGetClients", true},       {"RequestGetKeys", true},
      {"RequestSendStorage", true},       {"RequestKick", true},             {"ApplyKey", false},
      {"ApplyClientKey", false},          {"ApplyClients", false},           {"ApplyClientJoined", false},
      {"ApplyStorage", false},
  };
  auto& factory = kv::PatternFactory<logic::cmd::CommandBase>::getInstance();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto* record = factory.GetFactoryInfo(row.name);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetName(), row.name);
    EXPECT_EQ(*record->GetId(), StringId::Of(row.name));
    EXPECT_EQ(record->GetVersion(), 1);
    std::unique_ptr<logic::cmd::CommandBase> object(factory.CreateById(StringId::Of(row.name)));
    // A null object needs no check of its own: both casts then give null, so the first expectation
    // fails for a true row and the second for a false one.
    EXPECT_EQ(dynamic_cast<server::Request*>(object.get()) != nullptr, row.toServer);
    EXPECT_EQ(dynamic_cast<client::Reply*>(object.get()) != nullptr, !row.toServer);
  }
  // This relies on the registration at the top of the test: the name is taken by then, so a second
  // attempt must return false.
  EXPECT_FALSE(factory.Register<gs::LobbyServerContainer>("LobbyServerCmdContainer")) << "a name registers once";
}

TEST(LobbyProtocolTest, ArmyCodesTurnIndexesIntoCodesAndBack) {
  EXPECT_EQ(gs::ArmyCodeOf(0), u"usa");
  EXPECT_EQ(gs::ArmyCodeOf(1), u"ger");
  EXPECT_EQ(gs::ArmyCodeOf(2), u"rus");
  // Indexes past either end give the same word instead of failing. The way back compares case
  // exactly, and a code it does not know gives -1.
  EXPECT_EQ(gs::ArmyCodeOf(3), u"unknown");
  EXPECT_EQ(gs::ArmyCodeOf(-1), u"unknown");
  EXPECT_EQ(gs::ArmyIndexOf(u"rus"), 2);
  EXPECT_EQ(gs::ArmyIndexOf(u"RUS"), -1);
}

TEST(LobbyProtocolTest, KeysManagerChangesOnlyWhatDiffersAndNeverHoldsAnEmptyValue) {
  gs::KeysManager keys;
  // The result tells whether the table changed. Setting "map" to a, a, b gives true, false, true.
  // An empty value removes the key, so it is a change for "map" but not for "none", which was not
  // there.
  EXPECT_TRUE(keys.SetValue(u"map", u"a"));
  EXPECT_FALSE(keys.SetValue(u"map", u"a"));
  EXPECT_TRUE(keys.SetValue(u"map", u"b"));
  EXPECT_FALSE(keys.SetValue(u"none", u""));
  EXPECT_TRUE(keys.SetValue(u"map", u""));
  EXPECT_TRUE(keys.IsEmpty());
  // Inserted in an order that differs from the expected one, so insertion order cannot pass for
  // sorting. 'B' is 0x42 and 'a' is 0x61, which puts the capital first.
  keys.SetValue(u"ab", u"1");
  keys.SetValue(u"a", u"2");
  keys.SetValue(u"B", u"3");
  std::vector<kvString> order;
  for (const auto& [key, value] : keys.Values()) order.push_back(key);
  EXPECT_EQ(order, (std::vector<kvString>{u"B", u"a", u"ab"})) << "code units, a prefix first";
}

// Two counters run through the expected bytes. The object number grows over the whole message: 2
// for the container, then 3, 4 and 5 for its commands. The ordinal in the tag starts again at 1
// inside the container, so its first command carries Tag(1) just as the container does.
TEST(LobbyProtocolTest, ARequestContainerHasItsExactBytes) {
  gs::LobbyServerContainer container;
  container.Add(std::make_unique<server::RequestSetKey>(u"k", u"v"));
  container.Add(std::make_unique<server::RequestSetClientKey>(u"u", u"k", u""));
  container.Add(std::make_unique<server::RequestGetClients>());
  Bytes expected;
  PutInt32(expected, 1);  // the root
  PutInt32(expected, Tag(1));
  PutInt32(expected, 2);
  PutInt32(expected, StringId::Of("LobbyServerCmdContainer"));
  PutInt32(expected, 3);
  PutInt32(expected, Tag(1));
  PutInt32(expected, 3);
  PutInt32(expected, StringId::Of("RequestSetKey"));
  PutText(expected, u"k");
  PutText(expected, u"v");
  PutInt32(expected, Tag(2));
  PutInt32(expected, 4);
  PutInt32(expected, StringId::Of("RequestSetClientKey"));
  PutText(expected, u"u");
  PutText(expected, u"k");
  // An empty text is still written, so the field keeps its place and the next command starts where
  // the reader expects it.
  PutText(expected, u"");
  // This command has no fields: its class id is its last value.
  PutInt32(expected, Tag(3));
  PutInt32(expected, 5);
  PutInt32(expected, StringId::Of("RequestGetClients"));
  EXPECT_EQ(Write(container), expected);
}

TEST(LobbyProtocolTest, AReplyContainerHasItsExactBytes) {
  gs::LobbyClientContainer container;
  auto clients = std::make_unique<client::ApplyClients>();
  clients->payload[u"a"] = Client(u"a", 1, {{u"x", u"y"}});
  container.Add(std::move(clients));
  kv::kvDataStorage storage;
  storage.Set(u"s", u"t");
  container.Add(std::make_unique<client::ApplyStorage>(storage));
  Bytes expected;
  PutInt32(expected, 1);
  PutInt32(expected, Tag(1));
  PutInt32(expected, 2);
  PutInt32(expected, StringId::Of("LobbyClientCmdContainer"));
  PutInt32(expected, 2);
  PutInt32(expected, Tag(1));
  PutInt32(expected, 3);
  PutInt32(expected, StringId::Of("ApplyClients"));
  PutInt32(expected, 1);  // one client: the uid, then its record with the uid again
  PutText(expected, u"a");
  PutText(expected, u"a");
  // Two equal values with different meanings: first the flags given to Client, then the number of
  // key and value pairs that follow.
  PutInt32(expected, 1);
  PutInt32(expected, 1);
  PutText(expected, u"x");
  PutText(expected, u"y");
  PutInt32(expected, 0xFFFFFFFFu);  // spare -1
  PutInt32(expected, Tag(2));
  PutInt32(expected, 4);
  PutInt32(expected, StringId::Of("ApplyStorage"));
  // The storage travels as a single text, with a line break before the first pair and one after
  // it.
  PutText(expected, u"\ns=t\n");
  EXPECT_EQ(Write(container), expected);
}

// Each command alone, written, read and written again: the same bytes.
TEST(LobbyProtocolTest, EveryCommandReadsBackToTheSameBytes) {
  kv::kvDataStorage storage;
  storage.Set(u"GStart", u"1");
  std::vector<std::unique_ptr<server::Request>> requests;
  requests.push_back(std::make_unique<server::RequestGetClients>());
  requests.push_back(std::make_unique<server::RequestGetKeys>());
  requests.push_back(std::make_unique<server::RequestSetKey>(u"map", u"Ardennes"));
  requests.push_back(std::make_unique<server::RequestSetClientKey>(u"u1", u"ready", u"1"));
  requests.push_back(std::make_unique<server::RequestSendStorage>(u"u2", storage));
  requests.push_back(std::make_unique<server::RequestKick>(u"u3", u"bye"));
  for (auto& request : requests) {
    gs::LobbyServerContainer container;
    // The move leaves a null pointer in the vector, so each request can be used for one pass only.
    container.Add(std::move(request));
    const Bytes bytes = Write(container);
    auto read = Read<gs::LobbyServerContainer>(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Count(), 1u);
    // Comparing the second write with the first needs no equality operator on the commands, and a
    // field that was written but lost in reading shows up as a difference.
    EXPECT_EQ(Write(*read), bytes);
  }
  std::vector<std::unique_ptr<client::Reply>> replies;
  replies.push_back(std::make_unique<client::ApplyKey>(u"map", u""));
  replies.push_back(std::make_unique<client::ApplyClientKey>(u"u1", u"ready", u"1"));
  auto table = std::make_unique<client::ApplyClients>();
  table->payload[u"host"] = Client(u"host", 1, {{u"nick", u"Hans"}, {u"side", u"ger"}});
  // A client without keys covers the key count of zero beside a record that has two.
  table->payload[u"u1"] = Client(u"u1", 0, {});
  replies.push_back(std::move(table));
  replies.push_back(std::make_unique<client::ApplyClientJoined>(Client(u"u1", 0, {{u"a", u"b"}})));
  replies.push_back(std::make_unique<client::ApplyStorage>(storage));
  for (auto& reply : replies) {
    gs::LobbyClientContainer container;
    container.Add(std::move(reply));
    const Bytes bytes = Write(container);
    auto read = Read<gs::LobbyClientContainer>(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Count(), 1u);
    EXPECT_EQ(Write(*read), bytes);
  }
  gs::LobbyServerContainer empty;
  auto read = Read<gs::LobbyServerContainer>(Write(empty));
  ASSERT_NE(read, nullptr) << "a container of no commands is valid";
  EXPECT_TRUE(read->IsEmpty());
}

// A request container: the root, the container's reference, its count, then one command.
Bytes Message(uint32_t containerId, uint32_t count, const Bytes& commands) {
  Bytes bytes;
  PutInt32(bytes, 1);
  PutInt32(bytes, Tag(1));
  PutInt32(bytes, 2);
  PutInt32(bytes, containerId);
  // The count is taken as given and not derived from the commands, which lets a test announce five
  // and supply one.
  PutInt32(bytes, count);
  bytes.insert(bytes.end(), commands.begin(), commands.end());
  return bytes;
}

// The caller continues the numbering begun by Message, so a first command is ordinal 1 with number
// 3. The name need not belong to a registered class, as its id is computed from the text alone.
Bytes Command(uint32_t ordinal, uint32_t number, const char* name, const Bytes& fields = {}) {
  Bytes bytes;
  PutInt32(bytes, Tag(ordinal));
  PutInt32(bytes, number);
  PutInt32(bytes, StringId::Of(name));
  bytes.insert(bytes.end(), fields.begin(), fields.end());
  return bytes;
}

Bytes Texts(std::vector<std::u16string> texts) {
  Bytes bytes;
  for (const auto& text : texts) PutText(bytes, text);
  return bytes;
}

TEST(LobbyProtocolTest, ANullCommandIsSkippedAndTheRestIsRead) {
  Bytes commands;
  // The null uses up ordinal 1 but no object number, so the command after it has ordinal 2 and
  // still number 3. It does count towards the 2 in the container's count, though only one command
  // comes out.
  PutInt32(commands, 0x00000104);  // a null reference: the tag alone
  const Bytes set = Command(2, 3, "RequestSetKey", Texts({u"k", u"v"}));
  commands.insert(commands.end(), set.begin(), set.end());
  auto read = Read<gs::LobbyServerContainer>(Message(StringId::Of("LobbyServerCmdContainer"), 2, commands));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->Count(), 1u);
  EXPECT_NE(dynamic_cast<const server::RequestSetKey*>(&read->At(0)), nullptr);
}

// A reply table: count, then uid and record per client (keys given per client as one count).
Bytes ClientTable(uint32_t clients, uint32_t keysOfFirst) {
  Bytes bytes;
  PutInt32(bytes, clients);
  PutText(bytes, u"a");
  PutText(bytes, u"a");
  PutInt32(bytes, 0);
  // No keys and no spare value follow, and only one client is begun whatever the first count says.
  PutInt32(bytes, keysOfFirst);
  return bytes;
}

TEST(LobbyProtocolTest, MessagesThatDoNotDecodeFailWholeWithTheirReason) {
  // These locals share their names with the namespaces server and client. That is harmless,
  // because a name in front of :: is looked up among namespaces and types only, so
  // client::ApplyClients below still resolves.
  const uint32_t server = StringId::Of("LobbyServerCmdContainer");
  const uint32_t client = StringId::Of("LobbyClientCmdContainer");
  struct Case {
    const char* what;
    Bytes message;
    bool asReply;
  };
  // The message is all that follows the packet header, so the empty one is a packet of header
  // alone. The two swapped containers are well formed with a count of zero, which leaves the class
  // at the root as their only fault. The bytes FF FF FF 7F are the length 0x7FFFFFFF, low byte
  // first.
  std::vector<Case> cases = {
      {"an empty message", {}, false},
      {"an unknown class id", Message(server, 1, Command(1, 3, "RequestNothing")), false},
      {"a reply inside a request container", Message(server, 1, Command(1, 3, "ApplyKey", Texts({u"k", u"v"}))), false},
      {"a reply container read as requests", Message(client, 0, {}), false},
      {"a request container read as replies", Message(server, 0, {}), true},
      {"a lock-step container", Message(StringId::Of("ServerCmdContainer"), 0, {}), false},
      {"a single command at the root", Command(1, 2, "RequestGetKeys"), false},
      {"more commands than the bytes hold", Message(server, 5, Command(1, 3, "RequestGetKeys")), false},
      {"a negative client count", Message(client, 1, Command(1, 3, "ApplyClients", ClientTable(0xFFFFFFFFu, 0))), true},
      {"more clients than a lobby holds", Message(client, 1, Command(1, 3, "ApplyClients", ClientTable(257, 0))), true},
      {"more keys than a table holds", Message(client, 1, Command(1, 3, "ApplyClients", ClientTable(1, 1025))), true},
      {"a huge string length", Message(server, 1, Command(1, 3, "RequestKick", Bytes{0xFF, 0xFF, 0xFF, 0x7F})), false},
  };
  // Every cut of a valid message fails too.
  gs::LobbyClientContainer valid;
  auto table = std::make_unique<client::ApplyClients>();
  table->payload[u"host"] = Client(u"host", 1, {{u"nick", u"Hans"}});
  valid.Add(std::move(table));
  valid.Add(std::make_unique<client::ApplyKey>(u"map", u"x"));
  const Bytes whole = Write(valid);
  // Length 0 is already in the list above, and the full length would be valid. A cut exactly
  // between the two commands fails as well, because the container's count still announces two.
  for (size_t length = 1; length < whole.size(); ++length) {
    cases.push_back({"a cut message", Bytes(whole.begin(), whole.begin() + length), true});
  }
  test::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string reason;
    if (c.asReply) EXPECT_EQ(Read<gs::LobbyClientContainer>(c.message, &reason), nullptr);
    else EXPECT_EQ(Read<gs::LobbyServerContainer>(c.message, &reason), nullptr);
    EXPECT_FALSE(reason.empty());
  }
  // Counts afresh on each call, adding one for each captured line that mentions the reader, so the
  // same lambda serves before and after the last read.
  const auto reader = [&] {
    int count = 0;
    for (const auto& line : log.Lines()) count += line.find(u"gs::ReadLobbyContainer") != std::u16string::npos;
    return count;
  };
  EXPECT_EQ(reader(), 0) << "with a reason asked for, the reader writes no record of its own";

  int32_t header[2] = {0, 0};
  std::unique_ptr<gs::LobbyServerContainer> out;
  // Seven bytes, one fewer than the two 32-bit header values need.
  const uint8_t shortPacket[] = {1, 0, 0, 0, 7, 0, 0};
  // The reason argument is left out here, unlike in Read, and the failure must then go to the log.
  EXPECT_FALSE(gs::ReadLobbyContainer(shortPacket, sizeof shortPacket, header, out));
  EXPECT_EQ(reader(), 1) << "without a reason one record";
}

TEST(LobbyProtocolTest, ARecordReadFromATableTakesTheUidItIsStoredUnder) {
  Bytes fields;
  PutInt32(fields, 1);
  PutText(fields, u"a");
  // The uid inside the record differs from the key it is stored under, "a", and the key must win.
  PutText(fields, u"forged");
  PutInt32(fields, 0);
  PutInt32(fields, 0);
  PutInt32(fields, 0xFFFFFFFFu);
  auto read = Read<gs::LobbyClientContainer>(
      Message(StringId::Of("LobbyClientCmdContainer"), 1, Command(1, 3, "ApplyClients", fields)));
  ASSERT_NE(read, nullptr);
  // A cast to a reference throws if the command has another class, which gtest reports as a
  // failure. The reference points into the container, so read has to outlive it.
  const auto& clients = dynamic_cast<const client::ApplyClients&>(read->At(0)).payload;
  // Fatal, because at() below would throw on a missing key.
  ASSERT_EQ(clients.count(u"a"), 1u);
  EXPECT_EQ(clients.at(u"a").uid, u"a");
}

}  // namespace
