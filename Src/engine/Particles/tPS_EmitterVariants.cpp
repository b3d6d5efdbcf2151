/*
 * Turns an emitter description into a concrete emitter and gives three of the variants their
 * behaviour. CreateEmitterFromDesc applies a cleaned copy of the description to a plain emitter,
 * then copies the parameters into the variant its flags select. An emitter of emitters loads a
 * second description as its template, and each emission copies that template into a new issued
 * emitter. External particles pass through one reused element, whose position and velocity become
 * a debris piece of the physics manager. That manager pointer is shared by all external-particle
 * emitters.
 */
#include "engine/Particles/tPS_EmitterVariants.h"

#include <cmath>
#include <string>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Particles/FileBlob.h"
#include "engine/Particles/PS_Log.h"
#include "engine/Particles/PS_Resources.h"
#include "engine/Particles/ParticleRecords.h"
#include "engine/Particles/tPS_Particle.h"
#include "engine/Particles/tPS_main.h"
#include "engine/Physics/PhysicsManager.h"

namespace crv {
namespace {

using Desc = ParticleEmitterDesc;

// Not owned here. While it is null, AddParticle asks the engine services for the manager at each
// particle.
PhysicsManager* g_debrisManager = nullptr;

std::u16string Wide(std::string_view text) { return toWideTemp(std::string(text).c_str()); }

// Removes one leading slash or backslash only: "/fx/a.tga" becomes "fx/a.tga", "//a.tga" becomes
// "/a.tga". The text is copied first because SetText writes back into the block it was read from.
void StripLeadingSlash(Desc& desc, size_t offset) {
  const std::string name(desc.block.Text(offset, Desc::kTextLength));
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) desc.block.SetText(offset, Desc::kTextLength, name.substr(1));
}

// The debris draws come from the engine's cosmetic source: lower + (upper - lower) x r / 32768.
float CosmeticRange(float low, float high) {
  return low + (high - low) * static_cast<float>(CosmeticRandom()) / 32768.0f;
}

// The model data of a model emitter, as the description names it.
void GiveModelData(tPS_Emitter_3D_model& emitter, const Desc& desc) {
  const std::string texture(desc.TextureFile());
  if (texture == "none") return;
  tPS_main* root = PS_Root();
  if (root == nullptr) return;
  const ParticleResource* resource = nullptr;
  const int32_t id = desc.block.Get<int32_t>(Desc::kModelResourceId);
  // An id of 1 or more is tried first. The texture name is the fallback when there is no id or the
  // id finds nothing.
  if (id >= 1) resource = root->Resources().ById(id);
  if (resource == nullptr && !texture.empty()) resource = root->Resources().GetResource(Wide(texture), false);
  if (resource == nullptr) return;
  if (!emitter.SetModelData(resource->bytes.data(), resource->bytes.size())) {
    PS_LogErrorF("PS:: ERROR : the model data resource %s is suspiciously long", texture.c_str());
  }
}

}  // namespace

// The caller owns the returned pointer. The flags are tested in a fixed order, so a description
// with both the emitter and the model bit becomes an emitter of emitters. The slashes are stripped
// before ApplyDescription, so the emitter is given the cleaned names.
tPS_Emitter* CreateEmitterFromDesc(const ParticleEmitterDesc& source) {
  ParticleEmitterDesc desc;
  CopyEmitterDesc(source, desc);
  StripLeadingSlash(desc, Desc::kTextureFile);
  StripLeadingSlash(desc, Desc::kShaderFile);
  auto plain = std::make_unique<tPS_Emitter>();
  plain->ApplyDescription(desc);
  const uint32_t variant = desc.VariantFlags();
  std::unique_ptr<tPS_Emitter> made;
  if ((variant & Desc::kEmitterOfEmitters) != 0) {
    auto emitter = std::make_unique<tPS_Emitter_Emitter>();
    emitter->CopyParametersFrom(*plain);
    emitter->LoadTemplate(Wide(desc.SecondFile()));
    made = std::move(emitter);
  } else if ((variant & Desc::kModelEmitter) != 0) {
    auto emitter = std::make_unique<tPS_Emitter_3D_model>();
    emitter->CopyParametersFrom(*plain);
    // Comes after the copy, so the factor ends at 0 whatever the copied parameters hold.
    emitter->SetGravityFactor(0.0f);
    emitter->SetModelName(Wide(desc.SecondFile()));
    GiveModelData(*emitter, desc);
    made = std::move(emitter);
  } else if ((variant & Desc::kExternalParticles) != 0) {
    auto emitter = std::make_unique<tPS_Emitter_External_particles>();
    emitter->CopyParametersFrom(*plain);
    made = std::move(emitter);
  } else {
    made = std::move(plain);
  }
  return made.release();
}

// ---- emitter of emitters ----

tPS_Emitter_Emitter::~tPS_Emitter_Emitter() = default;

void tPS_Emitter_Emitter::LoadTemplate(const std::u16string& fileName) {
  // The old template goes first, so after a failed load Emit finds none and emits nothing.
  m_template.reset();
  FileBlob blob;
  blob.Load(fileName.c_str(), FileBlob::kReadNow);
  if (!blob.IsLoaded()) return;
  ParticleEmitterDesc desc;
  if (ReadEmitterRecord(blob.Data(), static_cast<size_t>(blob.Size()), desc) == 0) return;
  // A template that emits emitters itself would nest without end: it is built as a plain emitter.
  desc.block.Set<uint32_t>(Desc::kVariantFlags, desc.VariantFlags() & ~Desc::kEmitterOfEmitters);
  // LoadTemplate and CreateEmitterFromDesc call each other. With the bit cleared the inner call
  // cannot reach LoadTemplate again, so the recursion ends here.
  SetTemplate(std::unique_ptr<tPS_Emitter>(CreateEmitterFromDesc(desc)));
}

void tPS_Emitter_Emitter::SetTemplate(std::unique_ptr<tPS_Emitter> emitter) {
  m_template = std::move(emitter);
  if (m_template) {
    m_templateMode = m_template->ParticleKind() == Desc::kNoParticle ? kTemplateEmitsNothing : kTemplateEmits;
  }
}

tPS_Element* tPS_Emitter_Emitter::Emit() {
  if (!m_template) return nullptr;
  const int32_t count = EmissionCount((Description().Flags() & Desc::kBurst) != 0, Rate());
  if (count == 0) return nullptr;
  tPS_Element* last = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    auto* issued = new tPS_Emitter_Issuer();
    issued->CopyParametersFrom(*m_template);
    // Read before LaunchParticle, whose spawn parameters carry a delay of 0, and put back
    // afterwards.
    const float delay = issued->Delay();
    LaunchParticle(*issued);
    // The issued emitter keeps its own start delay and does not pass this emitter's velocity on.
    issued->SetDelay(delay);
    issued->SetDirection(EmissionDirection().x, EmissionDirection().y, EmissionDirection().z);
    // DrawVelocity tests this bit on the issued emitter. Without it each of its particles would
    // get the issued emitter's own velocity added.
    issued->SetVariantFlags(issued->Description().VariantFlags() | Desc::kNoInheritedVelocity);
    AddParticle(issued);
    last = issued;
  }
  return last;
}

// ---- issued emitter ----

void tPS_Emitter_Issuer::FrameMove(float dt, const crvVec3* camera, FrameContext* context) {
  // The speed line belongs to the parent and is read at the normalised age: age 2 of lifetime 8
  // looks up 0.25, a lifetime that is not positive looks up 1. The scale is set before the base
  // FrameMove so that this frame's step already uses it.
  if ((Flags() & Desc::kSpeedTimeline) != 0) {
    auto* parent = Parent() != nullptr && (Parent()->Flags() & kIsEmitter) != 0 ? static_cast<tPS_Emitter*>(Parent())
                                                                                 : nullptr;
    if (parent != nullptr && parent->HasLine(kSpeed)) {
      const float t = Lifetime() > 0.0f ? Age() / Lifetime() : 1.0f;
      const float* value = parent->LookupLine(kSpeed, t);
      SetSpeedScale(value != nullptr ? *value : 1.0f);
    } else {
      // Without an emitter parent or a speed line there is nothing to follow, so later frames skip
      // the search.
      ClearFlags(Desc::kSpeedTimeline);
    }
  }
  tPS_Emitter::FrameMove(dt, camera, context);
}

tPS_Element* tPS_Emitter_Issuer::Emit() {
  tPS_Element* last = tPS_Emitter::Emit();
  if (last != nullptr && last->ClassCode() == kParticleFxCode &&
      (Description().ParticleOptions() & Desc::kStretchedParticles) != 0) {
    // Replaces the direction set at launch with the issued emitter's own direction of travel.
    const crvVec3 d = PS_Normalised(Velocity());
    last->SetDirection(d.x, d.y, d.z);
  }
  return last;
}

// ---- model emitter ----

bool tPS_Emitter_3D_model::SetModelData(const uint8_t* bytes, size_t size) {
  // Cleared before the check, so refused data leaves the emitter without model data rather than
  // with the old bytes.
  m_modelData.clear();
  if (bytes == nullptr || size >= kMaxModelData) return false;
  m_modelData.assign(bytes, bytes + size);
  return true;
}

// ---- external particles ----

tPS_Emitter_External_particles::tPS_Emitter_External_particles()
    : m_placeholder(std::make_unique<tPS_Element>()) {}

tPS_Emitter_External_particles::~tPS_Emitter_External_particles() = default;

void tPS_Emitter_External_particles::SetPhysicsManager(PhysicsManager* manager) { g_debrisManager = manager; }

// Each call returns the same element, so a burst overwrites it at every launch. AddParticle must
// therefore take its values before the next one.
tPS_Element* tPS_Emitter_External_particles::CreateParticle() { return m_placeholder.get(); }

void tPS_Emitter_External_particles::AddParticle(tPS_Element* particle) {
  // Any other element takes the normal path into the particle list. The placeholder must not,
  // since m_placeholder owns it.
  if (particle != m_placeholder.get()) {
    tPS_Emitter::AddParticle(particle);
    return;
  }
  PhysicsManager* physics =
      g_debrisManager != nullptr
          ? g_debrisManager
          : crv::EngineServices::callHeld<&crv::EngineServices::getPhysicsManager>(u"getPhysicsManager()");
  if (physics == nullptr) return;
  const Desc& d = Description();
  // The pairs are not stored in x, y, z order: x reads the second pair (476, 480), y the first
  // (468, 472) and z the third.
  const crvVec3 angular{CosmeticRange(d.GetFloat(476), d.GetFloat(480)), CosmeticRange(d.GetFloat(468), d.GetFloat(472)),
                        CosmeticRange(d.GetFloat(484), d.GetFloat(488))};
  // Lifetime and scale are drawn anew from the description; only position and velocity come from
  // the launched placeholder.
  const float lifetime = CosmeticRange(d.GetFloat(Desc::kParticleLifetimeMin), d.GetFloat(Desc::kParticleLifetimeMax));
  const float scale = CosmeticRange(d.GetFloat(Desc::kSizeMin), d.GetFloat(Desc::kSizeMax));
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if ((Flags() & Desc::kColorTimeline) != 0) {
    // The piece gets a single colour, the timeline's value at age 0, or white without a timeline.
    if (const tRGBA* c = LookupColor(0.0f)) {
      colour[0] = c->r;
      colour[1] = c->g;
      colour[2] = c->b;
      colour[3] = c->a;
    }
  }
  physics->spawnDebris(std::string(d.SecondFile()), particle->Position(), particle->Velocity(), angular, lifetime, scale,
                       colour);
}

}  // namespace crv
