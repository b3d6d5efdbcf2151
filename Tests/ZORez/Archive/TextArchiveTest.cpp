// The text archive: the readable lines a state dump is printed as.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/ZORez/Archive/ArchiveTestTypes.h"
#include "zorez/Archive/TextArchive.h"

namespace {

using archive_test::Scene;

// The archive is new on each call, so nothing it holds can carry over from one print to the next.
// T is taken non-const because the same Serialize serves both saving and loading.
template <class T>
std::string Print(T& root) {
  TextArchive archive;
  const std::vector<uint8_t> bytes = archive_test::Save(archive, root);
  return std::string(bytes.begin(), bytes.end());
}

// One value under a name, as a class's serialise function writes it.
template <class T>
struct One {
  // Appears verbatim in the root line, and every instantiation shares it, so the expected first
  // line is the same whatever T is.
  static constexpr const char* kTypeName = "struct test::One";
  // The braces zero a plain number left unset, and the struct stays an aggregate, so One<float>{v}
  // works.
  T value{};
  void Serialize(kv::Archive& ar) { ar.Member("value", value); }
};

// FillScene as its lines: the count of each container first, cross pointers by the number of
// their target whether it comes before or after them, the shared object once.
const char* const kScene = R"([1] = class test::Scene #1
  ContainerMethod(m_shapes, SmartMethod()) = object
    [1] = 3
    [2] = class test::Circle #2
      BaseClass = class test::Shape
        m_id = 1
      m_radius = 2.5
      Cross(m_neighbour) = -> #3
    [3] = class test::Square #3
      BaseClass = class test::Shape
        m_id = 2
      m_label = "sq\u00E9"
      m_blob = class std::vector<unsigned char>
        [1] = 5 bytes
          +0 = 01 02 03 00 FF
    [4] = class test::Circle #4
      BaseClass = class test::Shape
        m_id = 3
      m_radius = -1
      Cross(m_neighbour) = -> #2
  Cross(m_focus) = -> #3
  m_a = class test::Square #5
    BaseClass = class test::Shape
      m_id = 40
    m_label = "shared"
    m_blob = class std::vector<unsigned char>
      [1] = 0 bytes
  m_b = -> #5
  m_byId = object
    [1] = 2
    [2] = 1
    [3] = -> #2
    [4] = 3
    [5] = -> #4
  m_tags = object
    [1] = 3
    [2] = -7
    [3] = 5
    [4] = 1000000
  kv::Array(m_fixed, 3) = 3
  kv::Array(m_fixed, 3)[2] = 10
  kv::Array(m_fixed, 3)[3] = 20
  kv::Array(m_fixed, 3)[4] = 30
  Owner(m_solo) = class test::Circle #6
    BaseClass = class test::Shape
      m_id = 99
    m_radius = 0
    Cross(m_neighbour) = -> #5
  m_names = object
    [1] = 3
    [2] = ""
    [3] = "alpha"
    [4] = "\u65E5\u672C"
)";

TEST(TextArchive, PrintsAGraphAsNamedIndentedRecordsWithObjectNumbersAndPointers) {
  Scene scene;
  archive_test::FillScene(scene);
  // Compared as one string, so a change to FillScene or to a member's name or order must be
  // matched in kScene. A container's count takes place 1: the three fixed elements stand at [2] to
  // [4].
  EXPECT_EQ(Print(scene), kScene);
}

TEST(TextArchive, PrintsTheSameLinesForTheSameGraphEveryTime) {
  Scene scene;
  archive_test::FillScene(scene);
  const std::string first = Print(scene);
  // Both scenes are alive at once, so their objects lie at different addresses; equal text means
  // no address leaks into the lines.
  Scene other;
  archive_test::FillScene(other);
  EXPECT_EQ(Print(other), first);
  // Printing again shows that saving did not alter the scene's printed content.
  EXPECT_EQ(Print(scene), first);
}

TEST(TextArchive, KeepsEveryStringOnOneLineWithItsSpecialCharactersEscaped) {
  One<std::string> narrow{std::string("say \"hi\"\\\n\r\t\x01\xE9", 14)};
  EXPECT_EQ(Print(narrow), "[1] = struct test::One #1\n  value = \"say \\\"hi\\\"\\\\\\n\\r\\t\\x01\\xE9\"\n");
  One<std::u16string> wide{u"Stra\u00DFe \u4E2D"};
  EXPECT_EQ(Print(wide), "[1] = struct test::One #1\n  value = \"Stra\\u00DFe \\u4E2D\"\n");
}

TEST(TextArchive, PrintsFloatingValuesInTheShortestFormThatReadsBackBitForBit) {
  // Negative zero, the smallest subnormal, 2^24 and the largest finite float are among these.
  const float values[] = {0.1f, -0.0f, 1e-45f, 16777216.0f, 3.4028235e38f, 1.0f / 3.0f};
  for (float v : values) {
    One<float> one{v};
    const std::string text = Print(one);
    const size_t at = text.find("value = ");
    ASSERT_NE(at, std::string::npos) << text;
    // "value = " is 8 characters long; strtof stops at the line's end.
    const float back = std::strtof(text.c_str() + at + 8, nullptr);
    // Compares bits because -0.0f == 0.0f would hide a lost sign.
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
  }
  One<double> third{1.0 / 3.0};
  EXPECT_EQ(Print(third), "[1] = struct test::One #1\n  value = 0.3333333333333333\n");
}

TEST(TextArchive, RefusesToLoadWithOneErrorRecord) {
  // Must exist before the load to catch its record.
  test::LogCapture log;
  TextArchive archive;
  One<int32_t> one;
  std::vector<uint8_t> bytes = {'x'};
  EXPECT_FALSE(archive_test::Load(archive, bytes, one));
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
