// The one include reader of effects: whole files through the engine file system, named by each
// caller's resolver; refused, missing and empty files fail; buffers carry the spare bytes asked for.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "engine/Facade/FacadeEngine.h"
#include "engine/Renderer/IncludesReader.h"
#include "tests/engine/Renderer/EngineFilesFixture.h"

namespace {

using platform::d3d9::IncludeType;

class IncludesReaderTest : public test::EngineFilesTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, because the pointer published below is taken from the fixture's
    // engine.
    EngineFilesTest::SetUp();
    // The reader goes through the facade, as the program's effects do.
    crv::facade::EnginePointer() = engine.get();
    // Two files share the name common.fxh in different folders and hold different text, so the
    // text read back shows which file a resolver chose.
    Put(u"common.fxh", "#define A 1\n");
    Put(u"shaders/common.fxh", "#define B 2\n");
    Put(u"empty.fxh", "");
  }
  void TearDown() override {
    // Cleared while the base fixture is still up, so the facade is not left pointing at this
    // test's engine.
    crv::facade::EnginePointer() = nullptr;
    EngineFilesTest::TearDown();
  }
  // Stores the characters without a terminator, so "#define A 1\n" becomes a file of 12 bytes and
  // "" a file that exists but holds none.
  static void Put(const std::u16string& name, std::string_view text) {
    Files()[name] = std::vector<uint8_t>(text.begin(), text.end());
  }
  // A resolver of its own: every include from "shaders/", names with "secret" refused.
  static std::optional<std::u16string> FromShaders(std::string_view name) {
    // An empty optional is how a resolver refuses a name; Open then has to fail.
    if (name.find("secret") != std::string_view::npos) return std::nullopt;
    return u"shaders/" + std::u16string(name.begin(), name.end());
  }
};

TEST_F(IncludesReaderTest, EachResolverNamesTheFileItReads) {
  crv::includesReader asGiven(&crv::IncludeNameAsGiven, 32);
  crv::includesReader fromShaders(&FromShaders);
  std::string text;
  ASSERT_TRUE(asGiven.Open(IncludeType::Local, std::string("common.fxh"), std::string("a.fx"), text));
  EXPECT_EQ(text, "#define A 1\n");
  ASSERT_TRUE(fromShaders.Open(IncludeType::System, std::string("common.fxh"), std::string("a.fx"), text));
  EXPECT_EQ(text, "#define B 2\n");
  // Reading into a string leaves nothing to close, so both counts are zero without a call to
  // Close.
  EXPECT_EQ(asGiven.OpenBuffers(), 0u);
  EXPECT_EQ(fromShaders.OpenBuffers(), 0u);
}

TEST_F(IncludesReaderTest, BuffersHoldTheBytesAndTheSpareZeros) {
  crv::includesReader reader(&crv::IncludeNameAsGiven, 32);
  const void* data = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(reader.Open(IncludeType::Local, std::string_view("common.fxh"), &data, &size));
  ASSERT_EQ(size, 12u);
  const auto* bytes = static_cast<const uint8_t*>(data);
  EXPECT_EQ(std::memcmp(bytes, "#define A 1\n", 12), 0);
  // The size leaves the spare bytes out: with 12 bytes of text and 32 spare, indexes 12 to 43 must
  // be readable and zero.
  for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(bytes[size + i], 0) << i;
  EXPECT_EQ(reader.OpenBuffers(), 1u);
  reader.Close(data);
  // Closing null is accepted and must not disturb the count of open buffers.
  reader.Close(nullptr);
  EXPECT_EQ(reader.OpenBuffers(), 0u);
}

TEST_F(IncludesReaderTest, RefusedMissingEmptyAndOverlongNamesFail) {
  crv::includesReader fromShaders(&FromShaders);
  crv::includesReader asGiven(&crv::IncludeNameAsGiven, 32);
  struct Case {
    crv::includesReader* reader;
    std::string name;
  };
  for (const Case& c : {Case{&fromShaders, "secret.fxh"}, Case{&asGiven, "missing.fxh"}, Case{&asGiven, "empty.fxh"},
                        Case{&asGiven, ""}, Case{&asGiven, std::string(261, 'a')}, Case{&asGiven, "../common.fxh"},
                        Case{&asGiven, "/common.fxh"}}) {
    SCOPED_TRACE(c.name);
    // Both outputs start with junk, so the checks below prove that a failing Open clears them
    // itself.
    const void* data = reinterpret_cast<const void*>(1);
    uint32_t size = 7;
    EXPECT_FALSE(c.reader->Open(IncludeType::Local, std::string_view(c.name), &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(c.reader->OpenBuffers(), 0u);
  }
}

}  // namespace
