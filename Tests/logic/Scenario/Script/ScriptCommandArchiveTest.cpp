// The mission script's control commands as they travel: every class by its name, its type name
// and a round trip to an equal command in both archive kinds; the exact bytes of three; clones;
// and the decodes that must fail or read 0 (the commands also come from peers, replays and saves).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "logic/Combat/BattleRules.h"
#include "logic/Scenario/Script/ClonableControlBase.h"
#include "logic/Scenario/Script/MissionCommands.h"
#include "logic/Scenario/Script/ObjectiveMarkerCommands.h"
#include "logic/Scenario/Script/ReinforcementCommands.h"
#include "logic/Scenario/Script/ZoneCommands.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Scenario/Script/ScriptCommandSupport.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/StringId.h"

namespace {

namespace control = logic::cmd::control;
namespace protocol = logic::cmd::protocol;
using script_test::Bytes;
using script_test::Decode;
using script_test::Encode;
using Commands = kv::PatternFactory<logic::cmd::CommandBase>;

// Drives 32 control commands through a table of filled samples, where a row pairs a class name
// with a function that builds one command. The tests look the class up in the command factory,
// encode the sample, decode it and encode it again, then compare the bytes, so the commands need
// no equality operator of their own. Other tests alter the bytes or the members first and expect a
// null result or zeros. The rows must stay in registration order, since one test compares that
// order with the factory's records.
struct Row {
  const char* name;
  // A function and not a stored command: Encode takes ownership of what it is given, so a test
  // needs a new, equal command for every use.
  std::function<std::unique_ptr<control::ControlBase>()> make;  // every member off its default
};

// The row of T: a new command, its base flag set (the base part travels too), filled.
template <class T, class Fill>
Row R(const char* name, Fill fill) {
  // fill is captured by value because the returned function outlives the lambda passed to R. The
  // command comes back as its base class, so the tests ask for its real class with typeid or
  // dynamic_cast.
  return {name, [fill] {
            auto command = std::make_unique<T>();
            // The flag also matters for EndMobTime, whose row sets no member: without it that
            // sample would encode like a default command and the round trip test would fail.
            command->SetProlonged(true);
            fill(*command);
            return std::unique_ptr<control::ControlBase>(std::move(command));
          }};
}

// In the order the classes are registered.
const std::vector<Row>& Rows() {
  // Built once, on the first call, and shared by the later ones. The searches below rely on that,
  // as an iterator found in one Rows() call is compared with the end() of another.
  static const std::vector<Row> rows = {
      R<control::AddBlastCmd>("AddBlastCmd",
                              [](control::AddBlastCmd& c) {
                                c.m_position = {12.5f, -3.25f};
                                c.m_weapon = u"Howitzer 105mm";
                              }),
      R<control::DestroyAllInZoneCmd>("DestroyAllInZoneCmd",
                                      [](control::DestroyAllInZoneCmd& c) {
                                        c.m_zone = script_test::Zone({{0, 0}, {10, 0}, {10, 10}});
                                      }),
      R<control::ChangeObjectiveCmd>("ChangeObjectiveCmd",
                                     [](control::ChangeObjectiveCmd& c) {
                                       c.m_objectiveID = 3;
                                       c.m_state = 1;
                                     }),
      R<control::ManualControlReinforcementCmd>("ManualControlReinforcementCmd",
                                                [](control::ManualControlReinforcementCmd& c) {
                                                  c.m_prototype = u"Tanks";
                                                  c.m_state = -1;
                                                  c.m_combatantID = 2;
                                                }),
      R<control::ShowAlertCmd>("ShowAlertCmd",
                               [](control::ShowAlertCmd& c) {
                                 c.m_text = u"ALERT_KEY";
                                 c.m_kind = 2;
                                 // -2 is the value of the script constant ALL_COMBATANT, so a
                                 // negative id has to survive the trip as well.
                                 c.m_combatantID = -2;
                                 c.m_showTime = 7.5f;
                               }),
      R<control::ShowControlPointCmd>("ShowControlPointCmd",
                                      [](control::ShowControlPointCmd& c) {
                                        c.m_pointID = 4;
                                        c.m_show = true;
                                      }),
      R<control::EnableReinforcementPointCmd>("EnableReinforcementPointCmd",
                                              [](control::EnableReinforcementPointCmd& c) {
                                                c.m_pointID = 5;
                                                c.m_combatantID = 1;
                                                c.m_enable = true;
                                              }),
      R<control::EndGame>("EndGame",
                          [](control::EndGame& c) {
                            c.m_value = 1.5f;
                            c.m_number = 9;
                            c.m_flag = true;
                          }),
      R<control::GiveMoney>("GiveMoney",
                            [](control::GiveMoney& c) {
                              c.m_amount = 250;
                              c.m_combatantID = -2;
                            }),
      R<control::GiveMedal>("GiveMedal", [](control::GiveMedal& c) { c.m_medal = u"medal_of_honour"; }),
      R<control::SetTimer>("SetTimer",
                           [](control::SetTimer& c) {
                             c.m_objectiveID = 2;
                             c.m_seconds = 3.5f;
                             c.m_function = u"OnTimer";
                           }),
      R<control::StopTimer>("StopTimer", [](control::StopTimer& c) { c.m_objectiveID = 6; }),
      R<control::PauseTimer>("PauseTimer",
                             [](control::PauseTimer& c) {
                               c.m_objectiveID = 7;
                               c.m_paused = true;
                             }),
      R<control::SetMoneyPerSecond>("SetMoneyPerSecond",
                                    [](control::SetMoneyPerSecond& c) {
                                      c.m_pointID = 8;
                                      c.m_income = 2.25f;
                                    }),
      R<control::SetMaxMoneyForCP>("SetMaxMoneyForCP",
                                   [](control::SetMaxMoneyForCP& c) {
                                     c.m_pointID = 9;
                                     c.m_cap = 1000.0f;
                                   }),
      R<control::HideAlertsCmd>("HideAlertsCmd", [](control::HideAlertsCmd& c) { c.m_combatantID = 3; }),
      R<control::SetRaceDirectionAndReloadTime>("SetRaceDirectionAndReloadTime",
                                                [](control::SetRaceDirectionAndReloadTime& c) {
                                                  c.m_aviation = true;
                                                  c.m_race = u"germans";
                                                  c.m_reloadTime = 2500;
                                                  c.m_direction = 90;
                                                }),
      R<control::SetReinforcementReloadTime>("SetReinforcementReloadTime",
                                             [](control::SetReinforcementReloadTime& c) {
                                               c.m_prototype = u"Stuka";
                                               c.m_reloadTime = 1999;
                                               c.m_combatantID = 1;
                                             }),
      R<control::SetCombatantDirectionAndReloadTime>("SetCombatantDirectionAndReloadTime",
                                                     [](control::SetCombatantDirectionAndReloadTime& c) {
                                                       c.m_aviation = true;
                                                       c.m_combatantID = 1;
                                                       c.m_reloadTime = 30000;
                                                       c.m_direction = 270;
                                                     }),
      R<control::SetReinforcementDirection>("SetReinforcementDirection",
                                            [](control::SetReinforcementDirection& c) {
                                              c.m_prototype = u"Stuka";
                                              c.m_direction = 45;
                                              c.m_combatantID = 2;
                                            }),
      R<control::RemoveFreeReinforcementCmd>("RemoveFreeReinforcementCmd",
                                             [](control::RemoveFreeReinforcementCmd& c) {
                                               c.m_prototype = u"Tanks";
                                               c.m_combatantID = 1;
                                             }),
      R<control::AddFreeReinforcementCmd>("AddFreeReinforcementCmd",
                                          [](control::AddFreeReinforcementCmd& c) {
                                            c.m_prototype = u"Tanks";
                                            c.m_count = 3;
                                            c.m_combatantID = 1;
                                          }),
      R<control::EndMobTime>("EndMobTime", [](control::EndMobTime& c) { (void)c; }),
      R<control::ObjectiveAttachControlPoint>("ObjectiveAttachControlPoint",
                                              [](control::ObjectiveAttachControlPoint& c) {
                                                c.m_objectiveID = 1;
                                                c.m_pointID = 2;
                                              }),
      R<control::ObjectiveAttachTaggedObject>("ObjectiveAttachTaggedObject",
                                              [](control::ObjectiveAttachTaggedObject& c) {
                                                c.m_objectiveID = 1;
                                                // The height comes first in the pair and the tags
                                                // second, and they are written in that order too.
                                                c.m_tags = {4.5f, {u"bridge", u"tower"}};
                                                c.m_markerIndex = 7;
                                              }),
      R<control::ObjectiveAttachGroup>("ObjectiveAttachGroup",
                                       [](control::ObjectiveAttachGroup& c) {
                                         c.m_objectiveID = 1;
                                         // Holds a repeat and is not sorted: a decoder that sorted
                                         // the ids or dropped duplicates would change the bytes.
                                         c.m_companyIDs = {3, 1, 3};
                                         c.m_markerIndex = 8;
                                       }),
      R<control::ObjectiveAttachMapPoint>("ObjectiveAttachMapPoint",
                                          [](control::ObjectiveAttachMapPoint& c) {
                                            c.m_objectiveID = 1;
                                            c.m_place = {2.0f, {30.0f, 40.0f}};
                                            c.m_markerIndex = 9;
                                          }),
      R<control::ObjectiveRemoveMarker>("ObjectiveRemoveMarker",
                                        [](control::ObjectiveRemoveMarker& c) { c.m_markerIndex = 9; }),
      R<control::ObjectiveDetachControlPoint>("ObjectiveDetachControlPoint",
                                              [](control::ObjectiveDetachControlPoint& c) {
                                                c.m_objectiveID = 1;
                                                c.m_pointID = 2;
                                              }),
      R<control::SetMissionRating>("SetMissionRating", [](control::SetMissionRating& c) { c.m_rating = 2; }),
      R<control::SetPlayableZone>("SetPlayableZone",
                                  [](control::SetPlayableZone& c) {
                                    c.m_width = 1.5f;
                                    c.m_length = 10.0f;
                                    c.m_texture = u"Data/GUI/border.dds";
                                    c.m_minimap = u"zone1";
                                    c.m_points = {{0, 0}, {50, 0}, {50, 50}};
                                    c.m_combatantID = 1;
                                  }),
      R<control::CreateReinforcementPointCmd>("CreateReinforcementPointCmd",
                                              [](control::CreateReinforcementPointCmd& c) {
                                                c.m_combatantID = 1;
                                                c.m_pointID = 4;
                                                c.m_position = {60.0f, 70.0f};
                                              }),
  };
  return rows;
}

// The word "class" in front belongs to the name: the factory is asked for the whole text, and
// GetTypeName is compared with it character for character. For SetTimer the result is "class
// logic::cmd::control::SetTimer".
std::string TypeNameOf(const char* name) { return std::string("class logic::cmd::control::") + name; }

TEST(ScriptCommandArchive, All32ClassesAreRegisteredInOrderUnderTheirNamesAndTypeNames) {
  // The loops in these tests run over Rows(), so they cannot notice a row that went missing; this
  // count does. A new row needs a new number here.
  ASSERT_EQ(Rows().size(), 32u);
  const Commands& commands = Commands::getInstance();
  std::vector<size_t> positions;
  // Other records between these do no harm, as only relative places are compared: positions such
  // as 4, 7 and 9 are still sorted.
  const auto records = commands.Records();
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    const auto* byName = commands.GetFactoryInfo(row.name);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->GetName(), row.name);
    EXPECT_EQ(byName->GetVersion(), 1);
    // Compares pointers, not contents: the short name and the type name must lead to one and the
    // same record.
    EXPECT_EQ(commands.GetFactoryInfo(TypeNameOf(row.name)), byName);
    EXPECT_STREQ(byName->GetTypeName(), TypeNameOf(row.name).c_str());
    std::unique_ptr<logic::cmd::CommandBase> made(byName->Create());
    ASSERT_NE(made, nullptr);
    // typeid on a dereferenced polymorphic pointer gives the class of the object itself, so a
    // record that creates a wrong class under the right name is caught. The temporary from make()
    // lives until the end of the statement.
    EXPECT_EQ(std::type_index(typeid(*made)), std::type_index(typeid(*row.make())));
    // The place of this record in the factory's list, collected in row order; if the collected
    // places are sorted, both orders agree.
    positions.push_back(static_cast<size_t>(std::find(records.begin(), records.end(), byName) - records.begin()));
  }
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
}

// Mission scripts run on the host: the server relays these commands from the host only, whatever
// combatants the sender commands.
TEST(ScriptCommandArchive, EveryClassIsAdmittedFromTheHostOnly) {
  control::ControlSender guest;
  guest.clientID = 1;
  // These cover every combatant id that the rows set, so a refusal cannot come from a combatant
  // the guest does not command.
  guest.combatants = {-2, -1, 0, 1, 2, 3};
  // Copied from the guest, so the two senders differ just in client id and host flag, and a
  // different answer must come from those.
  control::ControlSender host = guest;
  host.clientID = 0;
  host.host = true;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(row.make()->IsAdmittedFrom(host));
    EXPECT_FALSE(row.make()->IsAdmittedFrom(guest));
  }
}

TEST(ScriptCommandArchive, TheClonableBaseCannotBeCreatedByName) {
  const Commands& commands = Commands::getInstance();
  for (const std::string& name : {std::string("ClonableControlBase"), TypeNameOf("ClonableControlBase")}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(commands.HasId(StringId::Of(name)));
    test::LogCapture log;
    std::unique_ptr<logic::cmd::CommandBase> made(commands.CreateById(StringId::Of(name)));
    // dynamic_cast of a null pointer gives null, so the check holds both when nothing is created
    // and when some other class comes back. The unique_ptr frees whatever was made.
    EXPECT_EQ(dynamic_cast<control::ClonableControlBase*>(made.get()), nullptr);
  }
}

TEST(ScriptCommandArchive, EveryClassRoundTripsToAnEqualCommandInBothArchiveKinds) {
  // The same rows run through both kinds, and the bytes of one kind are compared only with bytes
  // of that kind.
  for (int32_t kind : {protocol::kControlSimpleArchive, protocol::kControlBinaryArchive}) {
    for (const Row& row : Rows()) {
      SCOPED_TRACE(testing::Message() << row.name << " kind " << kind);
      const Bytes first = Encode(row.make(), kind);
      ASSERT_FALSE(first.empty());
      std::unique_ptr<control::ControlBase> decoded = Decode(first, kind);
      ASSERT_NE(decoded, nullptr);
      EXPECT_EQ(std::type_index(typeid(*decoded)), std::type_index(typeid(*row.make())));
      // The flag lives in the base part. It is tested by itself because a difference in the bytes
      // alone would not tell which part was lost.
      EXPECT_TRUE(decoded->IsProlonged());
      // Every member was off its default: a lost or reordered one changes the bytes.
      EXPECT_EQ(Encode(std::move(decoded), kind), first);
      // Create returns the wider CommandBase; the static_cast is valid because the class of every
      // row derives from ControlBase, which the conversion in R already requires.
      std::unique_ptr<control::ControlBase> fresh(
          static_cast<control::ControlBase*>(Commands::getInstance().GetFactoryInfo(row.name)->Create()));
      // Guards the table itself: if filling a row changed nothing, the comparison above would also
      // pass for a decoder that read none of the members.
      EXPECT_NE(Encode(std::move(fresh), kind), first) << "a default command differs";
    }
  }
}

Bytes Hex(const char* text) {
  Bytes bytes;
  // Takes two digits per step, so "0b01" becomes the bytes 0x0b and 0x01. The test on p[1] ends
  // the loop before a lone last digit, and so p never steps past the terminator.
  for (const char* p = text; p[0] != 0 && p[1] != 0; p += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
  return bytes;
}

// The exact bytes a client sends: class id, the "BaseClass" node, then the members without names.
TEST(ScriptCommandArchive, SetTimerTaggedObjectAndZoneKeepTheirExactBytes) {
  // A round trip cannot notice a layout that changed in the writer and the reader alike; fixed
  // bytes can. Any difference here is a change in what peers, replays and saves exchange with the
  // program.
  const struct {
    const char* name;
    Bytes bytes;
  } golden[] = {
      // The owned-object header, the class id, the base flag, objective 2, 3.5f, "OnTimer".
      {"SetTimer", Hex("0b01010001000000da01859a010200000000006040070000004f006e00540069006d0065007200")},
      // Objective 1, height 4.5f, the tags "bridge" and "tower", marker 7.
      {"ObjectiveAttachTaggedObject",
       Hex("0b0101000100000083e2b53a01010000000000904002000000060000006200720069006400670065000500000074006f"
           "0077006500720007000000")},
      // The zone as an owned "Polygon": its figure part, then its points and edge lines.
      {"DestroyAllInZoneCmd",
       Hex("0b01010001000000e797fc39010b020100020000008e1819080000000000000000000000204100000000000020410000"
           "000006000000010000000700000000000000000000000000204100000000000020410000000000002041000020410000"
           "204100002041000000000000000000000000000000000700000000000000000000000000204100000000000020410000"
           "000000002041000020410000204100002041000000000000000000000000000000000600000000000000000080bf0000"
           "008000000000000080bf000000800000803f00000080000020c100000000000080bf00002041f30435bff304353f0000"
           "008000000000000080bf00000080060000000000803f00000000000000800000803f00000000000020c1000000000000"
           "803f000000800000803f00000000000020c1f30435bff30435bf304662410000803f0000000000000080060000000000"
           "803f00000000000020c10000803f00000000000020c1000000000000803f000020c10000803f00000000000020c1f304"
           "35bff30435bf000000000000803f0000000000000080")},
  };
  for (const auto& g : golden) {
    SCOPED_TRACE(g.name);
    const auto row =
        std::find_if(Rows().begin(), Rows().end(), [&](const Row& r) { return std::string(r.name) == g.name; });
    // Has to stop the test, since the next line dereferences the iterator, and a name that matches
    // no row would give end().
    ASSERT_NE(row, Rows().end());
    // No archive kind is passed, so this covers the default kind of Encode and Decode.
    EXPECT_EQ(Encode(row->make()), g.bytes);
    std::unique_ptr<control::ControlBase> decoded = Decode(g.bytes);
    ASSERT_NE(decoded, nullptr);
    // Here the reader starts from the fixed bytes and not from fresh output of the writer, so a
    // fault in either direction shows separately.
    EXPECT_EQ(Encode(std::move(decoded)), g.bytes);
  }
}

TEST(ScriptCommandArchive, AClonesMembersEqualItsSourcesAndItsBaseFlagIsFalse) {
  for (const char* name : {"ObjectiveAttachControlPoint", "ObjectiveDetachControlPoint", "ObjectiveAttachMapPoint",
                           "ObjectiveAttachGroup", "ObjectiveAttachTaggedObject"}) {
    SCOPED_TRACE(name);
    const auto row =
        std::find_if(Rows().begin(), Rows().end(), [&](const Row& r) { return std::string(r.name) == name; });
    std::unique_ptr<control::ControlBase> source = row->make();
    // Clone is reached through ClonableControlBase, while make() returns ControlBase, so the cast
    // is needed, and its success is part of the check. The raw pointer does not own the command;
    // source does.
    auto* clonable = dynamic_cast<control::ClonableControlBase*>(source.get());
    ASSERT_NE(clonable, nullptr);
    // The source's flag must be true, or the false flag of the clone would prove nothing.
    ASSERT_TRUE(clonable->IsProlonged());
    std::unique_ptr<control::ControlBase> clone = clonable->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(clone->IsProlonged());
    clone->SetProlonged(true);  // the only difference
    // Encoding consumes both commands. clonable points into the one that source held, so it must
    // not be used after this line.
    EXPECT_EQ(Encode(std::move(clone)), Encode(std::move(source)));
  }
}

// Replaces every occurrence of the 4 bytes of one class id by another's.
void ReplaceId(Bytes& bytes, uint32_t from, uint32_t to) {
  // The bound is written as i + 4 <= size and not as i <= size - 4, because the size is unsigned
  // and the subtraction would wrap for fewer than 4 bytes. The step is a single byte, since an id
  // can stand at any offset.
  for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
    uint32_t value = 0;
    // Ids are stored low byte first: 0x01020304 lies in the bytes as 04 03 02 01, and the shifts
    // by 0, 8, 16 and 24 bits put it together again.
    for (int k = 0; k < 4; ++k) value |= static_cast<uint32_t>(bytes[i + k]) << (8 * k);
    if (value != from) continue;
    for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(to >> (8 * k));
  }
}

TEST(ScriptCommandArchive, AZoneOfAnotherFigureClassFailsTheDecode) {
  for (const char* figure : {"Circle", "Figure", "InnerCircle"}) {
    SCOPED_TRACE(figure);
    auto command = std::make_unique<control::DestroyAllInZoneCmd>();
    command->m_zone = script_test::Zone({{0, 0}, {10, 0}, {10, 10}});
    Bytes bytes = Encode(std::move(command));
    // Changes nothing but the class id: the data behind it is still that of a polygon, and as both
    // ids take 4 bytes, nothing moves. The decoder has to refuse the class itself and give no
    // command at all.
    ReplaceId(bytes, StringId::Of("Polygon"), StringId::Of(figure));
    // The capture starts after the encoding, so the lines checked below come from the decode.
    test::LogCapture log;
    EXPECT_EQ(Decode(bytes), nullptr);
    EXPECT_FALSE(log.Lines().empty());
  }
}

TEST(ScriptCommandArchive, ListsLongerThanTheCapFailTheDecodeAndTheCapItselfPasses) {
  const size_t cap = logic::BattleRules::m_nMaxScriptListItems;
  const struct {
    const char* what;
    // Takes the list length, so one row can build both the longest list that passes and one that
    // is refused.
    std::function<std::unique_ptr<control::ControlBase>(size_t)> make;
  } rows[] = {
      {"company ids",
       [](size_t n) {
         auto c = std::make_unique<control::ObjectiveAttachGroup>();
         c->m_companyIDs.assign(n, 1);
         return std::unique_ptr<control::ControlBase>(std::move(c));
       }},
      {"tags",
       [](size_t n) {
         auto c = std::make_unique<control::ObjectiveAttachTaggedObject>();
         c->m_tags.second.assign(n, u"t");
         return std::unique_ptr<control::ControlBase>(std::move(c));
       }},
      {"playable zone points",
       [](size_t n) {
         auto c = std::make_unique<control::SetPlayableZone>();
         c->m_points.assign(n, {1.0f, 2.0f});
         return std::unique_ptr<control::ControlBase>(std::move(c));
       }},
      {"destroyed zone points",
       [](size_t n) {
         auto c = std::make_unique<control::DestroyAllInZoneCmd>();
         std::vector<script_test::Point> corners;
         // Each corner counts as two items against the cap, hence n / 2 corners for a length of n.
         // The y values run 0, 1, 4, 2, 2, 4, 1, 0 and so on, so the corners do not all fall on
         // one line.
         for (size_t i = 0; i < n / 2; ++i) corners.push_back({static_cast<float>(i), static_cast<float>(i * i % 7)});
         c->m_zone = script_test::Zone(corners);
         return std::unique_ptr<control::ControlBase>(std::move(c));
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_NE(Decode(Encode(row.make(cap))), nullptr);
    test::LogCapture log;
    // Two above the cap and not one, because the zone row halves the length: for a cap of 10, a
    // length of 11 would still give 5 corners, while 12 gives 6.
    EXPECT_EQ(Decode(Encode(row.make(cap + 2))), nullptr);
    EXPECT_FALSE(log.Lines().empty());
  }
}

TEST(ScriptCommandArchive, FloatsThatAreNotFiniteReadZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  auto timer = std::make_unique<control::SetTimer>();
  timer->m_seconds = nan;
  auto income = std::make_unique<control::SetMoneyPerSecond>();
  income->m_income = inf;
  auto cap = std::make_unique<control::SetMaxMoneyForCP>();
  cap->m_cap = -inf;
  auto alert = std::make_unique<control::ShowAlertCmd>();
  alert->m_showTime = nan;
  auto blast = std::make_unique<control::AddBlastCmd>();
  // This point and the one below carry NaN and infinity in swapped places, so both values are
  // tried in both coordinates.
  blast->m_position = {nan, inf};
  auto point = std::make_unique<control::CreateReinforcementPointCmd>();
  point->m_position = {inf, nan};
  auto marker = std::make_unique<control::ObjectiveAttachMapPoint>();
  marker->m_place = {nan, {inf, nan}};
  auto tagged = std::make_unique<control::ObjectiveAttachTaggedObject>();
  tagged->m_tags.first = inf;
  auto zone = std::make_unique<control::SetPlayableZone>();
  zone->m_width = nan;
  zone->m_length = inf;
  zone->m_points = {{nan, 1.0f}};

  // Takes the pointer by value and reads the command's class from its element_type, so each call
  // returns the class it was given. After the check, release gives up the base pointer and a new
  // unique_ptr takes over the same object.
  auto back = [](auto command) {
    using T = typename decltype(command)::element_type;
    std::unique_ptr<control::ControlBase> decoded = Decode(Encode(std::move(command)));
    EXPECT_NE(dynamic_cast<T*>(decoded.get()), nullptr);
    return std::unique_ptr<T>(dynamic_cast<T*>(decoded.release()));
  };
  // NaN compares equal to nothing, itself included, so the comparison with 0.0f also catches a NaN
  // that came through the decode.
  EXPECT_EQ(back(std::move(timer))->m_seconds, 0.0f);
  EXPECT_EQ(back(std::move(income))->m_income, 0.0f);
  EXPECT_EQ(back(std::move(cap))->m_cap, 0.0f);
  EXPECT_EQ(back(std::move(alert))->m_showTime, 0.0f);
  EXPECT_EQ(back(std::move(blast))->m_position, (common::PointT<float>{0.0f, 0.0f}));
  EXPECT_EQ(back(std::move(point))->m_position, (common::PointT<float>{0.0f, 0.0f}));
  // Copied out, because the command returned by back is destroyed at the end of this statement.
  // The zone below is kept as a whole instead, as three of its members are read.
  const auto place = back(std::move(marker))->m_place;
  EXPECT_EQ(place.first, 0.0f);
  EXPECT_EQ(place.second, (common::PointT<float>{0.0f, 0.0f}));
  EXPECT_EQ(back(std::move(tagged))->m_tags.first, 0.0f);
  const auto shown = back(std::move(zone));
  EXPECT_EQ(shown->m_width, 0.0f);
  EXPECT_EQ(shown->m_length, 0.0f);
  // Each coordinate is judged alone: {NaN, 1} becomes {0, 1}, so the point stays in the list and
  // keeps its finite part.
  EXPECT_EQ(shown->m_points.front(), (common::PointT<float>{0.0f, 1.0f}));
}

}  // namespace
