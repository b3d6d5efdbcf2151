// The control commands' registration table, as one table: every registered name creates its
// class in its factory, by name and by the name's string id; a class registered under two names
// archives the identity of the first; every command that can be made afresh makes its own class.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "logic/Combat/CombatState.h"
#include "logic/Core/CommandContainer.h"
#include "logic/Core/Evaluation.h"
#include "logic/Orders/BattleCommands.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/DamageTaggedBuilding.h"
#include "logic/Orders/DeferredCommands.h"
#include "logic/Orders/LoadDisposition.h"
#include "logic/Orders/SupportCommands.h"
#include "logic/Orders/WinLoseCmd.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/StringId.h"

namespace {

namespace control = logic::cmd::control;

// Tells which base class's factory a row belongs to. The factories are separate template
// instances, so a name registered with one has to be looked up through that one.
enum class Factory { kCommand, kEvaluation };

struct Row {
  const char* name;
  // A reference is enough here, because type_info objects live until the program ends.
  const std::type_info& type;
  // Rows that leave this out are looked up among the commands, so an evaluation wrapper has to
  // name kEvaluation.
  Factory factory = Factory::kCommand;
};

// Each registered name of the control commands and their evaluation wrappers, with its class.
const Row kRows[] = {
    {"ConsoleCommand", typeid(control::ConsoleCommand)},
    {"FortificationLeave", typeid(control::FortificationLeave)},
    {"ControlCmdContainer", typeid(logic::cmd::CommandContainer<logic::CombatState>)},
    {"DestroyCompanies", typeid(control::DestroyCompanies)},
    {"MoveCompaniesToPoint", typeid(control::MoveCompaniesToPoint)},
    {"RotateCompanies", typeid(control::RotateCompanies)},
    {"CancelAllOrders", typeid(control::CancelAllOrders)},
    {"ChangeLayout", typeid(control::ChangeLayout)},
    {"ChangeCombatant", typeid(control::ChangeCombatant)},
    {"AttackEnemy", typeid(control::AttackEnemy)},
    {"AttackGround", typeid(control::AttackGround)},
    {"TransportLoading", typeid(control::TransportLoading)},
    {"TransportUnloading", typeid(control::TransportUnloading)},
    {"FortificationOccupy", typeid(control::FortificationOccupy)},
    {"ModifyPosition", typeid(control::ModifyPosition)},
    {"TakeControl", typeid(control::TakeControl)},
    {"ChangeAntiaircraftMode", typeid(control::ChangeAntiaircraftMode)},
    {"GameControlCmd_LoadDisposition", typeid(control::GameControlCmd_LoadDisposition)},
    {"WinLoseCmd", typeid(control::WinLoseCmd)},
    {"ChatMessage", typeid(control::ChatMessage)},
    {"Idle", typeid(control::Idle)},
    {"Immortality", typeid(control::Immortality)},
    {"CreateCompaniesFromFL", typeid(control::CreateCompaniesFromFL)},
    {"DelayedCreateCompaniesFromFL", typeid(control::DelayedCreateCompaniesFromFL)},
    {"cmd::control::DelayedCreateCompaniesFromFL", typeid(control::DelayedCreateCompaniesFromFL)},
    {"CreateCompany", typeid(control::CreateCompany)},
    {"BuyCompany", typeid(control::BuyCompany)},
    {"ArtillerySupport", typeid(control::ArtillerySupport)},
    {"BuyArtillerySupport", typeid(control::BuyArtillerySupport)},
    {"Airstrike", typeid(control::Airstrike)},
    {"BuyAirstrike", typeid(control::BuyAirstrike)},
    {"Parashute", typeid(control::Parashute)},
    {"BuyParashute", typeid(control::BuyParashute)},
    {"ApplyModifier", typeid(control::ApplyModifier)},
    {"Upgrade", typeid(control::Upgrade)},
    {"Modifier", typeid(control::Modifier)},
    {"ChangeCPCombatant", typeid(control::ChangeCPCombatant)},
    {"BuyCompanyEvalWrapper", typeid(logic::BuyCompanyEvalWrapper), Factory::kEvaluation},
    {"CreateCompaniesFromFLEvalWrapper", typeid(logic::CreateCompaniesFromFLEvalWrapper), Factory::kEvaluation},
    {"cmd::control::DamageTaggedBuilding", typeid(control::DamageTaggedBuilding)},
    {"DamageTaggedBuildingEvalWrapper", typeid(logic::DamageTaggedBuildingEvalWrapper), Factory::kEvaluation},
    {"cmd::control::DelayedDamageTaggedBuilding", typeid(control::DelayedDamageTaggedBuilding)},
};

// The registration's record and a new object of it, through the row's factory.
template <class Base>
void ExpectCreates(const Row& row) {
  const auto& factory = kv::PatternFactory<Base>::getInstance();
  const auto* record = factory.GetFactoryInfo(row.name);
  // A fatal assertion leaves only this function, so the loop in the calling test goes on with the
  // next row. It also requires the function to return void.
  ASSERT_NE(record, nullptr);
  // Create hands back a raw pointer, and the unique_ptr takes ownership so that the object is
  // destroyed on every way out.
  std::unique_ptr<Base> made(record->Create());
  ASSERT_NE(made, nullptr);
  // typeid of the dereferenced pointer gives the object's real class, not Base. A name bound to a
  // related class would therefore fail here.
  EXPECT_EQ(std::type_index(typeid(*made)), std::type_index(row.type));
  // The second route, by the hash of the same name, must lead to the same class as the lookup by
  // text.
  std::unique_ptr<Base> byId(factory.CreateById(StringId::Of(row.name)));
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(std::type_index(typeid(*byId)), std::type_index(row.type));
  // A fresh command of every class that can be made afresh is of its own class.
  if (const auto* command = dynamic_cast<const control::ControlBase*>(made.get())) {
    // For ChatMessage and ChangeCPCombatant CreateNew must return null. A new command class that
    // cannot be made afresh has to be added to this condition.
    const bool fresh = row.type != typeid(control::ChatMessage) && row.type != typeid(control::ChangeCPCombatant);
    std::unique_ptr<control::ControlBase> renewed = command->CreateNew();
    // Compared in both directions: a null from a renewable class fails, and so does an object from
    // one of the two exceptions. It is fatal because renewed is dereferenced next.
    ASSERT_EQ(renewed != nullptr, fresh);
    if (fresh) {
      EXPECT_EQ(std::type_index(typeid(*renewed)), std::type_index(row.type));
    }
  }
}

// The sets drop repeats, so the two sizes differ by the one class listed twice,
// DelayedCreateCompaniesFromFL: 42 rows give 42 names but 41 classes.
TEST(CommandRegistry, All41ClassesAnd42NamesCreateTheirClass) {
  std::set<std::string> names;
  std::set<std::type_index> classes;
  for (const Row& row : kRows) {
    // Adds the row's name to any failure reported inside ExpectCreates, which otherwise would not
    // show which of the rows failed.
    SCOPED_TRACE(row.name);
    names.insert(row.name);
    classes.insert(std::type_index(row.type));
    // The template argument has to be known at compile time, so the row's runtime value is turned
    // into one of two calls here.
    if (row.factory == Factory::kCommand)
      ExpectCreates<logic::cmd::CommandBase>(row);
    else
      ExpectCreates<logic::Evaluation>(row);
  }
  // Both counts are taken from the table itself, so a new command needs its row and a matching
  // change of these numbers. A row copied without changing its name would leave the name count
  // short.
  EXPECT_EQ(names.size(), 42u);
  EXPECT_EQ(classes.size(), 41u);
}

TEST(CommandRegistry, TheFirstOfTwoNamesIsTheArchivedIdentityAndPrefixedNamesStandAlone) {
  const auto& commands = kv::PatternFactory<logic::cmd::CommandBase>::getInstance();
  control::DelayedCreateCompaniesFromFL delayed;
  // Looks the record up from the object instead of a name. With two names for one class the answer
  // is ambiguous, and the one registered first must win.
  const auto* identity = commands.GetFactoryInfoOf(&delayed);
  ASSERT_NE(identity, nullptr);
  // GetId returns a pointer, so it is dereferenced to compare the ids themselves.
  EXPECT_EQ(*identity->GetId(), StringId::Of("DelayedCreateCompaniesFromFL"));
  // Registered only under their prefixed names.
  EXPECT_EQ(commands.GetFactoryInfoById(StringId::Of("DamageTaggedBuilding")), nullptr);
  // The id is made from the whole text, prefix included, so the short form is a different key and
  // finds nothing.
  EXPECT_EQ(commands.GetFactoryInfoById(StringId::Of("DelayedDamageTaggedBuilding")), nullptr);
  // The bought supports archive as themselves, not as the support they derive from.
  control::BuyAirstrike bought;
  // The lookup must go by the object's own class. If it settled for the base class, a bought
  // airstrike would be archived as a plain one and read back as the wrong class.
  ASSERT_NE(commands.GetFactoryInfoOf(&bought), nullptr);
  EXPECT_EQ(*commands.GetFactoryInfoOf(&bought)->GetId(), StringId::Of("BuyAirstrike"));
}

}  // namespace
