#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDMNodeLink.h"
#include "zorez/Data/kvDMQuery.h"
#include "tests/Support/LogCapture.h"

namespace {

using kv::kvDMNode;
using kv::kvDMNodeCollection;
using kv::kvDMNodeLink;
using kv::kvString;

kvDMNode* Add(kvDMNode* parent, const char16_t* name, const char16_t* tag,
              std::initializer_list<std::pair<const char16_t*, const char16_t*>> attributes = {}) {
  kvDMNode* node = parent->AddChild(new kvDMNode(name));
  node->SetAttribute(u"tag", tag);
  for (const auto& [key, text] : attributes) node->SetAttribute(key, text);
  return node;
}

// The tags of the nodes found, joined by ",".
std::string Tags(const kvDMNodeCollection& found) {
  std::string tags;
  for (kvDMNode* node : found) {
    if (!tags.empty()) tags += ",";
    const kvString* tag = node->GetAttribute(u"tag");
    tags += tag ? tag->ToUtf8() : "?";
  }
  return tags;
}

// root
//   combat / combatants / item i1 (id 1, human, A), item i2 (id 2, ai, B, text_uid T2), item i3 (id 3, A, text_uid "")
//   units / unit u1 (tiger) / unit inner (inner) / unit deep (deep)
//           group g / unit u3 (tiger)
//   settings s
//   lnk: link to /root/combat/combatants
class DMNodeQuery : public testing::Test {
 protected:
  void SetUp() override {
    root = std::make_unique<kvDMNode>(u"root");
    root->SetAttribute(u"tag", u"root");
    kvDMNode* combat = Add(root.get(), u"combat", u"combat");
    kvDMNode* combatants = Add(combat, u"combatants", u"combatants");
    Add(combatants, u"item", u"i1", {{u"id", u"1"}, {u"mode", u"human"}, {u"name", u"A"}});
    Add(combatants, u"item", u"i2", {{u"id", u"2"}, {u"mode", u"ai"}, {u"name", u"B"}, {u"text_uid", u"T2"}});
    Add(combatants, u"item", u"i3", {{u"id", u"3"}, {u"name", u"A"}, {u"text_uid", u""}});
    kvDMNode* units = Add(root.get(), u"units", u"units");
    kvDMNode* u1 = Add(units, u"unit", u"u1", {{u"name", u"tiger"}});
    kvDMNode* inner = Add(u1, u"unit", u"inner", {{u"name", u"inner"}});
    Add(inner, u"unit", u"deep", {{u"name", u"deep"}});
    group = Add(units, u"group", u"g");
    Add(group, u"unit", u"u3", {{u"name", u"tiger"}});
    Add(root.get(), u"settings", u"s");
    kvDMNode* link = root->AddChild(new kvDMNodeLink(u"lnk", u" /root/combat/combatants\r\n"));
    link->kvDMNode::SetAttribute(u"tag", u"lnk");
  }

  std::string Find(kvDMNode* from, const char16_t* query, uint32_t maxCount = 2048) {
    kvDMNodeCollection found(maxCount);
    from->FindNodes(query, found);
    return Tags(found);
  }

  std::unique_ptr<kvDMNode> root;
  kvDMNode* group = nullptr;
};

TEST_F(DMNodeQuery, AnswersTheQueryTable) {
  struct Case {
    const char16_t* query;
    const char* expected;
  };
  const Case cases[] = {
      {u"combat/combatants/item[@name='A']", "i1,i3"},
      {u"combat/combatants/item[@name=\"A\"]", "i1,i3"},
      {u"combat/combatants/item[@name=A]", "i1,i3"},
      {u"combat/combatants/item[@id=2]", "i2"},
      {u"combat/combatants/*[@mode='human']", "i1"},
      {u"combat/combatants/item[@mode!='ai']", "i1,i3"},  // a not-equal test holds without the attribute
      {u"combat/combatants/item[@mode]", "i3"},           // no operator: absent or empty
      {u"//item[@text_uid!='']", "i2,i2"},  // once below combat, once more through the link
      {u"//unit[@name='tiger']", "u1,u3"},
      {u"//unit", "u1,inner,deep,u3"},
      {u"/root/units/unit", "u1"},
      {u"/units", ""},
      {u"*", "combat,units,s,lnk"},
      {u"./combat", "combat"},
      {u"units/group/../unit", "u3"},          // the matched node's children climb back to it
      {u"units/unit/unit/../../unit", "inner"},  // deep climbs two levels to u1
      {u"units/unit/..", ""},
      {u"units/unit/../..", ""},
      {u"combat//combatants/item[@id=1]", "i1"},  // a doubled separator is a plain one
      {u"units/unit[@name='tiger']//unit", "deep"},  // below the matching node's children
      {u"units/*[unit]", "u1,g"},
      {u"combat/combatants/item[@id='2'", "i2"},  // the predicate may run to the end
      {u"lnk/item[@id=3]", "i3"},
      {u"", ""},
      {u"/", ""},
      {u".", ""},
      {u"..", ""},
      {u"//", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Find(root.get(), c.query), c.expected) << kvString(c.query).ToUtf8();
  }
}

TEST_F(DMNodeQuery, DescendantSearchExcludesTheStartNode) {
  kvDMNode* u1 = root->GetNode(u"units/unit");
  EXPECT_EQ(Find(u1, u"//unit"), "inner,deep");
  EXPECT_EQ(Find(group, u"./unit[@name=tiger]"), "u3");
  EXPECT_EQ(Find(group, u"../unit"), "u1");
  EXPECT_EQ(Find(group, u"/root/settings"), "s");
}

TEST_F(DMNodeQuery, StopsAtTheCollectionsMaximumCount) {
  EXPECT_EQ(Find(root.get(), u"//unit", 2), "u1,inner");
  kvDMNode* first = root->GetNode(u"combat/combatants/item[@name='A']");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first->GetAttribute(u"tag"), u"i1");
  EXPECT_EQ(root->GetNode(u"combat/nothing"), nullptr);
}

TEST_F(DMNodeQuery, LinksAnswerWithTheirTargetsChildren) {
  auto* link = static_cast<kvDMNodeLink*>(root->GetChild(u"lnk"));
  EXPECT_EQ(link->GetTargetPath(), u"/root/combat/combatants");
  ASSERT_NE(link->GetFirstChild(), nullptr);
  EXPECT_EQ(*link->GetFirstChild()->GetAttribute(u"tag"), u"i1");
  EXPECT_EQ(*link->GetAttribute(u"tag"), u"lnk");  // its own attributes stay its own
  EXPECT_EQ(Find(link, u"item[@id=2]"), "i2");

  // Setting an attribute the link lacks sets it on the target too.
  link->SetAttribute(u"seen", u"1");
  EXPECT_TRUE(root->GetChildByPath(u"combat/combatants")->HasAttribute(u"seen"));
  link->SetAttribute(u"tag", u"changed");
  EXPECT_EQ(*root->GetChildByPath(u"combat/combatants")->GetAttribute(u"tag"), u"combatants");
}

TEST_F(DMNodeQuery, ALinkWithoutTargetLogsOnceAndAnswersAsAPlainNodeUntilALoadFinishes) {
  auto* link = static_cast<kvDMNodeLink*>(root->AddChild(new kvDMNodeLink(u"broken", u"/root/missing")));
  test::LogCapture log;
  EXPECT_EQ(link->GetFirstChild(), nullptr);
  EXPECT_EQ(link->GetChild(u"x"), nullptr);
  EXPECT_EQ(link->GetTarget(), link);
  // The failed search is remembered: later uses neither search nor log again.
  root->AddChild(new kvDMNode(u"missing"));
  EXPECT_EQ(link->GetTarget(), link);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>(1, u"ERROR: kvDMNodeLink: Can't find the target node '/root/missing'"));
  // A finished load may have added the target: the next use searches once more.
  kvDMNodeLink::RetryFailedSearches();
  EXPECT_EQ(link->GetTarget(), root->GetChild(u"missing"));
}

// "//" fans out to every descendant and ".." climbs back, so each pair multiplies the work; a
// query stops after visiting kMaxQueryVisits nodes, logs once and finds nothing.
TEST(DMNodeQueryBudget, AQueryThatVisitsTooManyNodesStopsAndFindsNothing) {
  // root / a (b c d e), f g h i j, l (x): twelve nodes make seven "//.." pairs explode.
  kvDMNode root(u"root");
  kvDMNode* a = root.AddChild(new kvDMNode(u"a"));
  for (const char16_t* name : {u"b", u"c", u"d", u"e"}) a->AddChild(new kvDMNode(name));
  for (const char16_t* name : {u"f", u"g", u"h", u"i", u"j"}) root.AddChild(new kvDMNode(name));
  kvDMNode* l = root.AddChild(new kvDMNode(u"l"));
  l->AddChild(new kvDMNode(u"x"));
  const std::u16string explosive = u"//..//..//..//..//..//..//..//x";

  test::LogCapture log;
  kvDMNodeCollection found;
  l->FindNodes(explosive, found);
  EXPECT_EQ(found.Count(), 0u);  // not the matches found before the budget ran out
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], u"ERROR: kv::kvDMNode::FindNodes: the query '" + explosive +
                                u"' visits more than 1000000 nodes; it finds nothing");
  // A new query has a budget of its own.
  EXPECT_EQ(root.GetNode(u"//x"), l->GetFirstChild());
}

TEST_F(DMNodeQuery, LinksIntoTheirOwnAncestorsDoNotLoopForever) {
  kvDMNode* units = root->GetChild(u"units");
  kvDMNode* loop = units->AddChild(new kvDMNodeLink(u"loop", u"/root/units"));
  loop->kvDMNode::SetAttribute(u"tag", u"loop");
  // The link shows units' children once more below itself, then stops.
  EXPECT_EQ(Find(root.get(), u"//unit[@name='deep']"), "deep,deep");
  // A link whose target precedes it in the same list: walking the list ends.
  kvDMNode* before = group->AddChild(new kvDMNodeLink(u"back", u"../unit"));
  int count = 0;
  for (kvDMNode* c = group->GetFirstChild(); c && count < 10; c = c->GetNextSibling()) ++count;
  EXPECT_EQ(count, 2);
  EXPECT_EQ(before->GetNextSibling(), nullptr);
  // A relative target that runs through the link itself ends too.
  auto* self = static_cast<kvDMNodeLink*>(group->AddChild(new kvDMNodeLink(u"self", u"//x")));
  test::LogCapture log;
  EXPECT_EQ(self->GetTarget(), self);
}

TEST(DMQueryBuild, FillsPlaceholdersWithSafeValues) {
  kvString query;
  ASSERT_TRUE(kv::kvDMQuery::Build(query, u"//unit[@name='%s']", {u"Tiger II"}));
  EXPECT_EQ(query, u"//unit[@name='Tiger II']");
  ASSERT_TRUE(kv::kvDMQuery::Build(query, u"combat/combatants/item[@id=%d]", {int32_t{-4}}));
  EXPECT_EQ(query, u"combat/combatants/item[@id=-4]");
  ASSERT_TRUE(kv::kvDMQuery::Build(query, u"./%s[@id=%s] 100%%", {u"item", u"a/b"}));
  EXPECT_EQ(query, u"./item[@id=a/b] 100%");
  ASSERT_TRUE(kv::kvDMQuery::Build(query, u"//item[@text_uid!='%s']", {u""}));
  ASSERT_TRUE(kv::kvDMQuery::Build(query, u"//unit[@name='%s']", {u"a = b ! c"}));
  EXPECT_EQ(query, u"//unit[@name='a = b ! c']");
}

TEST(DMQueryBuild, RefusesValuesThatWouldChangeTheQuery) {
  struct Case {
    const char16_t* pattern;
    std::u16string_view value;
  };
  const Case cases[] = {
      {u"//unit[@name='%s']", u"x' or @name!='"},
      {u"//unit[@name='%s']", u"a\"b"},
      {u"//unit[@name='%s']", u"x]//item[@id=1"},
      {u"//unit[@name='%s']", u"x!="},    // would turn the test into "not x"
      {u"//unit[@name='%s']", u" tiger"},  // would match "tiger"
      {u"//unit[@name='%s']", u"tiger\n"},
      {u"item[@id=%s]", u"=1"},
      {u"item[@id=%s]", u"1!"},
      {u"./%s[@id=1]", u"a/b"},
      {u"./%s[@id=1]", u"*"},
      {u"./%s[@id=1]", u".."},
      {u"./%s[@id=1]", u""},
      {u"./%s[@id=1]", u"a[b"},
  };
  for (const auto& c : cases) {
    test::LogCapture log;
    kvString query(u"stale");
    EXPECT_FALSE(kv::kvDMQuery::Build(query, c.pattern, {c.value})) << kvString(c.value).ToUtf8();
    EXPECT_TRUE(query.empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Lines()[0].starts_with(u"ERROR: kv::kvDMQuery::Build: "));
  }
  kvString query;
  test::LogCapture log;
  EXPECT_FALSE(kv::kvDMQuery::Build(query, u"a[@id=%d]", {u"text"}));
  EXPECT_FALSE(kv::kvDMQuery::Build(query, u"a[@id=%d]", {}));
  EXPECT_FALSE(kv::kvDMQuery::Build(query, u"a", {int32_t{1}}));
}

}  // namespace
