/*
 * Teaches the data layer to read and write the render values it cannot handle by itself, and makes
 * the render behaviours and enums known by name. Four codecs pair a decoder, which turns JSON into
 * a value or reports a problem, with an encoder that turns the value back into JSON. Enums and
 * behaviour types then go into shared registries under the strings given here, so changing such a
 * string changes the name they are registered under.
 */
#include "engine/render/RenderTypes.h"

#include "engine/data/ValueCodec.h"
#include "engine/render/Animator.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/WorldText.h"

namespace burrow::engine {

void RegisterRenderTypes() {
  RegisterCodec<MaterialPtr>(
      "material path \"materials/Name\"",
      [](const nlohmann::json& j, DecodeContext& ctx, MaterialPtr& out) {
        // The comma operator reports the problem and then yields false, so each failure leaves a
        // message in the context as well as stopping the decode.
        if (!j.is_string()) return ctx.Problem(ExpectedButGot("a material path \"materials/Name\"", j)), false;
        std::string error;
        // A null result means the load failed, with the reason in the error string; the output is
        // then null too.
        out = Material::Load(j.get<std::string>(), &error);
        if (!out) return ctx.Problem(error), false;
        return true;
      },
      [](const MaterialPtr& m) { return m ? nlohmann::json("materials/" + m->Name()) : nlohmann::json(nullptr); });
  RegisterCodec<MeshPtr>(
      "mesh: a primitive name (Box, Sphere, Cylinder, Capsule, Cone, Plane, Quad, Stickman) or \"meshes/Name\"",
      [](const nlohmann::json& j, DecodeContext& ctx, MeshPtr& out) {
        if (!j.is_string()) return ctx.Problem(ExpectedButGot("a primitive name or a mesh path", j)), false;
        std::string error;
        // One string serves both primitives and mesh files, and Load tells them apart. The encoder
        // writes the mesh's name as it stands, whereas the material encoder puts a "materials/"
        // prefix in front.
        out = Mesh::Load(j.get<std::string>(), &error);
        if (!out) return ctx.Problem(error), false;
        return true;
      },
      [](const MeshPtr& m) { return m ? nlohmann::json(m->name) : nlohmann::json(nullptr); });
  RegisterCodec<ParticleBurst>(
      "burst {\"time\": seconds, \"count\": n}",
      [](const nlohmann::json& j, DecodeContext& ctx, ParticleBurst& out) {
        // The count must be a JSON integer, so 5 passes while 5.5 and "5" are refused.
        const bool ok = j.is_object() && j.contains("count") && j["count"].is_number_integer() &&
                        (!j.contains("time") || j["time"].is_number()) && j.size() <= 2;
        if (!ok) return ctx.Problem(ExpectedButGot("a burst {\"time\": seconds, \"count\": n}", j)), false;
        if (!DecodeValue(j["count"], ctx, out.count)) return false;
        // Without this reset, a burst that omits its time would keep whatever the output held
        // before.
        out.time = 0.f;
        if (j.contains("time") && !DecodeValue(j["time"], ctx, out.time)) return false;
        if (out.count < 0) return ctx.Problem("a burst count must not be negative"), false;
        return true;
      },
      [](const ParticleBurst& b) { return nlohmann::json{{"time", b.time}, {"count", b.count}}; });

  RegisterCodec<Animator::StartValue>(
      "animator start value {\"name\": parameter, \"value\": number}",
      [](const nlohmann::json& j, DecodeContext& ctx, Animator::StartValue& out) {
        // Size two with both names present means exactly these two keys, so an extra key is
        // refused.
        const bool ok = j.is_object() && j.size() == 2 && j.contains("name") && j["name"].is_string() &&
                        j.contains("value") && (j["value"].is_number() || j["value"].is_boolean());
        if (!ok) return ctx.Problem(ExpectedButGot("{\"name\": parameter, \"value\": number}", j)), false;
        out.name = j["name"].get<std::string>();
        // A switch may be given as true or false and is kept as 1 or 0.
        if (j["value"].is_boolean()) {
          out.value = j["value"].get<bool>() ? 1.f : 0.f;
          return true;
        }
        return DecodeValue(j["value"], ctx, out.value);
      },
      [](const Animator::StartValue& v) { return nlohmann::json{{"name", v.name}, {"value", v.value}}; });

  EnumRegistry::Instance().Register<ParticleShape>(
      "ParticleShape", {{"Cone", static_cast<int>(ParticleShape::Cone)}, {"Sphere", static_cast<int>(ParticleShape::Sphere)}});
  EnumRegistry::Instance().Register<WorldTextAlign>("WorldTextAlign",
                                                    {{"Left", static_cast<int>(WorldTextAlign::Left)},
                                                     {"Center", static_cast<int>(WorldTextAlign::Center)},
                                                     {"Right", static_cast<int>(WorldTextAlign::Right)}});

  auto& types = TypeRegistry::Instance();
  types.Register<Animator>("Animator");
  types.Register<Camera>("Camera");
  types.Register<MeshRenderer>("MeshRenderer");
  types.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  types.Register<ParticleSystem>("ParticleSystem");
  types.Register<WorldText>("WorldText");
  types.Register<BlobShadow>("BlobShadow");
}

}  // namespace burrow::engine
