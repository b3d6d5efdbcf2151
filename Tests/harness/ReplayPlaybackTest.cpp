// Replays of the sample battle as a user plays them back: a recording built byte by byte from the
// replay layout (not by the program's writer) plays both of its orders and is what the program
// records for the same battle, and its records in the named form of earlier recordings play alike;
// damaged copies of it say what is wrong, on the log and on the console, and never play as another
// battle without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "harness/HeadlessBattle.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/CompanyPrototype.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/FileBytes.h"
#include "tests/Support/TempHome.h"
#include "zorez/Text/StringId.h"

namespace {

// The tagged binary format by hand: every item is a 4-byte tag {kind, ordinal, width or version}
// and its bytes; the caller gives each ordinal, so the layout reads as it is specified.
class TaggedBytes {
 public:
  enum Kind : uint8_t { kBase = 2, kEnd = 3, kValueClass = 5, kInteger = 6, kFloat = 7, kString = 8, kCrossValue = 10,
                        kOwner = 11, kBinary = 12 };

  TaggedBytes& Signature() {
    const std::string_view text("\r\nSL.02\r\n", 10);  // the zero byte included
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  TaggedBytes& Tag(uint8_t kind, uint8_t ordinal, uint16_t width) {
    bytes.insert(bytes.end(), {kind, ordinal, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8)});
    return *this;
  }
  TaggedBytes& Word(uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
    return *this;
  }
  TaggedBytes& Int(uint8_t ordinal, int32_t v) { return Tag(kInteger, ordinal, 4).Word(static_cast<uint32_t>(v)); }
  TaggedBytes& Bool(uint8_t ordinal, bool v) {
    Tag(kInteger, ordinal, 1);
    bytes.push_back(v ? 1 : 0);
    return *this;
  }
  TaggedBytes& Float(uint8_t ordinal, float v) { return Tag(kFloat, ordinal, 4).Word(std::bit_cast<uint32_t>(v)); }
  // A string takes two ordinals: its own and its count's.
  TaggedBytes& Narrow(uint8_t ordinal, std::string_view text) {
    Tag(kString, ordinal, 1).Int(static_cast<uint8_t>(ordinal + 1), static_cast<int32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  TaggedBytes& Wide(uint8_t ordinal, std::u16string_view text) {
    Tag(kString, ordinal, 2).Int(static_cast<uint8_t>(ordinal + 1), static_cast<int32_t>(text.size()));
    for (char16_t unit : text) bytes.insert(bytes.end(), {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)});
    return *this;
  }
  TaggedBytes& Binary(uint8_t ordinal, const std::vector<uint8_t>& block) {
    Tag(kBinary, ordinal, 4).Word(static_cast<uint32_t>(block.size()));
    bytes.insert(bytes.end(), block.begin(), block.end());
    return *this;
  }
  // An object record that cross pointers may name: kind 10, the parent's counter, version 0, id.
  TaggedBytes& Root(int32_t id) { return Tag(kCrossValue, 0, 0).Word(static_cast<uint32_t>(id)); }
  TaggedBytes& Owner(uint8_t ordinal, int32_t id, std::string_view registeredName) {
    return Tag(kOwner, ordinal, 1).Word(static_cast<uint32_t>(id)).Word(StringId::Of(registeredName));
  }
  TaggedBytes& End() { return Tag(kEnd, 1, 0); }

  std::vector<uint8_t> bytes;
};

// The two orders are sent once the game time reaches 1000 and 3000 ms; the headless server stamps
// them when their packets reach it, in the turns that follow.
constexpr int32_t kFirstOrderSent = 1000;
constexpr int32_t kSecondOrderSent = 3000;
constexpr int32_t kFirstOrderAt = 1416;
constexpr int32_t kSecondOrderAt = 3216;
constexpr int32_t kBattleEnd = 5000;

std::u16string Text(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

struct Placement {
  int32_t combatant;
  const char16_t* prototype;
  float x, y, heading;
};
// One company for each side at its reinforcement point.
constexpr Placement kPlacements[] = {{0, u"RifleSquad", 17.0f, 32.0f, 0.0f}, {1, u"Grenadiers", 47.0f, 32.0f, 180.0f}};

// The start parameters the test battle records: the sample field, both sides passive.
logic::COMBAT_PARAMS TestParams() {
  logic::COMBAT_PARAMS params;
  params.scenario = u"sample_field";
  params.mode = logic::COMBAT_PARAMS::kModeLocal;
  params.modes[0] = u"ai";
  params.modes[1] = u"ai";
  params.additional_flags = logic::COMBAT_PARAMS::kFlagNoAi;
  return params;
}

// The start parameters' record body: entries without names, each map a value class of a count
// and its key and text pairs.
std::vector<uint8_t> ParamsBody() {
  const logic::COMBAT_PARAMS p = TestParams();
  TaggedBytes b;
  b.Signature().Root(1).Tag(TaggedBytes::kValueClass, 1, 1);
  b.Wide(1, p.scenario).Wide(3, p.uri).Int(5, p.mode).Int(6, p.difficulty).Int(7, p.victory);
  uint8_t ordinal = 8;
  auto map = [&](const logic::COMBAT_PARAMS::SlotTexts& slots) {
    b.Tag(TaggedBytes::kValueClass, ordinal++, 1).Int(1, static_cast<int32_t>(slots.size()));
    uint8_t inner = 2;
    for (const auto& [slot, text] : slots) {
      b.Int(inner, slot).Wide(static_cast<uint8_t>(inner + 1), text);
      inner = static_cast<uint8_t>(inner + 3);
    }
    b.End();
  };
  map(p.combatants);
  map(p.races);
  map(p.modes);
  b.Int(11, p.resources_quantity).Int(12, p.resources_increase).Int(13, static_cast<int32_t>(p.additional_flags));
  ordinal = 14;
  map(p.nicks);
  b.End();
  return b.bytes;
}

// A company creation's record body: the command as the top-level owned object, its base part
// (the prolonged flag) and then its members by place: combatant, company id, tag, unit count, the
// formation as an owned object, the prototype name, the flags.
std::vector<uint8_t> CreateCompanyBody(const Placement& at) {
  TaggedBytes b;
  b.Signature().Owner(1, 1, "CreateCompany");
  b.Tag(TaggedBytes::kBase, 1, 1).Bool(1, false).End();
  b.Int(2, at.combatant).Int(3, -1).Int(4, -1).Int(5, 0);
  // The formation: a rectangle of the shapes' own named form (each value the first of its member).
  b.Owner(6, 2, "RectangularShape").Tag(TaggedBytes::kBase, 1, 1);
  b.Tag(TaggedBytes::kValueClass, 1, 1).Float(1, at.x).Float(1, at.y).Float(1, at.heading).End();
  b.Tag(TaggedBytes::kInteger, 1, 4).Word(0);                                  // unit count
  b.Tag(TaggedBytes::kValueClass, 1, 1).Float(1, 0.0f).Float(1, 0.0f).End();  // size
  b.Tag(TaggedBytes::kValueClass, 1, 1).Float(1, 1.0f).Float(1, 1.0f).End();  // scale
  b.Int(1, 0).End();                                                           // options
  b.Float(1, 10.0f).Float(1, 4.0f).Float(1, 3.5f).End();                       // width, spaces
  b.Wide(7, at.prototype).Int(9, 0).End();
  return b.bytes;
}

// How a record's three items stand: bare (channel, time and the bytes as one binary content, the
// record's items 1 to 3), or named as recordings made before wrote them (each value first in a
// member of its own, the bytes inside a value class).
enum class RecordForm { kBare, kNamed };

// The replay file: the version, then each record (channel, time, byte block) as its own pass.
// The version stands as the string item, or wrapped in a value class as the string class's own
// record.
std::vector<uint8_t> GoldenReplay(bool wrappedVersion = false, RecordForm form = RecordForm::kBare) {
  TaggedBytes file;
  file.Signature().Root(1);
  if (wrappedVersion)
    file.Tag(TaggedBytes::kValueClass, 1, 1).Narrow(1, "RM_FILE_VERSION:0012").End();
  else
    file.Narrow(1, "RM_FILE_VERSION:0012");
  auto record = [&](int32_t channel, int32_t time, const std::vector<uint8_t>& body) {
    file.Signature().Root(1).Tag(TaggedBytes::kValueClass, 1, 1);
    if (form == RecordForm::kBare) {
      file.Int(1, channel).Int(2, time).Binary(3, body).End();
    } else {
      file.Int(1, channel).Int(1, time);
      file.Tag(TaggedBytes::kValueClass, 1, 1).Binary(1, body).End().End();
    }
  };
  record(100, 0, ParamsBody());
  record(200, kFirstOrderAt, CreateCompanyBody(kPlacements[0]));
  record(200, kSecondOrderAt, CreateCompanyBody(kPlacements[1]));
  return file.bytes;
}

// Where a needle first stands in the bytes at or after from; npos when nowhere.
size_t Find(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& needle, size_t from = 0) {
  const auto at =
      std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), needle.begin(), needle.end());
  return at == bytes.end() ? std::string::npos : static_cast<size_t>(at - bytes.begin());
}

class ReplayPlayback : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    WorkInHomeWithReplayFolder();
  }

  static logic::HeadlessBattleOptions Options() {
    logic::HeadlessBattleOptions options;
    options.gameFolder = FIELDRUN_SAMPLE_DIR;
    options.params = TestParams();
    options.endTimeMs = kBattleEnd;
    options.maxTurns = 2000;
    return options;
  }

  // What a played-back or recorded battle leaves: the companies each side has at its end.
  struct Outcome {
    bool started = false;
    std::vector<std::u16string> companies;  // "<combatant>:<prototype>", in id order
  };
  static Outcome Run(logic::HeadlessBattleOptions options) {
    Outcome outcome;
    options.atEnd = [&] {
      const logic::CombatState* state = logic::GetCurrentCombatState();
      if (state == nullptr) return;
      for (const auto& [id, company] : state->m_companies)
        outcome.companies.push_back(std::u16string(1, static_cast<char16_t>(u'0' + company->m_combatantID)) + u":" +
                                    company->GetPrototype()->name);
    };
    outcome.started = RunHeadlessBattle(options).started;
    return outcome;
  }
  static Outcome Play(const std::u16string& name) {
    logic::HeadlessBattleOptions options = Options();
    options.params = {};
    options.replay = name;
    return Run(options);
  }
};

const std::vector<std::u16string> kBothCompanies = {u"0:RifleSquad", u"1:Grenadiers"};

TEST_F(ReplayPlayback, ARecordingLaidOutByHandPlaysBothOrdersAndIsWhatTheProgramRecords) {
  for (RecordForm form : {RecordForm::kBare, RecordForm::kNamed}) {
    for (bool wrappedVersion : {false, true}) {
      SCOPED_TRACE(form == RecordForm::kBare ? "bare records" : "named records, as recorded before");
      SCOPED_TRACE(wrappedVersion ? "version in a value class" : "version as the string item");
      test::WriteFileBytes("replay/golden.rep", GoldenReplay(wrappedVersion, form));
      const Outcome played = Play(u"golden");
      ASSERT_TRUE(played.started);
      EXPECT_EQ(played.companies, kBothCompanies);
    }
  }

  // The same battle recorded by the program, the two creations given as a player gives them.
  logic::HeadlessBattleOptions options = Options();
  options.record = true;
  for (const Placement& at : kPlacements) {
    const int32_t time = &at == &kPlacements[0] ? kFirstOrderSent : kSecondOrderSent;
    options.orders.push_back({time, [&at] {
                                auto shape = std::make_unique<logic::RectangularShape>();
                                shape->setPosition(at.x, at.y, at.heading);
                                auto create = std::make_unique<logic::cmd::control::CreateCompany>();
                                create->m_combatantID = at.combatant;
                                create->m_pShape = std::move(shape);
                                create->m_sPrototypeName = at.prototype;
                                return std::unique_ptr<logic::cmd::control::ControlBase>(std::move(create));
                              }});
  }
  const Outcome recorded = Run(options);
  ASSERT_TRUE(recorded.started);
  EXPECT_EQ(recorded.companies, kBothCompanies);
  EXPECT_EQ(test::ReadFileBytes("replay/last_replay.rep"), GoldenReplay());
}

TEST_F(ReplayPlayback, ADamagedRecordingSaysSoAndNeverPlaysAnotherBattleSilently) {
  const std::vector<uint8_t> golden = GoldenReplay();
  const std::vector<uint8_t> signature = {'\r', '\n', 'S', 'L', '.', '0', '2', '\r', '\n', 0};
  // The records' passes: the version's, then the parameters', the first and the second order's.
  std::vector<size_t> pass;
  for (size_t at = Find(golden, signature); at != std::string::npos; at = Find(golden, signature, at + 1)) {
    // A record body holds passes of its own: only the file's records open with a value class
    // whose first item is the channel.
    if (pass.empty() || (golden[at + 18] == TaggedBytes::kValueClass && golden[at + 22] == TaggedBytes::kInteger))
      pass.push_back(at);
  }
  ASSERT_EQ(pass.size(), 4u);
  const size_t second = pass[3];
  // Second record: the value class (at +18), channel (+22), time (+30), the block's binary tag
  // (+38) and length (+42), the block (+46).
  const size_t block = second + 46;
  ASSERT_EQ(golden[second + 38], TaggedBytes::kBinary);
  const size_t commandClass = block + 18;  // behind the block's header and the owner's id

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::u16string message;                 // on the log and the console
    std::vector<std::u16string> companies;  // the battle played, none when it does not start
  };
  auto changed = [&](size_t at, std::vector<uint8_t> with) {
    std::vector<uint8_t> copy = golden;
    std::copy(with.begin(), with.end(), copy.begin() + static_cast<std::ptrdiff_t>(at));
    return copy;
  };
  const std::vector<Case> cases = {
      {"cut inside the header", {golden.begin(), golden.begin() + 5}, u"is cut short or is not a replay of version",
       {}},
      {"cut inside a record", {golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(block + 30)},
       Text("record 3 of 'replay/damaged.rep' (game time " + std::to_string(kSecondOrderAt) +
            ", channel 200) is cut short or does not decode; the replay ends at game time " +
            std::to_string(kFirstOrderAt)),
       {u"0:RifleSquad"}},
      {"cut at a record boundary", {golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(second)},
       Text("replay ended at game time " + std::to_string(kFirstOrderAt)), {u"0:RifleSquad"}},
      {"a flipped class id", changed(commandClass, {static_cast<uint8_t>(golden[commandClass] ^ 0x40)}),
       Text("the order recorded at game time " + std::to_string(kSecondOrderAt) + " on channel 200 does not decode"),
       {u"0:RifleSquad"}},
      {"a channel of 5000", changed(second + 26, {0x88, 0x13, 0, 0}),
       Text("record 3 of 'replay/damaged.rep' (game time " + std::to_string(kSecondOrderAt) +
            ") names channel 5000, beyond 1023; it is skipped"),
       {u"0:RifleSquad"}},
      {"a length past the end", changed(second + 42, {0x00, 0x00, 0x01, 0x00}),
       Text("record 3 of 'replay/damaged.rep' (game time " + std::to_string(kSecondOrderAt) +
            ", channel 200) is cut short or does not decode"),
       {u"0:RifleSquad"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteFileBytes("replay/damaged.rep", c.bytes);
    test::LogCapture log(kv::kLogChannelFile);
    test::LogCapture console(kv::kLogChannelConsole, u"test://console");
    const Outcome played = Play(u"damaged");
    EXPECT_EQ(played.started, !c.companies.empty());
    EXPECT_EQ(played.companies, c.companies);
    for (const test::LogCapture* seen : {&log, &console}) {
      const std::u16string text = seen->Text();
      EXPECT_NE(text.find(c.message), std::u16string::npos) << kv::kvString(text).ToUtf8();
    }
    EXPECT_EQ(test::ReadFileBytes("replay/damaged.rep"), c.bytes) << "playback never rewrites the file";
  }

  test::LogCapture console(kv::kLogChannelConsole);
  EXPECT_FALSE(Play(u"nosuch").started);
  EXPECT_NE(console.Text().find(u"the replay file 'replay/nosuch.rep' was not found"), std::u16string::npos);
}

TEST_F(ReplayPlayback, AnIntactRecordingSaysWhereItEnds) {
  test::WriteFileBytes("replay/golden.rep", GoldenReplay());
  test::LogCapture console(kv::kLogChannelConsole);
  ASSERT_TRUE(Play(u"golden").started);
  const std::u16string text = console.Text();
  EXPECT_NE(text.find(Text("replay ended at game time " + std::to_string(kSecondOrderAt))), std::u16string::npos)
      << kv::kvString(text).ToUtf8();
  EXPECT_EQ(text.find(u"ERROR"), std::u16string::npos) << kv::kvString(text).ToUtf8();
}

}  // namespace
