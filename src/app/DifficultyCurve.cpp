/*
 * Adds up bot runs per level and checks the sums against a table of difficulty rules.
 * BotTally::Add takes in one run at a time, and CheckCurve then applies each rule whose level
 * range covers the level. A rule function returns an empty string when the level keeps the rule,
 * and otherwise the figures that show how it doesn't. Rules get the whole list and an index
 * because some compare a level with earlier ones, so the list must be in playing order with the
 * earlier levels already tallied.
 */
#include "app/DifficultyCurve.h"

#include <array>
#include <cstdio>
#include <utility>

namespace burrow::app {
namespace {

// Text beyond 255 characters is cut off. The values go through C varargs, so a std::string has to
// be passed as c_str().
std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof(text), format, values...);
  return text;
}

std::string Share(int count, int runs) {
  return std::to_string(count) + " of " + std::to_string(runs) + " seed" + (runs == 1 ? "" : "s");
}

// The kinds of obstacle a level can hold besides props, which every level has.
using KindCounts = std::array<std::pair<const char*, int>, 5>;

// The order of the kinds is fixed, so the same index means the same kind in every level;
// NewKindsComeAlone relies on that.
KindCounts KindsOf(const LevelFigures& f) {
  return {{{"houses", f.houses}, {"crowds", f.crowdCharacters}, {"mines", f.mines}, {"drill walls", f.drillWalls},
           {"barriers", f.barriers}}};
}

// Three names give "a, b and c". An empty list gives an empty string, which EveryBotFinishes
// returns as its pass.
std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

// ---- the rules ------------------------------------------------------------------------------------

std::string EveryBotFinishes(const std::vector<LevelTally>& levels, size_t index) {
  const LevelTally& level = levels[index];
  std::vector<std::string> short_;
  for (const auto& [name, bot] : {std::pair{"idle", &level.idle}, {"casual", &level.casual}, {"expert", &level.expert}})
    if (bot->finished < bot->runs) short_.push_back(std::string(name) + " finished " + Share(bot->finished, bot->runs));
  return Listed(short_);
}

std::string ExpertFinishes(const std::vector<LevelTally>& levels, size_t index) {
  const BotTally& expert = levels[index].expert;
  return expert.finished < expert.runs ? "finished " + Share(expert.finished, expert.runs) : std::string();
}

std::string RunLength(const std::vector<LevelTally>& levels, size_t index) {
  const double seconds = levels[index].expert.MeanSecondsToFinish();
  // The mean is -1 when no run reached the line, so this test has to come before the range check.
  if (seconds < 0.0) return "the expert never reached the finish line";
  if (seconds < kShortestRunSeconds || seconds > kLongestRunSeconds)
    return Format("the expert reaches the finish line after %.1f s", seconds);
  return {};
}

std::string NewKindsComeAlone(const std::vector<LevelTally>& levels, size_t index) {
  const KindCounts here = KindsOf(levels[index].figures);
  std::vector<std::string> fresh, present;
  for (size_t k = 0; k < here.size(); ++k) {
    if (here[k].second <= 0) continue;
    present.push_back(here[k].first);
    bool seen = false;
    // Earlier levels count whether or not they were played, since this goes by what they contain.
    for (size_t i = 0; i < index; ++i) seen = seen || KindsOf(levels[i].figures)[k].second > 0;
    if (!seen) fresh.push_back(here[k].first);
  }
  // A new kind is fine when it is the only one present. If mines were seen before and barriers are
  // new, a level with both yields "brings in barriers beside mines".
  if (fresh.empty() || present.size() == 1) return {};
  if (fresh.size() > 1) return "brings in " + Listed(fresh) + " at once";
  std::vector<std::string> others;
  for (const std::string& kind : present)
    if (kind != fresh.front()) others.push_back(kind);
  return "brings in " + fresh.front() + " beside " + Listed(others);
}

std::string IdleFails(const std::vector<LevelTally>& levels, size_t index) {
  const BotTally& idle = levels[index].idle;
  // A single such run is enough to break the rule.
  if (idle.halfRowOrMore == 0) return {};
  return Format("the idle worm finished with half the row or more on %s (mean %.1f blocks)",
                Share(idle.halfRowOrMore, idle.runs).c_str(), idle.MeanBlocks());
}

std::string CasualSometimesDies(const std::vector<LevelTally>& levels, size_t index) {
  const BotTally& casual = levels[index].casual;
  // Deaths must lie strictly between none and all: of 8 runs, 1 to 7 pass. A single run can never
  // pass.
  if (casual.died > 0 && casual.died < casual.runs) return {};
  return "the casual bot died on " + Share(casual.died, casual.runs);
}

std::string CasualSmashesLess(const std::vector<LevelTally>& levels, size_t index) {
  const LevelTally& level = levels[index];
  // Equal means break the rule as well.
  if (level.casual.MeanBlocks() < level.expert.MeanBlocks()) return {};
  return Format("casual %.1f blocks, expert %.1f", level.casual.MeanBlocks(), level.expert.MeanBlocks());
}

// The nearest played level `back` levels before `index` (0 for the one before it), or null.
const LevelTally* PlayedBefore(const std::vector<LevelTally>& levels, size_t index, int back) {
  for (size_t i = index; i-- > 0;)
    if (levels[i].played && levels[i].expert.finished > 0 && back-- == 0) return &levels[i];
  return nullptr;
}

// Makes two comparisons and reports the first that fails. The level just before may be beaten by
// up to kMarginNoise, which lets single steps wobble; against the level kMarginTrendLevels back
// there is no allowance, so a slow rise is caught too. PlayedBefore returns only levels the expert
// finished, so the -1 for "no data" never enters a comparison. A level with too few predecessors
// skips the test it can't make.
std::string MarginShrinks(const std::vector<LevelTally>& levels, size_t index) {
  const double margin = ExpertMargin(levels[index]);
  if (margin < 0.0) return {};  // not finished: that rule speaks for it
  if (const LevelTally* previous = PlayedBefore(levels, index, 0); previous &&
                                                                    margin > ExpertMargin(*previous) + kMarginNoise)
    return Format("the expert kept %.1f hp, %.1f more than on Level%d", margin, margin - ExpertMargin(*previous),
                  previous->number);
  if (const LevelTally* earlier = PlayedBefore(levels, index, kMarginTrendLevels - 1);
      earlier && margin >= ExpertMargin(*earlier))
    return Format("the expert kept %.1f hp, no less than the %.1f of Level%d", margin, ExpertMargin(*earlier),
                  earlier->number);
  return {};
}

}  // namespace

void BotTally::Add(const PlayResult& run) {
  ++runs;
  blocksSum += run.blocksSmashed;
  crowdSwallowed += run.crowdSwallowed;
  crowdMet += run.crowdMet;
  // Counted apart from finishing, so a run that crosses the line and dies afterwards still adds
  // its time.
  if (run.secondsToFinishLine >= 0.0) {
    ++reachedFinish;
    secondsToFinishSum += run.secondsToFinishLine;
  }
  if (run.outcome == PlayResult::Outcome::Died) ++died;
  if (run.outcome != PlayResult::Outcome::Finished) return;
  ++finished;
  hpAtFinishSum += run.hpAtFinish;
  // Doubling the blocks avoids rounding half of an odd row: of 15 blocks, 8 count as half and 7
  // don't.
  if (2 * run.blocksSmashed >= run.rowLength) ++halfRowOrMore;
}

// Each mean is -1 when there is nothing to average, and callers test for a negative value.
double BotTally::MeanHpAtFinish() const { return finished > 0 ? hpAtFinishSum / finished : -1.0; }
double BotTally::MeanBlocks() const { return runs > 0 ? blocksSum / runs : -1.0; }
double BotTally::MeanSecondsToFinish() const { return reachedFinish > 0 ? secondsToFinishSum / reachedFinish : -1.0; }

double ExpertMargin(const LevelTally& level) { return level.expert.MeanHpAtFinish(); }

// The two numbers are the first and last level a rule covers, with 0 as the last meaning no upper
// end. The table is static because each CurveBreach keeps a pointer to its rule.
const std::vector<CurveRule>& CurveRules() {
  // The first levels teach; doing nothing stops working from the fifth; a casual player starts to lose some
  // runs from the tenth; the expert always gets through, with less to spare as the game goes on.
  static const std::vector<CurveRule> rules = {
      {"every bot finishes", 1, 3, EveryBotFinishes},
      {"the expert finishes", 1, 0, ExpertFinishes},
      {"the run to the finish line takes 40 to 75 s", 1, 0, RunLength},
      {"a new kind of obstacle comes alone first", 1, 0, NewKindsComeAlone},
      {"a worm that never steers dies or smashes less than half the row", 5, 0, IdleFails},
      {"the casual bot dies on some seeds, not all", 10, 0, CasualSometimesDies},
      {"the casual bot smashes less of the row than the expert", 10, 0, CasualSmashesLess},
      {"the expert has less to spare than before", 2, 0, MarginShrinks},
  };
  return rules;
}

std::vector<CurveBreach> CheckCurve(const std::vector<LevelTally>& levels, size_t index) {
  std::vector<CurveBreach> breaches;
  const LevelTally& level = levels[index];
  if (!level.played) return breaches;
  for (const CurveRule& rule : CurveRules()) {
    // Ranges go by the level's number, while the rules look things up by its index in the list.
    if (level.number < rule.fromLevel || (rule.toLevel > 0 && level.number > rule.toLevel)) continue;
    std::string figures = rule.breach(levels, index);
    if (!figures.empty()) breaches.push_back({level.number, &rule, std::move(figures)});
  }
  return breaches;
}

}  // namespace burrow::app
