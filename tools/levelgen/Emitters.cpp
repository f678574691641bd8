/*
 * Turns a level recipe and its track layout into the JSON objects of a scene. The emitters for the
 * level manager, ground, floors, roadside, finish and racers append to level.objects themselves,
 * while those that take an Obstacle return their JSON and leave placing it to the caller. World x
 * comes from the track's centre line at the object's z, so things follow the bends. A missing
 * template costs only the object that needs it: NeedTemplate adds a warning, and the emitter
 * returns null or appends nothing. Objects refer to each other by id, so the racers need the
 * spline that EmitLevelManager writes.
 */
#include "Emitters.h"

#include <algorithm>
#include <cmath>

namespace burrow::levelgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPieceLength = 10.0;  // floor pieces overlap a little (10.6 long) so bends leave no gaps
// Slab, edges and triggers all derive from this: 4.0 gives a slab and triggers 8 wide, with the
// edges just outside.
constexpr double kTrackHalfWidth = 4.0;

// A braced list of pairs that start with a string becomes a JSON object, so real lists are spelled
// out with Json::array throughout, even for a single material.
Json Renderer(const std::string& mesh, const std::string& material) {
  return {{"type", "MeshRenderer"}, {"fields", {{"mesh", mesh}, {"materials", Json::array({material})}}}};
}

Json Part(const std::string& name, const std::string& mesh, const std::string& material, Json position, Json scale,
          Json rotation = nullptr) {
  Json part = {{"name", name}, {"position", std::move(position)}};
  // Without a rotation the key is left out altogether rather than written as null.
  if (!rotation.is_null()) part["rotation"] = std::move(rotation);
  part["scale"] = std::move(scale);
  part["components"] = Json::array({Renderer(mesh, material)});
  return part;
}

// A box sized by a Floor behaviour (length across, height, width along the track) rather than by its scale.
Json FloorBox(const std::string& name, const std::string& material, Json position, double length, double height,
              double width) {
  return {{"name", name},
          {"position", std::move(position)},
          {"components", Json::array({Renderer("Box", material),
                                      {{"type", "Floor"},
                                       {"fields", {{"length", Round3(length)}, {"height", Round3(height)},
                                                   {"width", Round3(width)}}}}})}};
}

// A trigger box across the whole track, `depth` metres along it.
Json TrackWideTrigger(double depth) {
  // The callers put this at height 1, so a box centred on its object reaches from -0.5 to 2.5.
  return {{"type", "BoxCollider"}, {"fields", {{"size", Vec(2 * kTrackHalfWidth, 3, depth)}, {"isTrigger", true}}}};
}

// atan by its series after two halvings of the angle: only + - * / and sqrt, which IEEE rounds the same
// everywhere, so the floors turn by the same bits whichever maths library the compiler brings.
double PortableAtan(double x) {
  // Each halving shrinks x: however steep the slope, two bring it to at most tan(22.5 degrees) =
  // 0.414. The series converges slowly near 1, but here each term is less than a fifth of the one
  // before, so 40 are more than a double can hold.
  for (int i = 0; i < 2; ++i) x = x / (1.0 + std::sqrt(1.0 + x * x));  // atan(x) = 2 atan(x / (1 + sqrt(1 + x^2)))
  double term = x;
  double sum = 0.0;
  for (int n = 0; n < 40; ++n) {
    sum += term / (2 * n + 1);
    term *= -x * x;
  }
  // Undoes the two halvings. For x = 1 the loop above gives 0.414, then 0.199; the sum is 0.19635
  // and four times that is 0.7854, a quarter of pi.
  return 4.0 * sum;
}

// The slope is taken as a tangent, sideways metres per metre of z: 0 gives 0 degrees, 1 gives 45
// and -1 gives -45.
double YawDegrees(double slope) { return PortableAtan(slope) * 180.0 / kPi; }

// Roadside props: primitives only, the same designs the desert has always had.
Json DecorChildren(const std::string& kind, LevelRandom& random) {
  // The rock is the only design that draws a random number here, so changing how many it draws
  // shifts the props that come after it.
  if (kind == "Rock")
    return Json::array({Part("Rock", "Sphere", "materials/Rock", Vec(0, 0.3, 0), Vec(1.5, 0.9, 1.1),
                             Vec(0, random.Range(0, 360), 0)),
                        Part("Pebble", "Sphere", "materials/Rock", Vec(0.8, 0.15, 0.4), Vec(0.6, 0.4, 0.5))});
  if (kind == "Cactus")
    return Json::array({Part("Trunk", "Capsule", "materials/Cactus", Vec(0, 1.2, 0), Vec(0.6, 1.2, 0.6)),
                        Part("Arm", "Capsule", "materials/Cactus", Vec(0.42, 1.5, 0), Vec(0.32, 0.45, 0.32)),
                        Part("Arm Base", "Capsule", "materials/Cactus", Vec(0.28, 1.2, 0), Vec(0.3, 0.22, 0.3),
                             Vec(0, 0, 90))});
  if (kind == "DeadTree")
    return Json::array(
        {Part("Trunk", "Cylinder", "materials/PalmTrunk", Vec(0, 1.1, 0), Vec(0.25, 1.1, 0.25)),
         Part("Branch", "Cylinder", "materials/PalmTrunk", Vec(0.35, 1.8, 0), Vec(0.14, 0.5, 0.14), Vec(0, 0, -40)),
         Part("Branch 2", "Cylinder", "materials/PalmTrunk", Vec(-0.3, 1.5, 0), Vec(0.12, 0.4, 0.12), Vec(0, 0, 35))});
  if (kind == "Palm") {
    // Five leaves, 72 degrees apart, 0.9 from the trunk.
    static const double kLeaf[5][2] = {{0.0, 0.9}, {0.856, 0.278}, {0.529, -0.728}, {-0.529, -0.728}, {-0.856, 0.278}};
    Json parts = Json::array(
        {Part("Trunk", "Cylinder", "materials/PalmTrunk", Vec(0, 2.0, 0), Vec(0.35, 2.0, 0.35), Vec(0, 0, 4))});
    // Position and yaw go together: leaf 1 stands at 0.9 * (sin 72, cos 72) = (0.856, 0.278) and
    // is turned by 72 degrees, so its long side, 2.0 along z, points away from the trunk.
    for (int i = 0; i < 5; ++i)
      parts.push_back(Part("Leaf " + std::to_string(i), "Sphere", "materials/Green", Vec(kLeaf[i][0], 4.0, kLeaf[i][1]),
                           Vec(0.7, 0.25, 2.0), Vec(0, 72.0 * i, 0)));
    return parts;
  }
  if (kind == "Stones")
    return Json::array({Part("Stone", "Box", "materials/TrackEdge", Vec(0, 0.2, 0), Vec(0.9, 0.4, 0.7), Vec(0, 20, 0)),
                        Part("Stone 2", "Box", "materials/Rock", Vec(0.7, 0.15, 0.5), Vec(0.5, 0.3, 0.5), Vec(0, 55, 0)),
                        Part("Stone 3", "Box", "materials/TrackEdge", Vec(-0.5, 0.12, 0.6), Vec(0.4, 0.25, 0.4))});
  if (kind == "Puddle")
    return Json::array({Part("Water", "Plane", "materials/Blue", Vec(0, 0.02, 0), Vec(0.25, 1, 0.18)),
                        Part("Reed", "Capsule", "materials/Green", Vec(0.9, 0.4, 0.3), Vec(0.12, 0.4, 0.12)),
                        Part("Reed 2", "Capsule", "materials/Green", Vec(1.1, 0.3, -0.1), Vec(0.1, 0.3, 0.1))});
  // No kind that passes IsDecorKind gets here: six have a design above, and EmitDecor places the
  // windmill from its template.
  return Json::array();
}

// Has to match the designs in DecorChildren. A kind added only here would be placed as a bare
// shadow without parts; one added only there would be left out with a warning.
bool IsDecorKind(const std::string& kind) {
  return kind == "Rock" || kind == "Cactus" || kind == "DeadTree" || kind == "Palm" || kind == "Stones" ||
         kind == "Puddle" || kind == "Windmill";
}

}  // namespace

Json Vec(double x, double y, double z) { return Json::array({Round3(x), Round3(y), Round3(z)}); }

// Lanes may be fractions, with 0 on the centre line. The clamp applies to world x after the centre
// is added, not to the distance from the centre, so where the track swings far to one side,
// different lanes can end up at the same x.
double LevelBuild::LaneX(double lane, double z) const {
  return std::clamp(track->CentreX(z) + lane * kLaneSpacing, -kReachableX, kReachableX);
}

bool LevelBuild::NeedTemplate(const std::string& assetPath, const std::string& forWhat) {
  if (assetExists(assetPath + ".json")) return true;
  // Added on each call, so a recipe with three houses and no house template gets three warnings.
  warnings.push_back(recipe->name + ": " + forWhat + " left out: no " + assetPath + ".json yet");
  return false;
}

void EmitLevelManager(LevelBuild& level) {
  // A third of the spacing on either side is where a cubic Bezier keeps z running evenly. With
  // points 30 apart the handles sit 10 before and 10 after, giving z values of 0, 10, 20 and 30
  // along a stretch. The handles' z is written as a position, not as an offset from the point.
  const double third = level.track->Every() / 3.0;
  Json points = Json::array();
  for (const TrackLayout::Point& p : level.track->Points())
    points.push_back({{"position", Vec(p.x, 0, p.z)},
                      {"tangent", Vec(p.inX, 0, p.z - third)},
                      {"tangent2", Vec(p.outX, 0, p.z + third)}});
  // The id levelSpline is used twice: by the LevelManager component here and by the racers'
  // spawner in EmitUnits. Renaming it means changing all of them.
  level.objects.push_back(
      {{"id", "levelManager"},
       {"name", "LevelManager"},
       {"components",
        Json::array({{{"type", "Spline"}, {"id", "levelSpline"}, {"fields", {{"space", "World"}, {"points", points}}}},
                     {{"type", "LevelManager"}, {"fields", {{"LevelSpline", "levelSpline"}}}}})}});
}

void EmitGround(LevelBuild& level) {
  const double from = -75.0;
  // The ground runs 75 past both ends of the track, 50 more than the floor pieces' centres. With
  // EndZ at 300 it spans -75 to 375: centre 150, length 450, scale 45.
  const double to = level.track->EndZ() + 75.0;
  level.objects.push_back({{"id", "ground"},
                           {"name", "Ground"},
                           {"position", Vec(0, -0.06, (from + to) / 2.0)},
                           {"scale", Vec(30, 1, (to - from) / 10.0)},  // the plane is 10 x 10
                           {"components", Json::array({Renderer("Plane", level.recipe->theme.ground)})}});
}

void EmitFloors(LevelBuild& level) {
  const Theme& theme = level.recipe->theme;
  Json pieces = Json::array();
  int index = 0;
  // Pieces are centred on z, starting at -25. With EndZ at 300 the last one stands at 325, which
  // makes 36. The small tolerance keeps that last piece when EndZ comes out a hair below a round
  // value.
  for (double z = -25.0; z <= level.track->EndZ() + 25.0 + 1e-6; z += kPieceLength, ++index) {
    const double x = level.track->CentreX(z);
    // The piece turns with the centre line; its slab and edges are sized by their Floor behaviours.
    pieces.push_back(
        {{"name", "Track Piece " + std::to_string(index)},
         {"position", Vec(x, 0, z)},
         {"components",
          Json::array({{{"type", "Floor"}, {"fields", {{"rotation", Round3(YawDegrees(level.track->Slope(z)))}}}}})},
         {"children",
          Json::array({FloorBox("Floor", theme.floor, Vec(0, -0.2, 0), 2 * kTrackHalfWidth, 0.4, 10.6),
                       FloorBox("Edge L", theme.edge, Vec(-kTrackHalfWidth - 0.15, 0.05, 0), 0.3, 0.3, 10.6),
                       FloorBox("Edge R", theme.edge, Vec(kTrackHalfWidth + 0.15, 0.05, 0), 0.3, 0.3, 10.6)})}});
  }
  level.objects.push_back({{"id", "track"}, {"name", "Track"}, {"children", pieces}});
}

void EmitDecor(LevelBuild& level, LevelRandom random) {
  const Theme& theme = level.recipe->theme;
  std::vector<std::string> kinds;
  // Sorting the kinds out before anything is placed gives one warning per entry in the theme, not
  // per prop, and means the random pick below cannot land on something unavailable. A kind listed
  // twice stays in twice and is picked twice as often.
  for (const std::string& kind : theme.decor) {
    if (!IsDecorKind(kind)) {
      level.warnings.push_back(level.recipe->name + ": unknown roadside prop '" + kind + "' left out");
      continue;
    }
    if (kind == "Windmill" && !level.NeedTemplate("templates/Track/Windmill", "windmills")) continue;
    kinds.push_back(kind);
  }
  // The pick below needs at least one kind, as its range ends at size - 1.
  if (kinds.empty()) return;
  Json props = Json::array();
  // Counts on across both sides and all kinds, so no two props get the same name.
  int index = 0;
  for (double side : {-1.0, 1.0}) {
    // Each side starts at its own random offset, then steps by 0.6 to 1.4 times the spacing: 6 to
    // 14 metres for a spacing of 10. The spacing has to be above zero, or z would never reach the
    // end.
    for (double z = -20.0 + random.Range(0, theme.decorSpacing); z < level.track->EndZ() + 20.0;
         z += theme.decorSpacing * random.Range(0.6, 1.4)) {
      const std::string& kind = kinds[static_cast<size_t>(random.Int(0, static_cast<int>(kinds.size()) - 1))];
      // At least 6 from the centre line, while the track's edges end at about 4.3, so props stand
      // beside the track and not on it.
      const double x = level.track->CentreX(z) + side * random.Range(6.0, 16.0);
      // Yaw and size are drawn for a windmill too, though it uses neither. Moving them into the
      // branch below would shift the later draws and so change levels that have windmills.
      const double yaw = random.Range(0, 360);
      const double size = random.Range(0.8, 1.1);
      Json prop;
      if (kind == "Windmill") {
        prop = {{"template", "templates/Track/Windmill"}, {"name", "Windmill " + std::to_string(index)}};
        prop["position"] = Vec(x, 0, z);
        prop["rotation"] = Vec(0, side < 0 ? 90 : -90, 0);  // blades face the track
      } else {
        prop = {{"name", kind + " " + std::to_string(index)}};
        prop["position"] = Vec(x, 0, z);
        prop["rotation"] = Vec(0, yaw, 0);
        prop["scale"] = Vec(size, size, size);
        prop["components"] = Json::array({{{"type", "BlobShadow"}, {"fields", {{"radius", 0.9}}}}});
        prop["children"] = DecorChildren(kind, random);
      }
      props.push_back(std::move(prop));
      ++index;
    }
  }
  level.objects.push_back({{"id", "roadside"}, {"name", "Roadside"}, {"children", props}});
}

// Returns an array of props in world coordinates, not a single object like the other obstacle
// emitters. The obstacle must name at least one prop, since each one placed picks its kind from
// that list.
Json EmitEatables(LevelBuild& level, const Obstacle& o, LevelRandom random) {
  Json props = Json::array();
  // Takes z after any scatter, so x follows the centre line at the spot where the prop really
  // stands.
  auto add = [&](double lane, double z) {
    const std::string& kind = o.props[static_cast<size_t>(random.Int(0, static_cast<int>(o.props.size()) - 1))];
    const double size = random.Range(0.9, 1.15);
    props.push_back({{"name", kind},
                     {"position", Vec(level.LaneX(lane, z), 0, z)},
                     {"rotation", Vec(0, random.Range(0, 360), 0)},
                     {"scale", Vec(size, size, size)},
                     {"components", Json::array({{{"type", "EatableObstacle"}, {"fields", {{"obstacle", kind}}}}})}});
  };
  // A count of zero or less still places one prop, or one row.
  const int count = std::max(o.count, 1);
  for (int i = 0; i < count; ++i) {
    // Spreads the props evenly with both ends included: from 100 to 140 with a count of 5 gives
    // 100, 110, 120, 130 and 140. A single prop stands at the start, which also avoids dividing by
    // zero.
    const double z = count == 1 ? o.at : o.at + (o.to - o.at) * i / (count - 1);
    if (o.pattern == "line") {
      add(o.lane, z);
    } else if (o.pattern == "zigzag") {
      // A triangle wave across the three lanes, eight props to a full swing.
      static const double kWave[8] = {0, 0.5, 1, 0.5, 0, -0.5, -1, -0.5};
      // The wave is added to the obstacle's own lane: from lane 1 the third prop asks for lane 2,
      // and LaneX then holds it within reach.
      add(o.lane + kWave[i % 8], z);
    } else if (o.pattern == "scatter") {
      add(o.lane + random.Range(-1.2, 1.2), z + random.Range(-1.0, 1.0));
    } else {  // rows: one prop in every lane
      // Count means rows here, so 4 gives 12 props, and the obstacle's lane is not used. Any
      // pattern name not matched above ends up here as well.
      for (double lane : {-1.0, 0.0, 1.0}) add(lane, z);
    }
  }
  return props;
}

Json EmitHouse(LevelBuild& level, const Obstacle& o, LevelRandom random) {
  if (!level.NeedTemplate("templates/Track/House", "house")) return nullptr;
  return {{"template", "templates/Track/House"},
          {"name", "House"},
          {"position", Vec(level.LaneX(o.lane, o.at), 0, o.at)},
          {"rotation", Vec(0, random.Range(-12, 12), 0)}};  // door towards the worm, a little askew
}

Json EmitCrowd(LevelBuild& level, const Obstacle& o) {
  if (!level.NeedTemplate("templates/Units/RunningChar", "crowd")) return nullptr;
  // The spawner's crowd field and the empty child object share this id. It is made new for each
  // crowd, so that two crowds in one level do not point at the same container.
  const std::string container = level.NewId("crowd");
  const double x = level.LaneX(o.lane, o.at);
  // The start trigger spans the whole track a little ahead of the crowd, so the worm sets it running
  // wherever it is.
  const double triggerAhead = 9.0;
  // Children are placed relative to the crowd, so the trigger subtracts the crowd's x to get back
  // to the centre line. For a crowd at x 3 and z 100, with the centre at 1 where z is 91, the
  // trigger's offset is -2 across and -9 along.
  return {{"name", "Crowd"},
          {"position", Vec(x, 0, o.at)},
          {"components",
           Json::array({{{"type", "CrowdSpawner"},
                         {"fields",
                          {{"speed", Round3(o.speed)},
                           {"moveZDistance", Round3(o.run)},
                           {"mobsAmount", o.mobs},
                           {"ellipseWidth", Round3(o.width)},
                           {"ellipseHeight", Round3(o.depth)},
                           {"isRunningToPlayer", o.toPlayer},
                           {"isRunningFromSideToSide", o.sideToSide},
                           {"charGO", "templates/Units/RunningChar"},
                           {"crowd", container}}}}})},
          {"children",
           Json::array({{{"name", "Start Trigger"},
                         {"tag", "CrowdStartMovingTrigger"},
                         {"position", Vec(level.track->CentreX(o.at - triggerAhead) - x, 1, -triggerAhead)},
                         {"components", Json::array({TrackWideTrigger(0.5)})}},
                        {{"id", container}, {"name", "Crowd"}}})}};
}

Json EmitBarrier(LevelBuild& level, const Obstacle& o) {
  // For a barrier at 50 with size 12 the object goes to z 62 and the wall covers 50 to 62. The
  // centre line is read at 62, too.
  if (!level.NeedTemplate("templates/Track/VerticalWallBarrier", "barrier")) return nullptr;
  // The barrier object sits at the wall's far end; the wall reaches back `size` metres from it.
  return {{"template", "templates/Track/VerticalWallBarrier"},
          {"name", "Barrier"},
          {"position", Vec(level.track->CentreX(o.at + o.size), 0, o.at + o.size)},
          {"overrides", Json::array({{{"path", ""},
                                      {"component", "VerticalWallBarrier"},
                                      {"fields", {{"Size", Round3(o.size)}}}}})}};
}

Json EmitMineField(LevelBuild& level, const Obstacle& o) {
  Json segments = Json::array();
  for (size_t i = 0; i < o.segments.size(); ++i) {
    // A missing segment is written as asked: the level validator names it, the game refuses the level.
    segments.push_back({{"template", "resources/Minefield/S" + std::to_string(o.segments[i])},
                        {"name", "Segment " + std::to_string(i + 1)},
                        {"tag", "MineFieldSegment"},
                        {"position", Vec(0, 0, 30.0 * static_cast<double>(i))}});
  }
  Json field = {{"name", "Mine Field"},
                {"position", Vec(level.track->CentreX(o.at), 0, o.at)},
                {"components", Json::array({{{"type", "MineField"},
                                             {"fields",
                                              {{"RebuildSegments", o.rebuild},
                                               {"NumberOfAvailableSegmentTypes", o.types},
                                               {"NumberOfSegments", o.segmentCount}}}}})}};
  // With no segments listed the children key is left out, and the field carries only its counts
  // and settings.
  if (!segments.empty()) field["children"] = segments;
  return field;
}

Json EmitDrillWalls(LevelBuild& level, const Obstacle& o) {
  if (!level.NeedTemplate("templates/Drill/SelectWalls", "drill walls")) return nullptr;
  // Starts as an array so that an empty list is written as [] and not as null. The recipe's order
  // is kept.
  Json powers = Json::array();
  for (int power : o.powers) powers.push_back(power);
  return {{"template", "templates/Drill/SelectWalls"},
          {"name", "Drill Walls"},
          {"position", Vec(level.track->CentreX(o.at), 0, o.at)},
          {"overrides",
           Json::array({{{"path", ""}, {"component", "SelectWalls"}, {"fields", {{"ValuesLToR", powers}}}}})}};
}

Json EmitArrow(LevelBuild& level, const Obstacle& o) {
  if (!level.NeedTemplate("templates/Track/FloatingArrow", "arrow")) return nullptr;
  return {{"template", "templates/Track/FloatingArrow"},
          {"name", "Arrow"},
          {"position", Vec(level.LaneX(o.lane, o.at), 0, o.at)}};
}

void EmitFinish(LevelBuild& level) {
  // Without the template the level is still written, with a warning but no finish zone.
  if (!level.NeedTemplate("templates/Finish/FinishZone", "finish")) return;
  const double z = level.recipe->length;
  level.objects.push_back({{"template", "templates/Finish/FinishZone"},
                           {"id", "finish"},
                           {"name", "Finish"},
                           {"position", Vec(level.track->CentreX(z), 0, z)}});
}

void EmitUnits(LevelBuild& level) {
  const Units& units = level.recipe->units;
  // The count is tested first, so a recipe without racers does not warn about a missing unit
  // template.
  if (units.count <= 0 || !level.NeedTemplate("templates/Units/Unit", "racers")) return;
  const double startZ = units.startLine;
  // The cheer line is measured from the finish, the start line from the level's origin: a length
  // of 300 and a cheerAt of 5 put the cheer line at z 305.
  const double cheerZ = level.recipe->length + units.cheerAt;
  // The spawner stands at the origin: its units and lines are placed in world terms.
  level.objects.push_back(
      {{"name", "Racers"},
       {"components",
        Json::array({{{"type", "UnitsSpawner"},
                      {"id", "racers"},
                      {"fields",
                       {{"UnitPrefab", "templates/Units/Unit"},
                        {"MainSpline", "levelSpline"},
                        {"UnitsAmount", units.count},
                        {"UnitsStretchSpawnFactor", Round3(units.stretch)},
                        {"UnitsSpeedSpread", Round3(units.speedSpread)},
                        {"ListOf5000Names", "resources/ListOf5000Names.txt"}}}}})},
       {"children",
        Json::array({{{"name", "Start Line"},
                      {"position", Vec(level.track->CentreX(startZ), 1, startZ)},
                      {"components", Json::array({TrackWideTrigger(0.5), {{"type", "UnitsStartTrigger"},
                                                                          {"fields", {{"spawner", "racers"}}}}})}},
                     {{"name", "Cheer Line"},
                      {"position", Vec(level.track->CentreX(cheerZ), 1, cheerZ)},
                      {"components", Json::array({TrackWideTrigger(1.0), {{"type", "MovementSwitchTrigger"},
                                                                          {"fields", {{"UnitMovementType", "Finish"}}}}})}}})}});
}

}  // namespace burrow::levelgen
