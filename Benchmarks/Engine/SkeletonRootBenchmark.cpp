// One frame of 300 animated items, each a skinned skeleton of 30 nodes playing a looping clip
// through its animation queue: as skeleton-root nodes, which take each node's model transform
// whole from the frame baked into the track, against the same items as plain nodes, which take
// the frame's local transform and compose it down the tree at the scene graph's update. Same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "engine/Core/Pointer.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Renderer/AnimsCollectsContainer.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/StandIn/HeadlessRenderer.h"

namespace {

constexpr int kItems = 300;
constexpr int kBones = 30;
constexpr int kFrames = 50;
constexpr float kFrameTime = 0.04f;
constexpr const char16_t* kTrackFile = u"Data/Skeleton.atr";

std::u16string BoneName(int bone) {
  std::u16string name = u"bone";
  for (const char c : std::to_string(bone)) name.push_back(static_cast<char16_t>(c));
  return name;
}

// One track per bone, each a looping clip over all its frames: a small swing about y and a shift.
void AddTracks(crv::HeadlessRenderer& renderer) {
  crv::AnimTracksCollection& collection = renderer.animsCollects().addCollection(kTrackFile);
  for (int bone = 0; bone < kBones; ++bone) {
    crv::Pointer<crv::AnimationTrack> track(new crv::AnimationTrack());
    for (int frame = 0; frame < kFrames; ++frame) {
      const float time = static_cast<float>(frame);
      const float swing = 0.01f * static_cast<float>(frame + bone);
      track->AddTranslatingKey(time, 0.0f, 0.5f, 0.1f * static_cast<float>(frame % 5));
      track->AddRotatingKey(time, 0.0f, swing, 0.0f, 1.0f);
      track->AddScalingKey(time, 1.0f, 1.0f, 1.0f, true);
    }
    track->SetAnimationSequenceInfo(0, true, 0.0f, (kFrames - 1) * kFrameTime, "loop");
    const std::u16string name = BoneName(bone);
    track->finalize(name.c_str(), 0.0f);
    // Named, the track joins the renderer's named tracks.
    track->setName(name.c_str());
    track->setFileName(kTrackFile);
    collection.addTrack(track.get());
  }
}

struct Scene {
  crv::HeadlessRenderer renderer;
  crv::Pointer<crv::SceneGraph> graph{new crv::SceneGraph()};
  std::vector<crv::Pointer<crv::Item>> items;

  explicit Scene(bool skeletonRoots) {
    renderer.animsCollects().setFileProbe([](const char16_t*) { return true; });
    AddTracks(renderer);
    for (int i = 0; i < kItems; ++i) {
      crv::Pointer<crv::Item> item(new crv::Item());
      crv::Pointer<crv::GeometryNode> skin(new crv::GeometryNode(kBones));
      // A spine of five with a limb of five on each: 30 nodes, each bound to its bone.
      std::vector<crv::Pointer<crv::Node1>> nodes;
      for (int bone = 0; bone < kBones; ++bone) {
        crv::Pointer<crv::Node1> node(new crv::Node1());
        node->setName(BoneName(bone).c_str());
        const std::string track = "bone" + std::to_string(bone);
        node->lua_setAnimationTrack(track.c_str());
        node->attachGeometry(skin.get(), bone);
        if (bone > 0) nodes[static_cast<size_t>(bone % 5 == 0 ? bone - 5 : bone - 1)]->attachChild(node.get());
        nodes.push_back(node);
      }
      item->insertNodesTree(nodes[0].get());
      item->animator().enqueue(0, 1.0f, 0.2f, false, 0.0f);
      items.push_back(item);
    }
    // The items asked for skeleton roots, which the frame's end makes; the plain side turns them
    // back into plain nodes.
    graph->update(0.0f, 0.0f, nullptr);
    if (!skeletonRoots) {
      for (const crv::Pointer<crv::Item>& item : items) item->getNode(0)->makeSkeletonRoot();
    }
  }
  ~Scene() {
    for (const crv::Pointer<crv::Item>& item : items) item->dispose();
    graph->dispose();
  }

  void Frame(float now) {
    for (const crv::Pointer<crv::Item>& item : items) item->animator().update(now, kFrameTime);
    graph->update(now, kFrameTime, nullptr);
  }
};

void RunFrames(benchmark::State& state, bool skeletonRoots) {
  Scene scene(skeletonRoots);
  const int32_t expected = skeletonRoots ? crv::CRV_NODE1_IN_ROOT : crv::CRV_NODE1;
  if (scene.items.front()->getNode(0)->getType() != expected) {
    state.SkipWithError("the items' roots are not of the kind measured");
    return;
  }
  int frame = 1;
  for (auto _ : state) {
    scene.Frame(static_cast<float>(frame) * kFrameTime);
    ++frame;
  }
}

void SkeletonRoots(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(SkeletonRoots);

void PlainNodes(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(PlainNodes);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 9, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double baked = reporter.Median("SkeletonRoots");
  const double plain = reporter.Median("PlainNodes");
  if (baked <= 0.0 || plain <= 0.0 || reporter.Failed()) return 1;
  std::printf("\nskinned skeletons' frame: skeleton roots %.1f us, plain nodes %.1f us, ratio %.2f (goal below 0.7)\n",
              baked * 1e6, plain * 1e6, baked / plain);
  return 0;
}
