// The path-query engine of kv::kvDMNode: FindNodes and GetNode.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Log/kvLog.h"

namespace kv {
namespace {

// Beyond this recursion depth a query matches nothing more (a backstop for odd trees).
constexpr int kMaxQueryDepth = 1024;

// Texts the query engine compares with at every step, made once (a query visits many nodes).
constexpr std::u16string_view kStepDelimiters = u"/[";
constexpr std::u16string_view kPredicateEnd = u"]";
constexpr std::u16string_view kAnyName = u"*";
constexpr std::u16string_view kSelf = u".";
constexpr std::u16string_view kParent = u"..";
constexpr std::u16string_view kDescendants = u"//";

// Skips delimiters at the position, returns the text up to the next delimiter (or the end) and
// moves the position past that delimiter; endedBy receives the delimiter (0 at the end).
std::u16string_view NextToken(std::u16string_view text, std::u16string_view delimiters, size_t& position,
                              char16_t* endedBy = nullptr) {
  while (position < text.size() && delimiters.find(text[position]) != std::u16string_view::npos) ++position;
  const size_t start = position;
  while (position < text.size() && delimiters.find(text[position]) == std::u16string_view::npos) ++position;
  const std::u16string_view token = text.substr(start, position - start);
  if (endedBy) *endedBy = position < text.size() ? text[position] : 0;
  if (position < text.size()) ++position;
  return token;
}

std::u16string_view Trim(std::u16string_view text, std::u16string_view set) {
  const size_t first = text.find_first_not_of(set);
  if (first == std::u16string_view::npos) return {};
  const size_t last = text.find_last_not_of(set);
  return text.substr(first, last - first + 1);
}

// The nodes one query may still visit, shared by the query and its predicate tests. "//" and ".."
// steps can make the same nodes be visited again and again, so the depth limit alone does not
// bound the work.
struct QueryBudget {
  uint32_t visitsLeft = kvDMNode::kMaxQueryVisits;
  bool exhausted = false;
};

class QueryRun {
 public:
  QueryRun(kvDMNodeCollection* collection, QueryBudget& budget) : m_collection(collection), m_budget(budget) {}

  // Match(node, query); with `relative` set, the query is read as "*/" + query (the rest of the
  // query then applies to the node's children), without building that text.
  bool Match(kvDMNode* node, std::u16string_view query, bool relative = false) {
    if (!node || (query.empty() && !relative) || m_depth >= kMaxQueryDepth) return false;
    if (m_budget.visitsLeft == 0) {
      m_budget.exhausted = true;
      return false;
    }
    --m_budget.visitsLeft;
    ++m_depth;
    const bool matched = MatchStep(node, query, relative);
    --m_depth;
    return matched;
  }

 private:
  bool Full() const { return m_collection && m_collection->IsFull(); }

  bool MatchStep(kvDMNode* node, std::u16string_view query, bool relative) {
    std::u16string_view step = kAnyName;
    std::u16string_view predicate;
    std::u16string_view rest = query;
    if (!relative) {
      size_t position = 0;
      char16_t endedBy = 0;
      step = NextToken(query, kStepDelimiters, position, &endedBy);
      if (endedBy == u'[') predicate = NextToken(query, kPredicateEnd, position);
      rest = query.substr(position);
    }

    if (step == kSelf || step == kParent) {
      kvDMNode* context = step == kSelf ? node : node->GetParent();
      if (!context) return false;
      if (rest.empty() || rest.front() == u'.') return Match(context, rest);
      return Match(context, rest, true);
    }

    bool matched = false;
    if (!relative && query.size() > 2 && query.starts_with(kDescendants)) {
      matched = Match(node, query.substr(2), true);
      step = kAnyName;
      rest = query;
      predicate = {};
    }

    if (Full()) return true;
    if (step.empty() || (step != kAnyName && node->GetName() != step) || !PredicateHolds(node, predicate)) {
      return matched;
    }
    if (rest.empty()) {
      if (m_collection) m_collection->Add(node);
      return true;
    }
    return MatchChildren(node, rest) || matched;
  }

  bool MatchChildren(kvDMNode* node, std::u16string_view rest) {
    // A link shows its target's children; a link met again below itself would lead round a cycle.
    if (node->IsLink()) {
      for (const kvDMNode* active : m_activeLinks) {
        if (active == node) return false;
      }
      m_activeLinks.push_back(node);
    }
    bool matched = false;
    for (kvDMNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
      if (Match(child, rest)) {
        matched = true;
        if (!m_collection) break;  // only the answer is wanted, not the nodes
      }
      if (Full() || m_budget.exhausted) break;
    }
    if (node->IsLink()) m_activeLinks.pop_back();
    return matched;
  }

  bool PredicateHolds(kvDMNode* node, std::u16string_view predicate) {
    if (predicate.empty()) return true;
    if (predicate.front() == u'@') {
      size_t position = 0;
      const std::u16string_view name = NextToken(predicate, u" @!=", position);
      // The comparison text is what follows the "@" and the name.
      const size_t nameEnd = name.empty() ? 1 : static_cast<size_t>(name.data() - predicate.data()) + name.size();
      const std::u16string_view tail = predicate.substr(nameEnd);
      const std::u16string_view wanted = Trim(tail, u" !=\"'\n\r\t");
      const bool notEqual = tail.find(u"!=") != std::u16string_view::npos;
      const kvString* text = node->GetAttribute(name);
      const std::u16string_view actual = text ? std::u16string_view(*text) : std::u16string_view();
      return notEqual ? actual != wanted : actual == wanted;
    }
    QueryRun test(nullptr, m_budget);
    test.m_activeLinks = m_activeLinks;
    test.m_depth = m_depth;
    return test.Match(node, predicate, true);
  }

  kvDMNodeCollection* m_collection;
  QueryBudget& m_budget;
  std::vector<const kvDMNode*> m_activeLinks;
  int m_depth = 0;
};

}  // namespace

void kvDMNode::FindNodesHere(std::u16string_view path, kvDMNodeCollection& collection) {
  if (path.empty()) return;
  // The matches go to the caller only when the query ran to its end.
  kvDMNodeCollection found(collection.MaxCount() - std::min(collection.Count(), collection.MaxCount()));
  QueryBudget budget;
  QueryRun run(&found, budget);
  if (path.size() >= 2 && path[0] == u'/') {
    kvDMNode* start = this;
    if (path[1] != u'/') {
      while (start->GetParent()) start = start->GetParent();
    }
    run.Match(start, path);
  } else if (path[0] == u'.') {
    run.Match(this, path);
  } else {
    run.Match(this, path, true);
  }
  if (budget.exhausted) {
    kvLog::Error(u"%S: the query '%s' visits more than %u nodes; it finds nothing", "kv::kvDMNode::FindNodes",
                 kvString(path).CStr(), kMaxQueryVisits);
    return;
  }
  for (kvDMNode* node : found) collection.Add(node);
}

void kvDMNode::FindNodes(std::u16string_view path, kvDMNodeCollection& collection) {
  FindNodesHere(path, collection);
}

kvDMNode* kvDMNode::GetNode(std::u16string_view path) {
  kvDMNodeCollection collection(1);
  FindNodesHere(path, collection);
  return collection.getItem(0);
}

}  // namespace kv
