// The minimum-cost assignment: least total cost, complete matchings, and the tie-breaks that
// decide which unit walks where on every client.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "logic/Fortification/AssignmentSolver.h"

namespace {

using Costs = std::vector<std::vector<int64_t>>;

// The place of every unit (-1 unmatched) for a complete graph of the cost rows.
std::vector<int32_t> Solve(const Costs& costs, int32_t places) {
  const auto units = static_cast<int32_t>(costs.size());
  logic::AssignmentGraph graph(units, places);
  for (int32_t i = 0; i < units; ++i)
    for (int32_t j = 0; j < places; ++j) graph.addEdge(i, j, costs[static_cast<size_t>(i)][static_cast<size_t>(j)]);
  logic::AssignmentWorkspace workspace;
  logic::AssignmentSolver(graph).solve(workspace);
  std::vector<int32_t> result;
  for (int32_t i = 0; i < units; ++i) {
    const int32_t m = workspace.match[static_cast<size_t>(i)];
    result.push_back(m < 0 ? -1 : m - units);
  }
  return result;
}

TEST(AssignmentSolver, FindsTheLeastTotalCost) {
  struct Case {
    const char* name;
    Costs costs;
    int32_t places;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      // Greedy would give unit 0 place 0 (cost 1) and unit 1 place 1 (cost 100).
      {"crossing beats greedy", {{1, 2}, {3, 100}}, 2, {1, 0}},
      {"three by three", {{4, 1, 3}, {2, 0, 5}, {3, 2, 2}}, 3, {1, 0, 2}},
      // A unit on its slot keeps it unless giving it up lowers the total.
      {"on-slot unit keeps its slot", {{-1000000, 50}, {40, 60}}, 2, {0, 1}},
      {"more units than places", {{5, 9}, {1, 7}, {8, 2}}, 2, {-1, 0, 1}},
      {"no places", {{1}, {2}}, 0, {-1, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(Solve(c.costs, c.places), c.expected) << c.name;
}

TEST(AssignmentSolver, BreaksTiesTowardTheLowerPlaceAndTheFirstPath) {
  EXPECT_EQ(Solve({{7, 7, 7}}, 3), (std::vector<int32_t>{0}));
  // Every pair costs the same: each phase's free unit takes the lowest free place.
  EXPECT_EQ(Solve({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}, 3), (std::vector<int32_t>{0, 1, 2}));
  // Symmetric pair: the first unit's path reaches place 0 first.
  EXPECT_EQ(Solve({{1, 1}, {1, 1}}, 2), (std::vector<int32_t>{0, 1}));
}

TEST(AssignmentSolver, LeavesNodesWithoutEdgesAloneAndRecordsCosts) {
  logic::AssignmentGraph graph(3, 3);
  graph.addEdge(0, 1, 4);
  graph.addEdge(2, 1, 2);
  graph.addEdge(2, 2, 9);
  graph.addEdge(3, 0, 1);   // outside: ignored
  graph.addEdge(0, -1, 1);  // outside: ignored
  logic::AssignmentWorkspace workspace;
  logic::AssignmentSolver(graph).solve(workspace);
  EXPECT_EQ(workspace.match[0], 3 + 1);
  EXPECT_EQ(workspace.match[1], -1);  // no edges
  EXPECT_EQ(workspace.match[2], 3 + 2);
  EXPECT_EQ(workspace.match[3], -1);  // a place without edges is never taken
  EXPECT_EQ(workspace.assignedCost[0], 4);
  EXPECT_EQ(workspace.assignedCost[2], 9);

  // The workspace only grows and serves a later, smaller solve; no units: every match -1.
  logic::AssignmentGraph empty(0, 2);
  logic::AssignmentSolver(empty).solve(workspace);
  EXPECT_EQ(workspace.capacity, 2);
  EXPECT_EQ(workspace.match[0], -1);
  EXPECT_EQ(workspace.match[1], -1);
}

}  // namespace

// Places and units from outside (scripts, files) may lie far beyond any battlefield: the pair cost
// saturates below the solver's infinity, so every such pair stays reachable, and the path sums
// cannot overflow.
TEST(AssignmentSolver, FarApartUnitsStillGetTheirCheapestPlaces) {
  const int64_t far = logic::AssignmentPairCost(1.0e9f, 0.0f);
  EXPECT_LT(far, logic::AssignmentSolver::kInfinite / 1024);
  EXPECT_EQ(logic::AssignmentPairCost(std::numeric_limits<float>::quiet_NaN(), 0.0f), far);
  EXPECT_EQ(logic::AssignmentPairCost(3.0f, 4.0f), 25000);

  // Unit 0 stands on place 0; unit 1 is about 1.7e7 away from it; place 1 is out of all range.
  // The cheapest whole assignment is unit 0 -> place 0 and unit 1 -> place 1.
  const float units[2][2] = {{0.0f, 0.0f}, {1.7e7f, 0.0f}};
  const float places[2][2] = {{0.0f, 0.0f}, {1.0e9f, 0.0f}};
  Costs costs(2, std::vector<int64_t>(2));
  for (size_t i = 0; i < 2; ++i)
    for (size_t j = 0; j < 2; ++j)
      costs[i][j] = logic::AssignmentPairCost(places[j][0] - units[i][0], places[j][1] - units[i][1]);
  EXPECT_EQ(Solve(costs, 2), (std::vector<int32_t>{0, 1}));

  // Costs as large as the graph admits: sums are added with a check, never wrapped.
  const int64_t big = logic::AssignmentSolver::kInfinite - 1;
  EXPECT_EQ(Solve({{0, big}, {big / 2, big}}, 2), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Solve({{big, big, big}, {big, big, big}, {big, big, 0}}, 3), (std::vector<int32_t>{0, 1, 2}));
}
