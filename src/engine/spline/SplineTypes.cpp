/*
 * Connects the spline layer to the engine's data registries: JSON codecs for points, size-modifier
 * keys and mesh channels, then enum names and behaviour types. A decoder fills a fresh local value
 * through ReadObject, which matches JSON keys against a list of Member readers, and then copies it
 * to the output. Problems are reported to the DecodeContext while the bool result tells the caller
 * whether the value is usable. The encoders write the same member names the decoders read.
 */
#include "engine/spline/SplineTypes.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/core/TypeRegistry.h"
#include "engine/data/ValueCodec.h"
#include "engine/spline/SizeModifier.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplineMesh.h"
#include "engine/spline/SplinePath.h"
#include "engine/spline/SplinePositioner.h"

namespace burrow::engine {

namespace {

using nlohmann::json;

// Pairs a JSON key with a reader that hides the member's own type, so floats, vectors and colours
// can share one initializer list.
template <class T>
struct Member {
  // Only the pointer is kept, so the name must outlive the Member; the lists below pass string
  // literals.
  const char* name;
  std::function<bool(const json&, DecodeContext&, T&)> read;
};

// T and M are both deduced from the member pointer, which the lambda captures to find the field in
// whichever object is being read.
template <class T, class M>
Member<T> Read(const char* name, M T::*member) {
  return {name,
          [member](const json& value, DecodeContext& ctx, T& out) { return DecodeValue(value, ctx, out.*member); }};
}

// Reads the members that are present; an unknown member is reported by name so a typo is not silently lost.
template <class T>
bool ReadObject(const json& j, DecodeContext& ctx, const std::string& kind, T& out,
                std::initializer_list<Member<T>> members) {
  // The comma expression reports the problem first and then returns false.
  if (!j.is_object()) return ctx.Problem(ExpectedButGot(kind, j)), false;
  bool ok = true;
  // The loop follows the keys in the data, so a member that is absent is never visited and keeps
  // the value already in out.
  for (const auto& [key, value] : j.items()) {
    const Member<T>* match = nullptr;
    for (const Member<T>& member : members)
      if (key == member.name) match = &member;
    // Stays open for the rest of the iteration, so an unknown name and a failure inside the reader
    // are both reported under this key.
    auto scope = ctx.EnterField(ShortText(key));
    if (!match) {
      std::string known;
      for (const Member<T>& member : members) known += (known.empty() ? "" : ", ") + std::string(member.name);
      ctx.Problem("unknown member " + Quoted(key) + " (expected " + known + ")");
      ok = false;
      continue;
    }
    // The read stands left of && so that it still runs after an earlier failure, and one pass
    // reports the problems of all members.
    ok = match->read(value, ctx, out) && ok;
  }
  return ok;
}

template <class T>
json Encode(const T& value) {
  // A value that EncodeField cannot encode is written as null.
  return EncodeField(FieldTypeOf<T>(), &value).value_or(json(nullptr));
}

const char* const kPointKind =
    "spline point [x, y, z] or {\"position\", \"tangent\", \"tangent2\", \"normal\", \"size\", \"color\"}";

// A handle left out sits on the point, as for a point made from its position alone.
bool DecodePoint(const json& j, DecodeContext& ctx, SplinePoint& out) {
  // The short form [x, y, z] gives only a position. If it fails to decode, out is left untouched,
  // unlike the object form below, which assigns out even when a member failed.
  if (j.is_array()) {
    Vec3 position{0.f};
    if (!DecodeValue(j, ctx, position)) return false;
    out = SplinePoint::FromPosition(position);
    return true;
  }
  // The position is checked here because ReadObject accepts missing members without complaint.
  if (!j.is_object() || !j.contains("position")) return ctx.Problem(ExpectedButGot(kPointKind, j)), false;
  SplinePoint point;
  bool ok = ReadObject<SplinePoint>(j, ctx, kPointKind, point,
                                    {Read("position", &SplinePoint::position), Read("tangent", &SplinePoint::tangent),
                                     Read("tangent2", &SplinePoint::tangent2), Read("normal", &SplinePoint::normal),
                                     Read("size", &SplinePoint::size), Read("color", &SplinePoint::color)});
  // Handles are absolute and default to the origin, so without this a point at (5, 0, 0) would
  // have its curve pulled towards (0, 0, 0).
  if (!j.contains("tangent")) point.tangent = point.position;
  if (!j.contains("tangent2")) point.tangent2 = point.position;
  out = point;
  return ok;
}

// Always writes the object form with both handles, so reading it back never needs the fill-in for
// missing handles.
json EncodePoint(const SplinePoint& p) {
  return json{{"position", Encode(p.position)},
              {"tangent", Encode(p.tangent)},
              {"tangent2", Encode(p.tangent2)},
              {"normal", Encode(p.normal)},
              {"size", p.size},
              {"color", Encode(p.color)}};
}

const char* const kKeyKind =
    "size-modifier key {\"start\", \"end\", \"centerStart\", \"centerEnd\", \"blend\", \"size\", \"curve\"}";

// Every member is optional and falls back to the default in SizeModifierKey. The output is
// assigned even on failure, so callers must go by the result.
bool DecodeKey(const json& j, DecodeContext& ctx, SizeModifierKey& out) {
  SizeModifierKey key;
  bool ok = ReadObject<SizeModifierKey>(
      j, ctx, kKeyKind, key,
      {Read("start", &SizeModifierKey::start), Read("end", &SizeModifierKey::end),
       Read("centerStart", &SizeModifierKey::centerStart), Read("centerEnd", &SizeModifierKey::centerEnd),
       Read("blend", &SizeModifierKey::blend), Read("size", &SizeModifierKey::size),
       Read("curve", &SizeModifierKey::interpolation)});
  out = key;
  return ok;
}

// The interpolation member is stored as "curve", the name DecodeKey looks for; change both
// together.
json EncodeKey(const SizeModifierKey& k) {
  return json{{"start", k.start}, {"end", k.end},   {"centerStart", k.centerStart},    {"centerEnd", k.centerEnd},
              {"blend", k.blend}, {"size", k.size}, {"curve", Encode(k.interpolation)}};
}

const char* const kChannelKind = "spline mesh channel {\"mesh\", \"count\", \"minScale\", \"maxScale\", \"seed\"}";

bool DecodeChannel(const json& j, DecodeContext& ctx, SplineMeshChannel& out) {
  SplineMeshChannel channel;
  bool ok = ReadObject<SplineMeshChannel>(
      j, ctx, kChannelKind, channel,
      {Read("mesh", &SplineMeshChannel::mesh), Read("count", &SplineMeshChannel::count),
       Read("minScale", &SplineMeshChannel::minScale), Read("maxScale", &SplineMeshChannel::maxScale),
       Read("seed", &SplineMeshChannel::seed)});
  // Every copy is bent along the curve each time the mesh is rebuilt.
  constexpr int kMostCopies = 4096;
  // Checked only if all members were read, so a count that failed to decode is not reported twice.
  // 0 and 4096 pass, 4097 does not.
  if (ok && (channel.count < 0 || channel.count > kMostCopies)) {
    auto scope = ctx.EnterField("count");
    ctx.Problem("a channel count must be 0.." + std::to_string(kMostCopies) + ", got " + std::to_string(channel.count));
    ok = false;
  }
  // A rejected channel is still copied out with its bad count; only the false result marks it.
  out = channel;
  return ok;
}

json EncodeChannel(const SplineMeshChannel& c) {
  return json{{"mesh", Encode(c.mesh)},
              {"count", c.count},
              {"minScale", Encode(c.minScale)},
              {"maxScale", Encode(c.maxScale)},
              {"seed", c.seed}};
}

}  // namespace

// Installs everything above in the shared registries. The enum names are spelled out as strings,
// so renaming an enumerator in C++ leaves the registered name as it was.
void RegisterSplineTypes() {
  RegisterCodec<SplinePoint>(kPointKind, DecodePoint, EncodePoint);
  RegisterCodec<SizeModifierKey>(kKeyKind, DecodeKey, EncodeKey);
  RegisterCodec<SplineMeshChannel>(kChannelKind, DecodeChannel, EncodeChannel);

  EnumRegistry::Instance().Register<Spline::Space>("SplineSpace", {{"World", static_cast<int>(Spline::Space::World)},
                                                                   {"Local", static_cast<int>(Spline::Space::Local)}});
  EnumRegistry::Instance().Register<SplineFollower::Direction>(
      "FollowDirection", {{"Forward", static_cast<int>(SplineFollower::Direction::Forward)},
                          {"Backward", static_cast<int>(SplineFollower::Direction::Backward)}});

  auto& types = TypeRegistry::Instance();
  types.Register<Spline>("Spline");
  types.Register<SplineFollower>("SplineFollower");
  types.Register<SplinePositioner>("SplinePositioner");
  types.Register<SplineMesh>("SplineMesh");
}

}  // namespace burrow::engine
