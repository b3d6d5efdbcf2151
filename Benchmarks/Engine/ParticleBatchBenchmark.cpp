// A particle frame of about 16,000 batched particles from four emitters with size and colour
// timelines: the root's FrameMove (emission, the element tree, timelines, the quads written into
// the headless device's CPU-memory batches) against a plain loop over an array of the same
// per-particle state doing the same integration and timeline lookups and writing the same 336 bytes
// per particle, in the same run. The goal is a ratio below 2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Particles/PS_BatchVertex.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/ParticleDescriptions.h"
#include "engine/Particles/tPS_Emitter.h"
#include "engine/Particles/tPS_Shaders.h"
#include "engine/Particles/tPS_main.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/RecordingExecutor.h"

namespace {

constexpr int kEmitters = 4;
constexpr float kRate = 1000.0f;
constexpr float kLifetime = 4.0f;  // 4 x 1000 x 4 = 16,000 particles once steady
constexpr float kFrame = 0.016f;
constexpr const char* kEffect = R"(float4x4 mWorldViewProjection;
texture ColorTexture;
float4 MainVS(float4 p : POSITION) : POSITION { return mul(p, mWorldViewProjection); }
float4 MainPS() : COLOR { return float4(1, 1, 1, 1); }
technique RenderVS { pass P0 { VertexShader = compile vs_2_0 MainVS(); PixelShader = compile ps_2_0 MainPS(); } }
)";

// Answers each name ending in .fx with the same effect text and returns 0 for the rest, which
// includes the emitters' .tga textures. A null buffer yields the length alone, and the length
// leaves out the terminating zero.
int32_t ServeEffect(const char16_t* name, uint8_t** buffer, int32_t* size) {
  const std::u16string file = name != nullptr ? name : u"";
  if (file.size() < 3 || file.compare(file.size() - 3, 3, u".fx") != 0) return 0;
  const size_t length = std::strlen(kEffect);
  if (buffer != nullptr) {
    *buffer = new uint8_t[length];
    std::memcpy(*buffer, kEffect, length);
  }
  if (size != nullptr) *size = static_cast<int32_t>(length);
  return static_cast<int32_t>(length);
}

// Key times are fractions of a particle's life, not seconds. The emitters and the plain loop's
// timelines are set from these same three arrays, so both sides look up the same curves.
const float kTimes[3] = {0.0f, 0.3f, 1.0f};
const float kSizes[3] = {0.5f, 1.5f, 3.0f};
const crv::tRGBA kColours[3] = {{1, 1, 1, 1}, {0.8f, 0.7f, 0.6f, 0.7f}, {0.3f, 0.3f, 0.3f, 0.0f}};

// Fills one emitter's description. The defaults are set first, so the values below replace them
// and fields not named here keep their defaults.
void Describe(crv::ParticleEmitterDesc& d, int index) {
  using D = crv::ParticleEmitterDesc;
  d.InitDefaults();
  d.block.Set<uint32_t>(D::kEmitterFlags, D::kSizeTimeline | D::kColorTimeline);
  d.block.Set<int32_t>(D::kParticleKind, D::kBatchedParticle);
  d.block.SetText(D::kShaderFile, 64, "bench_batch.fx");
  // Even emitters use one texture and odd ones the other, so the four emitters split into two
  // pairs.
  d.block.SetText(D::kTextureFile, 64, index % 2 == 0 ? "smoke.tga" : "fire.tga");
  d.block.Set<float>(D::kEmissionRate, kRate);
  // A lifetime of 1e9 seconds keeps the emitters alive through the warm-up and the measurement.
  d.block.Set<float>(D::kLifetimeMin, 1e9f);
  d.block.Set<float>(D::kLifetimeMax, 1e9f);
  // Minimum and maximum are equal, so every particle lives exactly 4 seconds and the steady count
  // follows from rate times lifetime.
  d.block.Set<float>(D::kParticleLifetimeMin, kLifetime);
  d.block.Set<float>(D::kParticleLifetimeMax, kLifetime);
  d.block.Set<int32_t>(D::kShape, 1);
  // The three floats lie next to each other in the block, hence the step of 4 bytes per axis.
  for (size_t axis = 0; axis < 3; ++axis) d.block.Set<float>(D::kShapeSize + 4 * axis, 2.0f);
  // The middle of this range, 0.2, is the fixed gravity of the particles in PlainArrayBatches.
  d.block.Set<float>(D::kGravityMin, 0.1f);
  d.block.Set<float>(D::kGravityMax, 0.3f);
  d.floatLines[D::kSizeLine].SetKeys(3, kTimes, kSizes);
  d.colorLine.SetKeys(3, kTimes, kColours);
}

struct World {
  World() {
    platform::d3d9::SetLogSink([](std::string_view) {});
    crv::RegisterEngineClasses();
    crvEngineInitParams params;
    params.width = 64;
    params.height = 32;
    params.getFileCallback = &ServeEffect;
    engine = std::make_unique<crvMain>();
    engine->init(params);
    crv::facade::EnginePointer() = engine.get();
    platform::d3d9::Direct3D9 d3d(platform::d3d9::DefaultAdapterConfiguration());
    platform::d3d9::PresentParameters p;
    p.backBufferWidth = 64;
    p.backBufferHeight = 32;
    d3d.CreateDevice(0, 0, p, device, std::make_unique<platform::d3d9::RecordingExecutor>());
    // The root gets the bare device pointer, so the device must outlive it; the destructor
    // therefore resets the root first.
    root = std::make_unique<crv::tPS_main>(device.get(), nullptr, 0);
    for (int i = 0; i < kEmitters; ++i) {
      crv::ParticleEmitterDesc desc;
      Describe(desc, i);
      crv::tPS_Emitter* emitter = crv::CreateEmitterFromDesc(desc);
      emitter->SetPosition(100.0f * static_cast<float>(i), 0.0f, 0.0f);
      // World keeps no pointer to the emitter and never deletes it; from here on it is reached
      // through the root's effect list.
      root->AddEmitter(emitter);
    }
    // Until the first particles expire: the count is steady from then on.
    const crvVec3 camera{0.0f, 10.0f, 0.0f};
    // This simulates 4.5 seconds, about 282 frames of 0.016, which is half a second beyond the
    // first particle's lifetime.
    for (float t = 0.0f; t < kLifetime + 0.5f; t += kFrame) root->FrameMove(kFrame, &camera, nullptr);
  }
  ~World() {
    root.reset();
    device.reset();
    crv::facade::EnginePointer() = nullptr;
    engine.reset();
  }
  // Adds up the live particles of all effects. The plain loop sizes its array from this sum, so
  // both sides handle about the same number.
  int32_t Particles() const {
    int32_t n = 0;
    for (size_t i = 0; i < root->EffectList().Size(); ++i) n += root->EffectList().At(i)->GetParticleCount();
    return n;
  }

  std::unique_ptr<crvMain> engine;
  std::unique_ptr<platform::d3d9::Device> device;
  std::unique_ptr<crv::tPS_main> root;
};

World& TheWorld() {
  static World world;
  return world;
}

void ParticleRootBatches(benchmark::State& state) {
  World& world = TheWorld();
  const crvVec3 camera{0.0f, 10.0f, 0.0f};
  for (auto _ : state) {
    // Each iteration advances the shared simulation by one frame from where the previous one
    // stopped; nothing is reset between repetitions.
    world.root->FrameMove(kFrame, &camera, nullptr);
    benchmark::DoNotOptimize(world.root->Shaders().ById(0)->QuadCount());
  }
  state.counters["particles"] = world.Particles();
}

// The state a batched particle's update reads and writes, in a plain array: motion, life, size,
// rotation, spin, the texture rectangle, the animation and the option words.
struct Plain {
  crvVec3 position, velocity, direction, spinAxis;
  float speedScale, axisSpeed, delay, age, lifetime, gravity, wind, spawnSize;
  float rotation, rotationSpeed, shaderParameter, stretch;
  float u0, v0, u1, v1;
  int32_t frame, frameCount;
  float frameDuration, timer;
  uint32_t flags, options;
};

void PlainArrayBatches(benchmark::State& state) {
  // Calling TheWorld here builds and warms up the world if no earlier benchmark has done so,
  // outside the timed loop.
  const int32_t count = TheWorld().Particles();
  std::vector<Plain> particles(static_cast<size_t>(count));
  for (size_t i = 0; i < particles.size(); ++i) {
    Plain& p = particles[i];
    // Clearing the whole record leaves delay, wind, flags and options at zero. The loop below
    // still tests them for each particle, as the update it mirrors must, but takes none of those
    // branches.
    p = {};
    p.position = {static_cast<float>(i % 97), 0.0f, 0.0f};
    p.velocity = {0.1f, 1.5f, 0.2f};
    p.direction = {0.0f, 1.0f, 0.0f};
    p.speedScale = 1.0f;
    p.axisSpeed = 1.0f;
    // Ages run from 0 to 3.99 in steps of 0.01, all below the lifetime of 4, so the particles
    // expire spread over many frames and not all at once.
    p.age = static_cast<float>(i % 400) * 0.01f;
    p.lifetime = kLifetime;
    p.gravity = 0.2f;
    p.spawnSize = 0.8f;
    p.rotationSpeed = 3.14f;
    p.shaderParameter = 1.0f;
    p.u1 = p.v1 = 1.0f;
    p.frameCount = 1;
    p.frameDuration = 1.0f;
  }
  crv::tFloatTimeLine sizeLine;
  crv::tColorTimeLine colourLine;
  sizeLine.SetKeys(3, kTimes, kSizes);
  colourLine.SetKeys(3, kTimes, kColours);
  // There is one quad per particle, and a particle writes at most one each frame, so the write
  // index stays in range.
  std::vector<crv::PS_BatchQuad> batch(particles.size());
  const crv::PS_CornerTable corners(crv::PS_CornerTable::kUpright);
  // The wind is read once, before timing, and stays the same for all iterations.
  const crvVec3 wind = crv::PS_Globals().wind.current;
  for (auto _ : state) {
    size_t written = 0;
    for (Plain& p : particles) {
      // A lifetime of zero gives 1, the end of the timeline, instead of a division by zero. An age
      // of 1.2 out of 4 gives 0.3, the time of the middle key.
      const float t = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
      const crv::tRGBA* colour = colourLine.Lookup(t);
      // The colour is taken at the age before this frame's step, whereas the size further down
      // uses the age after it.
      const float r = colour->r, g = colour->g, b = colour->b, a = colour->a;
      // The element step.
      if (p.delay > 0.0f) {
        // A particle still waiting is skipped without a quad. Once the delay drops below zero it
        // moves in that same frame: 0.010 becomes -0.006 and the step goes on.
        p.delay -= kFrame;
        if (p.delay >= 0.0f) continue;
      }
      // The displacement uses the velocity from before gravity changes it on the next line, so
      // swapping the two would alter the path. A vertical speed of 1.5 gives 0.024 in the first
      // frame.
      crvVec3 d = p.velocity * (kFrame * p.speedScale) + p.spinAxis * (p.axisSpeed * kFrame);
      p.velocity.y -= 9.8f * p.gravity * kFrame;
      if (p.wind != 0.0f) d = d + wind * (p.wind * kFrame);
      p.position = p.position + d;
      p.age += kFrame;
      // An expired particle starts again at age 0 in place, which keeps the count constant without
      // removing or emitting anything.
      if (p.age > p.lifetime) p.age = 0.0f;
      // The quad.
      const float s = p.spawnSize * *sizeLine.Lookup(p.age / p.lifetime);
      p.rotation += kFrame * p.rotationSpeed;
      float u0 = p.u0, v0 = p.v0, u1 = p.u1, v1 = p.v1;
      if ((p.options & 1u) != 0) {
        p.timer += kFrame;
        if (p.timer > p.frameDuration) {
          if (++p.frame >= p.frameCount) p.frame = 0;
          // Subtracting the duration, rather than clearing the timer, carries the surplus time
          // into the next animation frame.
          p.timer -= p.frameDuration;
        }
        u1 = u0 + 0.5f;
        v1 = v0 + 0.5f;
      }
      std::array<crv::PS_QuadCorner, 4> quad{};
      if ((p.flags & crv::tPS_Element::kStretched) != 0) {
        // A stretched quad takes its corners from the direction of travel, forwards and backwards,
        // and the sign of the size tells the two sides apart; rotation plays no part.
        const crv::PS_Corner plus{p.direction.x * p.stretch, p.direction.y * p.stretch, p.direction.z * p.stretch};
        const crv::PS_Corner minus{-plus.x, -plus.y, -plus.z};
        quad = {{{s, minus, u0, v0}, {-s, plus, u1, v0}, {-s, minus, u0, v1}, {s, plus, u1, v1}}};
      } else {
        // An unstretched quad takes its four corners from the table built before the loop, so no
        // sine or cosine is written out per particle here.
        const crv::PS_Corners& c = corners.Lookup(p.rotation);
        quad = {{{s, c[0], u0, v0}, {s, c[1], u1, v0}, {s, c[2], u0, v1}, {s, c[3], u1, v1}}};
      }
      // The index advances only when a quad is written, so delayed particles leave no gaps in the
      // batch.
      crv::PS_FillQuad(batch[written++].data(), p.position, quad, p.shaderParameter, r, g, b, a);
    }
    benchmark::DoNotOptimize(batch.data());
    // Makes the compiler treat the batch memory as read, so the quad writes cannot be dropped as
    // unused.
    benchmark::ClobberMemory();
  }
  state.counters["particles"] = static_cast<double>(count);
}

BENCHMARK(ParticleRootBatches);
BENCHMARK(PlainArrayBatches);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 9, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double root = reporter.Median("ParticleRootBatches");
  const double plain = reporter.Median("PlainArrayBatches");
  // Stops before the ratio is formed if either median is unusable or the reporter recorded a
  // failure.
  if (root <= 0.0 || plain <= 0.0 || reporter.Failed()) return 1;
  std::printf("\n%d batched particles: root %.1f us, plain array %.1f us, ratio %.2f (goal below 2)\n",
              TheWorld().Particles(), root * 1e6, plain * 1e6, root / plain);
  return 0;
}
