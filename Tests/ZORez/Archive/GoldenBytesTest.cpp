#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ZORez/Archive/ArchiveTestTypes.h"

namespace {

using archive_test::Point;
using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Point Sample() {
  Point p;
  p.x = 7;
  p.y = 1.5f;
  p.tag = "ab";
  return p;
}

TEST(GoldenBytes, SimpleArchiveWritesRawValuesOnly) {
  ArchiveHolder h;
  Point p = Sample();
  const Bytes expected = {1, 0, 0, 0,              // cross-value id of the root
                          7, 0, 0, 0,              // x
                          0, 0, 0xC0, 0x3F,        // y = 1.5f
                          2, 0, 0, 0, 'a', 'b'};   // tag
  EXPECT_EQ(archive_test::Save(*h.CreateSimple(), p), expected);
}

TEST(GoldenBytes, BinaryArchiveWithoutMemberNodesNumbersMembersInOrder) {
  ArchiveHolder h;
  Point p = Sample();
  const Bytes expected = Cat({Text("SAVE\r\nSL.02\r\n"), {0},
                              {10, 0, 0, 0, 1, 0, 0, 0},              // cross-value header, id 1
                              {5, 1, 1, 0},                           // value class, ordinal 1, version 1
                              {6, 1, 4, 0, 7, 0, 0, 0},               // x
                              {7, 2, 4, 0, 0, 0, 0xC0, 0x3F},         // y
                              {8, 3, 1, 0, 6, 4, 4, 0, 2, 0, 0, 0},   // tag and its count
                              Text("ab"),
                              {3, 1, 0, 0}});                          // end marker
  EXPECT_EQ(archive_test::Save(*h.CreateBinarySigned("SAVE", 0, false), p), expected);
}

TEST(GoldenBytes, BinaryArchiveWithMemberNodesPutsEachValueFirstInItsMember) {
  ArchiveHolder h;
  Point p = Sample();
  const Bytes expected = Cat({Text("\r\nSL.02\r\n"), {0},
                              {10, 0, 0, 0, 1, 0, 0, 0},
                              {5, 1, 1, 0},
                              {6, 1, 4, 0, 7, 0, 0, 0},
                              {7, 1, 4, 0, 0, 0, 0xC0, 0x3F},
                              {8, 1, 1, 0, 6, 2, 4, 0, 2, 0, 0, 0},
                              Text("ab"),
                              {3, 1, 0, 0}});
  EXPECT_EQ(archive_test::Save(*h.CreateBinary(), p), expected);
}

TEST(GoldenBytes, DebugDumpPrecedesEachMemberValueWithATextRecord) {
  ArchiveHolder h;
  Point p = Sample();
  const Bytes bytes = archive_test::Save(*h.CreateBinary(1), p);
  const std::string record = "\n[x = 7  :int]\n";
  const Bytes expectedStart = Cat({Text("\r\nSL.02\r\n"), {0}, {10, 0, 0, 0, 1, 0, 0, 0}, {5, 1, 1, 0},
                                   {14, 1, 1, 0, static_cast<uint8_t>(record.size()), 0, 0, 0}, Text(record),
                                   {6, 2, 4, 0, 7, 0, 0, 0}});
  ASSERT_GE(bytes.size(), expectedStart.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + expectedStart.size()), expectedStart);
  const std::string all(bytes.begin(), bytes.end());
  EXPECT_NE(all.find("\n[y = 1.500000  :float]\n"), std::string::npos);
  EXPECT_NE(all.find("\n[tag = ab  :class std::basic_string"), std::string::npos);
  EXPECT_NE(all.find("\n[tag = 2  :unsigned int]\n"), std::string::npos);

  Point back;
  ArchiveHolder h2;
  ASSERT_TRUE(archive_test::Load(*h2.CreateBinary(), bytes, back));
  EXPECT_EQ(back.x, 7);
  EXPECT_EQ(back.y, 1.5f);
  EXPECT_EQ(back.tag, "ab");
}

TEST(GoldenBytes, EmptyStringsAndByteBuffersWriteOnlyTheirCount) {
  struct Holder {
    std::string empty;
    std::vector<uint8_t> none;
    int32_t after = 0;
    void Serialize(kv::Archive& ar) { ar.Member("e", empty).Member("n", none).Member("a", after); }
  } v;
  v.after = -2;
  ArchiveHolder h;
  const Bytes expected = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(archive_test::Save(*h.CreateSimple(), v), expected);
  Holder back;
  back.empty = "x";
  back.none = {9};
  ASSERT_TRUE(archive_test::Load(*h.CreateSimple(), expected, back));
  EXPECT_EQ(back.empty, "");
  EXPECT_TRUE(back.none.empty());
  EXPECT_EQ(back.after, -2);

  ArchiveHolder b;
  const Bytes binary = archive_test::Save(*b.CreateBinarySigned("", 0, false), v);
  const Bytes emptyString = {8, 1, 1, 0, 6, 2, 4, 0, 0, 0, 0, 0};
  EXPECT_NE(std::search(binary.begin(), binary.end(), emptyString.begin(), emptyString.end()), binary.end());
  Holder back2;
  ASSERT_TRUE(archive_test::Load(*b.CreateBinarySigned("", 0, false), binary, back2));
  EXPECT_EQ(back2.after, -2);
}

TEST(GoldenBytes, OwnedAndSharedPointersInTheSimpleFormat) {
  struct Holder {
    std::shared_ptr<archive_test::Shape> first, second;
    archive_test::Shape* none = nullptr;
    void Serialize(kv::Archive& ar) {
      ar.Member("a", first).Member("b", second).Member("Owner(c)", kv::Owner(none));
    }
  } v;
  archive_test::Scene warmUp;
  archive_test::FillScene(warmUp);  // makes sure the shapes are registered
  v.first = std::make_shared<archive_test::Shape>();
  v.first->id = 3;
  v.second = v.first;
  ArchiveHolder h;
  const uint32_t code = StringId::Of("Shape");
  const Bytes expected = {1, 0, 0, 0,                                       // root id
                          2, 0, 0, 0, 1,                                    // shared: id 2, new
                          uint8_t(code), uint8_t(code >> 8), uint8_t(code >> 16), uint8_t(code >> 24),
                          3, 0, 0, 0,                                       // its m_id
                          2, 0, 0, 0, 0,                                    // shared again: id 2, stored
                          4, 1, 0, 0};  // null owned pointer: kind, ordinal 1 in its member, version 0
  EXPECT_EQ(archive_test::Save(*h.CreateSimple(), v), expected);
}

}  // namespace

namespace {

TEST(GoldenBytes, DebugDumpDescribesEachObjectOfAMemberBeforeItsHeader) {
  struct Holder {
    archive_test::Shape* owned = nullptr;
    archive_test::Shape* none = nullptr;
    Point point;
    ~Holder() { delete owned; }
    void Serialize(kv::Archive& ar) {
      ar.Member("Owner(m_pShape)", kv::Owner(owned)).Member("Owner(m_pNone)", kv::Owner(none)).Member("m_point", point);
    }
  } v;
  archive_test::Scene warmUp;
  archive_test::FillScene(warmUp);  // makes sure the shapes are registered
  v.owned = new archive_test::Circle();
  ArchiveHolder h;
  const Bytes bytes = archive_test::Save(*h.CreateBinary(1), v);
  const std::string owner = "\n[ Object Owner(m_pShape)  : OwnerPointer class test::Circle]\n";
  // The record takes ordinal 1 of the new node; the header that follows is ordinal 1 of the member.
  const Bytes ownerRecord = Cat({{14, 1, 1, 0, static_cast<uint8_t>(owner.size()), 0, 0, 0}, Text(owner), {11, 1, 3, 0}});
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), ownerRecord.begin(), ownerRecord.end()), bytes.end());
  const std::string all(bytes.begin(), bytes.end());
  EXPECT_NE(all.find("\n[ Object Owner(m_pNone)  : NullPointer]\n"), std::string::npos);
  EXPECT_NE(all.find("\n[ Object m_point  : ValueClass struct test::Point]\n"), std::string::npos);

  Holder back;
  ArchiveHolder h2;
  ASSERT_TRUE(archive_test::Load(*h2.CreateBinary(), bytes, back));
  EXPECT_NE(dynamic_cast<archive_test::Circle*>(back.owned), nullptr);
  EXPECT_EQ(back.none, nullptr);
}

}  // namespace

namespace bare {

// One element type twice: once flagged as its own bytes, once not, so that the two paths can be
// compared byte for byte.
struct Piece {
  static constexpr const char* kTypeName = "struct test::Piece";
  static constexpr bool kArchiveBareBytes = true;
  float a = 0;
  int32_t id = 0;
  void Serialize(kv::Archive& ar) { ar.Member("a", a).Member("id", id); }
};
struct PlainPiece {
  static constexpr const char* kTypeName = "struct test::Piece";
  float a = 0;
  int32_t id = 0;
  void Serialize(kv::Archive& ar) { ar.Member("a", a).Member("id", id); }
};
template <class P>
struct Lists {
  static constexpr const char* kTypeName = "struct test::Lists";
  std::vector<P> pieces;
  std::vector<int32_t> ids;
  std::vector<uint16_t> flags;
  std::vector<double> empty;
  void Serialize(kv::Archive& ar) {
    ar.Member("pieces", pieces).Member("ids", ids).Member("flags", flags).Member("empty", empty);
  }
};
template <class P>
Lists<P> Sample() {
  Lists<P> l;
  l.pieces = {{1.5f, 7}, {-2.0f, -1}};
  l.ids = {3, 258};
  l.flags = {1, 0x0102};
  return l;
}

}  // namespace bare

TEST(GoldenBytes, SimpleArchiveWritesBareElementRunsAsTheValuesWouldBe) {
  ArchiveHolder h;
  auto flagged = bare::Sample<bare::Piece>();
  auto plain = bare::Sample<bare::PlainPiece>();
  const Bytes expected = {1, 0, 0, 0,                                    // cross-value id of the root
                          2, 0, 0, 0,                                    // two pieces
                          0, 0, 0xC0, 0x3F, 7, 0, 0, 0,                  // 1.5f, 7
                          0, 0, 0, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF,         // -2.0f, -1
                          2, 0, 0, 0, 3, 0, 0, 0, 2, 1, 0, 0,            // ids 3, 258
                          2, 0, 0, 0, 1, 0, 2, 1,                        // flags 1, 0x0102
                          0, 0, 0, 0};                                   // no doubles
  EXPECT_EQ(archive_test::Save(*h.CreateSimple(), flagged), expected);
  EXPECT_EQ(archive_test::Save(*h.CreateSimple(), plain), expected);

  // Read back element by element; a tagged format keeps a node per element either way.
  bare::Lists<bare::Piece> back;
  ASSERT_TRUE(archive_test::Load(*h.CreateSimple(), expected, back));
  ASSERT_EQ(back.pieces.size(), 2u);
  EXPECT_EQ(back.pieces[1].a, -2.0f);
  EXPECT_EQ(back.pieces[1].id, -1);
  EXPECT_EQ(back.ids, flagged.ids);
  EXPECT_EQ(back.flags, flagged.flags);
  EXPECT_EQ(archive_test::Save(*h.CreateBinarySigned("SAVE", 0, true), flagged),
            archive_test::Save(*h.CreateBinarySigned("SAVE", 0, true), plain));
}

namespace owned_run {

// A run of owned objects of one class whose members are leaves only (an int, a float, a string
// and a cross pointer): the shape the loads read element by element in place. The three
// elements point forward, back and nowhere, so that a target is waited for, found, and absent.
struct Member : kv::UsingClassFactory<Member> {
  static constexpr const char* kTypeName = "class test::RunMember";
  virtual ~Member() = default;
  int32_t id = 0;
  float health = 0;
  std::string name;
  Member* target = nullptr;  // not owned
  virtual void Serialize(kv::Archive& ar) {
    ar.Member("m_id", id).Member("m_health", health).Member("m_name", name).Member("Cross(m_target)", kv::Cross(target));
  }
};
const bool g_member = kv::PatternFactory<Member>::getInstance().Register<Member>("RunMember");

struct Crowd {
  static constexpr const char* kTypeName = "class test::RunCrowd";
  std::vector<kv::OwnerPtr<Member>> members;
  void Serialize(kv::Archive& ar) { ar.Member("ContainerMethod(m_members, SmartMethod())", members); }
};

Crowd Sample() {
  Crowd c;
  const char* names[] = {"a", "bc", ""};
  for (int32_t i = 0; i < 3; ++i) {
    c.members.push_back(std::make_unique<Member>());
    c.members.back()->id = 10 + i;
    c.members.back()->health = 0.5f + static_cast<float>(i);
    c.members.back()->name = names[i];
  }
  c.members[0]->target = c.members[1].get();  // forward: read before its target
  c.members[1]->target = c.members[0].get();  // back
  return c;
}

Bytes Le(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

void ExpectSample(const Crowd& back) {
  ASSERT_EQ(back.members.size(), 3u);
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_NE(back.members[i], nullptr);
    EXPECT_EQ(back.members[i]->id, 10 + i);
    EXPECT_EQ(back.members[i]->health, 0.5f + static_cast<float>(i));
  }
  EXPECT_EQ(back.members[0]->name, "a");
  EXPECT_EQ(back.members[1]->name, "bc");
  EXPECT_EQ(back.members[2]->name, "");
  EXPECT_EQ(back.members[0]->target, back.members[1].get());
  EXPECT_EQ(back.members[1]->target, back.members[0].get());
  EXPECT_EQ(back.members[2]->target, nullptr);
}

}  // namespace owned_run

TEST(GoldenBytes, ARunOfOwnedObjectsInEachForm) {
  ASSERT_TRUE(owned_run::g_member);
  const Bytes code = owned_run::Le(StringId::Of("RunMember"));
  const Bytes health[] = {{0, 0, 0, 0x3F}, {0, 0, 0xC0, 0x3F}, {0, 0, 0x20, 0x40}};  // 0.5f, 1.5f, 2.5f

  // Simple: raw values; each owned object's header (kind, ordinal in the container, version 1),
  // its id and class id; a cross pointer's header (ordinal 1 in its member) and id.
  const Bytes simple = Cat({{1, 0, 0, 0},  // root id
                            {3, 0, 0, 0},  // three members
                            {11, 1, 1, 0}, {2, 0, 0, 0}, code, {10, 0, 0, 0}, health[0], {1, 0, 0, 0}, Text("a"),
                            {9, 1, 1, 0}, {3, 0, 0, 0},  // forward to id 3
                            {11, 2, 1, 0}, {3, 0, 0, 0}, code, {11, 0, 0, 0}, health[1], {2, 0, 0, 0}, Text("bc"),
                            {9, 1, 1, 0}, {2, 0, 0, 0},  // back to id 2
                            {11, 3, 1, 0}, {4, 0, 0, 0}, code, {12, 0, 0, 0}, health[2], {0, 0, 0, 0},
                            {4, 1, 1, 0}});  // null cross pointer: its header only

  // Saved game (no member nodes): members numbered in their object; every object and pointer
  // node ends with an end marker.
  const Bytes saved = Cat({Text("SAVE\r\nSL.02\r\n"), {0},
                           {10, 0, 0, 0, 1, 0, 0, 0},  // root: cross-value header, id 1
                           {5, 1, 1, 0},               // the crowd
                           {5, 1, 1, 0},               // its vector
                           {6, 1, 4, 0, 3, 0, 0, 0},   // count
                           {11, 2, 1, 0}, {2, 0, 0, 0}, code,
                           {6, 1, 4, 0, 10, 0, 0, 0}, {7, 2, 4, 0}, health[0],
                           {8, 3, 1, 0, 6, 4, 4, 0, 1, 0, 0, 0}, Text("a"),
                           {9, 5, 1, 0, 3, 0, 0, 0, 3, 1, 0, 0},
                           {3, 1, 0, 0},
                           {11, 3, 1, 0}, {3, 0, 0, 0}, code,
                           {6, 1, 4, 0, 11, 0, 0, 0}, {7, 2, 4, 0}, health[1],
                           {8, 3, 1, 0, 6, 4, 4, 0, 2, 0, 0, 0}, Text("bc"),
                           {9, 5, 1, 0, 2, 0, 0, 0, 3, 1, 0, 0},
                           {3, 1, 0, 0},
                           {11, 4, 1, 0}, {4, 0, 0, 0}, code,
                           {6, 1, 4, 0, 12, 0, 0, 0}, {7, 2, 4, 0}, health[2],
                           {8, 3, 1, 0, 6, 4, 4, 0, 0, 0, 0, 0},
                           {4, 5, 1, 0, 3, 1, 0, 0},  // null cross pointer and its end marker
                           {3, 1, 0, 0},
                           {3, 1, 0, 0},    // the vector's end
                           {3, 1, 0, 0}});  // the crowd's end

  // Named members: each value first in its member's node (ordinal 1), the string's count 2.
  const Bytes named = Cat({Text("\r\nSL.02\r\n"), {0},
                           {10, 0, 0, 0, 1, 0, 0, 0}, {5, 1, 1, 0}, {5, 1, 1, 0}, {6, 1, 4, 0, 3, 0, 0, 0},
                           {11, 2, 1, 0}, {2, 0, 0, 0}, code,
                           {6, 1, 4, 0, 10, 0, 0, 0}, {7, 1, 4, 0}, health[0],
                           {8, 1, 1, 0, 6, 2, 4, 0, 1, 0, 0, 0}, Text("a"),
                           {9, 1, 1, 0, 3, 0, 0, 0, 3, 1, 0, 0},
                           {3, 1, 0, 0},
                           {11, 3, 1, 0}, {3, 0, 0, 0}, code,
                           {6, 1, 4, 0, 11, 0, 0, 0}, {7, 1, 4, 0}, health[1],
                           {8, 1, 1, 0, 6, 2, 4, 0, 2, 0, 0, 0}, Text("bc"),
                           {9, 1, 1, 0, 2, 0, 0, 0, 3, 1, 0, 0},
                           {3, 1, 0, 0},
                           {11, 4, 1, 0}, {4, 0, 0, 0}, code,
                           {6, 1, 4, 0, 12, 0, 0, 0}, {7, 1, 4, 0}, health[2],
                           {8, 1, 1, 0, 6, 2, 4, 0, 0, 0, 0, 0},
                           {4, 1, 1, 0, 3, 1, 0, 0},
                           {3, 1, 0, 0}, {3, 1, 0, 0}, {3, 1, 0, 0}});

  struct Form {
    const char* name;
    kv::Archive* (*make)(ArchiveHolder&);
    const Bytes& bytes;
  };
  const Form forms[] = {
      {"simple", [](ArchiveHolder& h) { return h.CreateSimple(); }, simple},
      {"saved game", [](ArchiveHolder& h) { return h.CreateBinarySigned("SAVE", 0, false); }, saved},
      {"named", [](ArchiveHolder& h) { return h.CreateBinary(); }, named},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    owned_run::Crowd crowd = owned_run::Sample();
    ArchiveHolder h;
    EXPECT_EQ(archive_test::Save(*form.make(h), crowd), form.bytes);
    // Loaded twice by one archive, as a game loads one save after another: both passes read the
    // graph back whole.
    ArchiveHolder reader;
    kv::Archive* ar = form.make(reader);
    for (int pass = 0; pass < 2; ++pass) {
      owned_run::Crowd back;
      ASSERT_TRUE(archive_test::Load(*ar, form.bytes, back));
      owned_run::ExpectSample(back);
    }
  }
}
