// The saved script globals: what a save brings back into a freshly started state (math.random's
// generator with them), what it leaves out, that a form of another version is refused, and that
// crafted saves (functions, deep nesting, a wrong first code) fail or skip cleanly
// without compiling anything.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "logic/AI/CommonAIData.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Scenario/Script/LuaState.h"
#include "logic/Scenario/Script/ScriptApi.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Script/ScriptRandom.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

// The state as the archive member a game client saves.
struct StateRoot {
  static constexpr const char* kTypeName = "struct test::StateRoot";
  LuaState* state;
  void Serialize(kv::Archive& ar) { ar.Member("m_luaState", *state); }
};

// A function's dump node as the saver writes it: its size, then its bytes.
struct Dump {
  static constexpr const char* kTypeName = "struct LuaDumpData";
  std::vector<uint8_t>* bytes;
  void Serialize(kv::Archive& ar) {
    uint32_t used = static_cast<uint32_t>(bytes->size());
    ar.Unnamed(used);
    kv::Detail::SerializeBytes(ar, *bytes);
  }
};

// A hand-made saved state: the values in order, as the member's content. (A plain record rather
// than a variant: the optimiser warns about the variant's vector alternative.)
struct Item {
  enum class Kind { Int, Float, Text, Dump, Wide } kind;
  int32_t number = 0;
  uint64_t wide = 0;
  float real = 0.0f;
  std::string text;
  std::vector<uint8_t> bytes;
  Item(int32_t value) : kind(Kind::Int), number(value) {}
  Item(float value) : kind(Kind::Float), real(value) {}
  Item(std::string value) : kind(Kind::Text), text(std::move(value)) {}
  Item(std::vector<uint8_t> value) : kind(Kind::Dump), bytes(std::move(value)) {}
  Item(uint64_t value) : kind(Kind::Wide), wide(value) {}
};
// The generator's state a fresh state saves after its globals block, and its complement.
constexpr uint64_t kFreshGenerator = static_cast<uint64_t>(kv::ScriptRandom::kDefaultSeed);
constexpr uint64_t kFreshCheck = ~kFreshGenerator;
struct Crafted {
  static constexpr const char* kTypeName = LuaState::kTypeName;
  static constexpr int32_t kArchiveVersion = LuaState::kArchiveVersion;
  std::vector<Item> items;
  void Serialize(kv::Archive& ar) {
    for (Item& item : items) {
      switch (item.kind) {
        case Item::Kind::Int:
          ar.Unnamed(item.number);
          break;
        case Item::Kind::Float:
          ar.Unnamed(item.real);
          break;
        case Item::Kind::Text:
          ar.Unnamed(item.text);
          break;
        case Item::Kind::Dump: {
          Dump dump{&item.bytes};
          ar.Unnamed(dump);
          break;
        }
        case Item::Kind::Wide:
          ar.Unnamed(item.wide);
          break;
      }
    }
  }
};
// The same content under another version of the saved form.
template <int32_t Version>
struct CraftedVersion : Crafted {
  static constexpr int32_t kArchiveVersion = Version;
};
template <class Content>
struct RootOf {
  static constexpr const char* kTypeName = "struct test::StateRoot";
  Content* content;
  void Serialize(kv::Archive& ar) { ar.Member("m_luaState", *content); }
};
using CraftedRoot = RootOf<Crafted>;

class LuaStateArchiveTest : public ::testing::Test {
 protected:
  // A started state: the sandbox, the script API and the chunk.
  static void Start(LuaState& state, const std::string& chunk) {
    state.OpenLibs();
    logic::OpenScriptApiPackageA(state.GetState());
    logic::OpenScriptApiPackageB(state.GetState());
    ASSERT_TRUE(state.ExecuteString(chunk, false)) << chunk;
  }
  template <class Root>
  static std::vector<uint8_t> Save(Root root) {
    kv::kvMemStream stream;
    ArchiveHolder holder;
    EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, root));
    return stream.ToBytes();
  }
  static std::vector<uint8_t> Save(LuaState& state) { return Save(StateRoot{&state}); }
  static bool Load(LuaState& state, std::vector<uint8_t> bytes) {
    kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    ArchiveHolder holder;
    StateRoot root{&state};
    return kv::LoadRoot(*holder.CreateBinary(), stream, root);
  }
  // The saved globals of one state loaded into another started with chunk.
  bool RoundTrip(const std::string& saved, const std::string& fresh = "") {
    LuaState first;
    Start(first, saved);
    const std::vector<uint8_t> bytes = Save(first);
    Start(loaded, fresh);
    return Load(loaded, bytes);
  }
  // The expression's value in the loaded state, as text.
  std::string In(const std::string& expression) {
    EXPECT_TRUE(loaded.ExecuteString("__v = tostring(" + expression + ")", true));
    lua_getglobal(loaded.GetState(), "__v");
    std::string text = lua_tostring(loaded.GetState(), -1);
    lua_pop(loaded.GetState(), 1);
    return text;
  }

  logic::CommonAIData data;
  logic::ScriptHelper helper{1, u"ai", &data};
  LuaState loaded;
};

TEST_F(LuaStateArchiveTest, ValuesAndNestedTablesComeBackWithTheirMetatables) {
  ASSERT_TRUE(RoundTrip("n = 1.5; b = true; s = 'text'; t = {1, 2, inner = {deep = {x = 'y'}}}\n"
                        "m = setmetatable({}, {__index = {k = 3}})"));
  EXPECT_EQ(In("n"), "1.5");
  EXPECT_EQ(In("b"), "true");
  EXPECT_EQ(In("s"), "text");
  EXPECT_EQ(In("t[2] + #t"), "4");
  EXPECT_EQ(In("t.inner.deep.x"), "y");
  EXPECT_EQ(In("m.k"), "3");
}

TEST_F(LuaStateArchiveTest, ANumericKeyIsSavedTruncated) {
  ASSERT_TRUE(RoundTrip("t = {[2.5] = 'half'}"));
  EXPECT_EQ(In("t[2]"), "half");
  EXPECT_EQ(In("t[2.5]"), "nil");
}

TEST_F(LuaStateArchiveTest, ASharedTableComesBackAsTwoTables) {
  ASSERT_TRUE(RoundTrip("a = {x = 1}; b = a"));
  EXPECT_EQ(In("a.x + b.x"), "2");
  EXPECT_EQ(In("a == b"), "false");
}

TEST_F(LuaStateArchiveTest, SavedFunctionsAreNeverCompiledAndTheirKeysKeepTheFreshOnes) {
  ASSERT_TRUE(RoundTrip("f = function() return 1 end; g = function() return 1 end; keep = 7",
                        "f = function() return 2 end"));
  EXPECT_EQ(In("f()"), "2");
  EXPECT_EQ(In("g"), "nil");
  EXPECT_EQ(In("keep"), "7");
}

TEST_F(LuaStateArchiveTest, ACraftedFunctionEntryIsReadPastAndTheRestLoads) {
  // A dump that would be native code's way in: read, skipped, never handed to the compiler.
  const std::vector<uint8_t> bytecode = {0x1b, 'L', 'u', 'a', 0x51, 0, 1, 4, 8, 4, 8, 0, 0xde, 0xad};
  Crafted crafted{
      {10, 6, std::string("f"), bytecode, 2, std::string("after"), 5.0f, 11, kFreshGenerator, kFreshCheck}};
  Start(loaded, "");
  ASSERT_TRUE(Load(loaded, Save(CraftedRoot{&crafted})));
  EXPECT_EQ(In("f"), "nil");
  EXPECT_EQ(In("after"), "5");
}

TEST_F(LuaStateArchiveTest, AnApiObjectOtherThanAPointOrAPrototypeIsLoggedAndLeftOut) {
  LuaState first;
  Start(first, "");
  logic::PushScriptHelper(first.GetState(), &helper);
  lua_setglobal(first.GetState(), "h");
  ASSERT_TRUE(first.ExecuteString("mob = h.MOB; kept = {pt = h.AI:getZoneCenter(0)}; kept.pt.x = 4.5", false));
  test::LogCapture log;
  const std::vector<uint8_t> bytes = Save(first);
  EXPECT_NE(log.Text().find(u"SAVELOAD: Unknown write userdata - MOBHelper"), std::u16string::npos);
  Start(loaded, "");
  ASSERT_TRUE(Load(loaded, bytes));
  EXPECT_EQ(In("mob"), "nil");
  EXPECT_EQ(In("h"), "nil");
  EXPECT_EQ(In("tolua.type(kept.pt)"), "rPoint");
  EXPECT_EQ(In("kept.pt.x"), "4.5");
  EXPECT_EQ(In("kept.pt.y"), "-10000");
}

TEST_F(LuaStateArchiveTest, TheScenarioTablesAndTheLibrariesAreNeverWritten) {
  ASSERT_TRUE(RoundTrip("scenario = {a = 1}; properties = {b = 2}; objects = {c = 3}; string.extra = 4\n"
                        "math.extra = 5; mine = {d = 6}",
                        "scenario = {a = 9}"));
  EXPECT_EQ(In("scenario.a"), "9");
  EXPECT_EQ(In("properties"), "nil");
  EXPECT_EQ(In("objects"), "nil");
  EXPECT_EQ(In("string.extra"), "nil");
  EXPECT_EQ(In("math.extra"), "nil");
  EXPECT_EQ(In("mine.d"), "6");
}

TEST_F(LuaStateArchiveTest, ATableHoldingItselfIsWrittenOnce) {
  test::LogCapture log;
  ASSERT_TRUE(RoundTrip("t = {n = 1}; t.me = t; u = {}; setmetatable(u, u); u.v = 2"));
  EXPECT_EQ(In("t.n"), "1");
  EXPECT_EQ(In("t.me"), "nil");
  EXPECT_EQ(In("u.v"), "2");
  EXPECT_NE(log.Text().find(u"contains itself"), std::u16string::npos);
}

TEST_F(LuaStateArchiveTest, AnEmptyStateSavesAsOneEmptyBlock) {
  LuaState empty;
  Crafted expected{{10, 11, kFreshGenerator, kFreshCheck}};
  EXPECT_EQ(Save(empty), Save(CraftedRoot{&expected}));
}

// The nesting limit of a load, set for one test.
class DepthSetting {
 public:
  explicit DepthSetting(int32_t depth) { Set(std::to_string(depth)); }
  ~DepthSetting() { Set(std::to_string(LuaState::kDefaultMaxSaveDepth)); }
  DepthSetting(const DepthSetting&) = delete;
  DepthSetting& operator=(const DepthSetting&) = delete;

 private:
  static void Set(const std::string& text) {
    kv::kvEnvironmentVariables::getInstance()->Set(u"lua_save_max_depth", kv::kvString::FromUtf8(text));
  }
};

// A chain of depth tables under "t", each in the one before.
Crafted Nested(int32_t depth) {
  Crafted crafted{{10}};
  for (int32_t i = 0; i < depth; ++i) crafted.items.insert(crafted.items.end(), {5, std::string("t"), 10});
  for (int32_t i = 0; i < depth; ++i) crafted.items.insert(crafted.items.end(), {11, 0});
  crafted.items.push_back(11);
  crafted.items.insert(crafted.items.end(), {kFreshGenerator, kFreshCheck});
  return crafted;
}

TEST_F(LuaStateArchiveTest, NestingPastTheLimitFailsTheLoadWithoutACrash) {
  Start(loaded, "");
  Crafted deep = Nested(100000);
  test::LogCapture log;
  EXPECT_FALSE(Load(loaded, Save(CraftedRoot{&deep})));
  EXPECT_NE(log.Text().find(u"LuaState::LoadState: saved tables are nested deeper than 64"), std::u16string::npos);
  EXPECT_EQ(lua_gettop(loaded.GetState()), 0);
}

TEST_F(LuaStateArchiveTest, TheNestingLimitIsASetting) {
  DepthSetting limit(3);
  Start(loaded, "");
  Crafted fits = Nested(3);
  Crafted deeper = Nested(4);
  EXPECT_TRUE(Load(loaded, Save(CraftedRoot{&fits})));
  EXPECT_EQ(In("type(t.t.t)"), "table");
  EXPECT_FALSE(Load(loaded, Save(CraftedRoot{&deeper})));
}

TEST_F(LuaStateArchiveTest, SavingLeavesOutTablesNestedPastTheLimit) {
  DepthSetting limit(2);
  test::LogCapture log;
  ASSERT_TRUE(RoundTrip("t = {u = {v = {w = 1}}, n = 1}"));
  EXPECT_EQ(In("t.n"), "1");
  EXPECT_EQ(In("type(t.u)"), "table");
  EXPECT_EQ(In("t.u.v"), "nil");
  EXPECT_NE(log.Text().find(u"nested deeper than 2"), std::u16string::npos);
}

TEST_F(LuaStateArchiveTest, AFirstCodeOtherThanTheBlockStartFailsTheLoad) {
  Start(loaded, "keep = 1");
  for (int32_t first : {0, 11, 12, 0x10a}) {
    Crafted crafted{{first, 11}};
    EXPECT_FALSE(Load(loaded, Save(CraftedRoot{&crafted}))) << first;
  }
  EXPECT_EQ(In("keep"), "1");
}

// The archive leaves a value that is not there as it was: a block that ends before its end code
// (at the top or nested, before a metatable code) once read zeros for ever.
TEST_F(LuaStateArchiveTest, ABlockWithoutItsEndCodeFailsTheLoadWithARecord) {
  Start(loaded, "keep = 1");
  const Crafted cases[] = {
      {{10, 2, std::string("a"), 1.0f}},
      {{10}},
      {{10, 5, std::string("t"), 10, 2, std::string("b"), 2.0f}},
      {{10, 5, std::string("t"), 10, 11}},
  };
  for (Crafted crafted : cases) {
    test::LogCapture log;
    EXPECT_FALSE(Load(loaded, Save(CraftedRoot{&crafted}))) << crafted.items.size();
    EXPECT_NE(log.Text().find(u"the saved globals end inside a table block"), std::u16string::npos) << crafted.items.size();
    EXPECT_EQ(lua_gettop(loaded.GetState()), 0);
  }
}

TEST_F(LuaStateArchiveTest, TooManyEntriesFailTheLoadWithARecord) {
  Start(loaded, "");
  Crafted crafted{{10}};
  for (int32_t i = 0; i <= (1 << 20); ++i) crafted.items.insert(crafted.items.end(), {0x102, i, 1.0f});
  crafted.items.insert(crafted.items.end(), {11, kFreshGenerator, kFreshCheck});
  test::LogCapture log;
  EXPECT_FALSE(Load(loaded, Save(CraftedRoot{&crafted})));
  EXPECT_NE(log.Text().find(u"the saved globals hold more than 1048576 entries"), std::u16string::npos);
}

TEST_F(LuaStateArchiveTest, UnknownKindsAndObjectTypesAreSkipped) {
  Crafted crafted{{10, 7, std::string("seven"), 9, std::string("obj"), std::string("MOBHelper"), 0x102, 3, 2.0f, 11,
                   kFreshGenerator, kFreshCheck}};
  Start(loaded, "");
  ASSERT_TRUE(Load(loaded, Save(CraftedRoot{&crafted})));
  EXPECT_EQ(In("seven"), "nil");
  EXPECT_EQ(In("obj"), "nil");
  // Numbers keep the saved single precision.
  EXPECT_EQ(In("_G[3]"), "2");
}

}  // namespace

namespace {

TEST_F(LuaStateArchiveTest, APrototypeViewComesBackAsAPrototypeView) {
  LuaState first;
  Start(first, "");
  logic::PushScriptHelper(first.GetState(), &helper);
  lua_setglobal(first.GetState(), "h");
  ASSERT_TRUE(first.ExecuteString("proto = h.AI:getCompanyPrototype('nothing')", false));
  const std::vector<uint8_t> bytes = Save(first);
  Start(loaded, "");
  ASSERT_TRUE(Load(loaded, bytes));
  EXPECT_EQ(In("tolua.type(proto)"), "const CompanyPrototype");
  EXPECT_EQ(In("proto.price"), "0");
}

TEST_F(LuaStateArchiveTest, AnObjectIsSavedAsItsRealClassWhateverItsMetatableSays) {
  LuaState first;
  Start(first, "");
  logic::PushScriptHelper(first.GetState(), &helper);
  lua_setglobal(first.GetState(), "h");
  ASSERT_TRUE(first.ExecuteString("proto = h.AI:getCompanyPrototype('nothing')", false));
  // A script cannot reach the metatable (getmetatable of a userdata is nil) ...
  EXPECT_FALSE(first.ExecuteString("getmetatable(proto).__typename = 'rPoint'", true));
  // ... and one rewritten from outside does not change what the saver writes: a 4-byte prototype
  // view written as an 8-byte point would read past the object.
  lua_getglobal(first.GetState(), "proto");
  ASSERT_TRUE(lua_getmetatable(first.GetState(), -1));
  lua_pushstring(first.GetState(), "rPoint");
  lua_setfield(first.GetState(), -2, "__typename");
  lua_pop(first.GetState(), 2);
  const std::vector<uint8_t> bytes = Save(first);
  Start(loaded, "");
  ASSERT_TRUE(Load(loaded, bytes));
  EXPECT_EQ(In("tolua.type(proto)"), "const CompanyPrototype");
}

}  // namespace

namespace {

// The next draws of math.random's three forms, as text.
std::string NextDraws(LuaState& state) {
  EXPECT_TRUE(state.ExecuteString("__d = '' for i = 1, 4 do __d = __d .. math.random() .. ' ' .. math.random(1000) .. "
                                  "' ' .. math.random(-50, 50) .. ';' end",
                                  true));
  lua_getglobal(state.GetState(), "__d");
  std::string text = lua_tostring(state.GetState(), -1);
  lua_pop(state.GetState(), 1);
  return text;
}

TEST_F(LuaStateArchiveTest, TheGeneratorDrawsOnAfterALoadAsTheSavedStateWould) {
  const struct {
    const char* before;  // what the saved state ran before the save
    bool drewAwayFromTheStart;
  } cases[] = {
      {"", false},
      {"for i = 1, 7 do math.random() end math.random(10) math.random(3, 9)", true},
      {"math.randomseed(77)", true},
      {"math.random() math.randomseed(-5) math.random(6)", true},
      {"math.random(4) math.randomseed(1)", false},
  };
  for (const auto& c : cases) {
    LuaState original;
    Start(original, c.before);
    const std::vector<uint8_t> bytes = Save(original);
    LuaState copy;
    // The fresh state draws before the load: the load sets the generator, whatever it was.
    Start(copy, "math.random(99)");
    ASSERT_TRUE(Load(copy, bytes)) << c.before;
    const std::string expected = NextDraws(original);
    EXPECT_EQ(NextDraws(copy), expected) << c.before;
    LuaState fresh;
    Start(fresh, "");
    EXPECT_EQ(NextDraws(fresh) != expected, c.drewAwayFromTheStart) << c.before;
    // Saved again after drawing, the copy still matches the original.
    LuaState again;
    Start(again, "");
    ASSERT_TRUE(Load(again, Save(copy)));
    EXPECT_EQ(NextDraws(again), NextDraws(original)) << c.before;
  }
}

TEST_F(LuaStateArchiveTest, ASavedFormOfAnotherVersionIsRefusedWithNothingRead) {
  // The first form held the globals block alone; a later one is unknown to this build.
  CraftedVersion<1> older{{{10, 2, std::string("keep"), 5.0f, 11}}};
  CraftedVersion<3> later{{{10, 2, std::string("keep"), 5.0f, 11, kFreshGenerator, kFreshCheck}}};
  Start(loaded, "keep = 1 math.randomseed(8)");
  LuaState reference;
  Start(reference, "math.randomseed(8)");
  const std::string draws = NextDraws(reference);
  for (int32_t version : {1, 3}) {
    test::LogCapture log;
    const std::vector<uint8_t> bytes =
        version == 1 ? Save(RootOf<CraftedVersion<1>>{&older}) : Save(RootOf<CraftedVersion<3>>{&later});
    EXPECT_FALSE(Load(loaded, bytes)) << version;
    const std::u16string text = log.Text();
    const std::u16string record = u"LuaState::Serialize: the saved script state has version " +
                                  kv::kvString::FromUtf8(std::to_string(version)) + u"; this build reads version 2";
    const size_t at = text.find(record);
    EXPECT_NE(at, std::u16string::npos) << version;
    EXPECT_EQ(text.find(u"LuaState::Serialize", at + 1), std::u16string::npos) << "one log record; " << version;
    EXPECT_EQ(In("keep"), "1") << version;
  }
  EXPECT_EQ(NextDraws(loaded), draws) << "the generator is left as it was";
}

TEST_F(LuaStateArchiveTest, ASaveWithoutItsGeneratorFailsTheLoad) {
  LuaState original;
  Start(original, "keep = 3 math.random()");
  std::vector<uint8_t> bytes = Save(original);
  Start(loaded, "");
  // The saved form's last bytes are the generator's pair and the closing markers.
  for (size_t cut : {size_t{1}, size_t{6}, size_t{12}, size_t{24}}) {
    std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(Load(loaded, shorter)) << cut;
  }
  ASSERT_TRUE(loaded.ExecuteString("math.randomseed(8)", false));
  LuaState reference;
  Start(reference, "math.randomseed(8)");
  // The current version's block without the generator after it, without its check, or with a
  // check that does not match.
  for (Crafted damaged : {Crafted{{10, 11}}, Crafted{{10, 11, kFreshGenerator}},
                          Crafted{{10, 11, kFreshGenerator, kFreshGenerator}}}) {
    test::LogCapture log;
    EXPECT_FALSE(Load(loaded, Save(CraftedRoot{&damaged})));
    EXPECT_NE(log.Text().find(u"LuaState::Serialize: the state of math.random's generator is missing or damaged"),
              std::u16string::npos);
  }
  EXPECT_EQ(NextDraws(loaded), NextDraws(reference)) << "the generator is left as it was";
}

}  // namespace
