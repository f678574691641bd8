/*
 * Collects load problems while keeping the report short. Add cuts long parts, drops repeats and
 * counts what exceeds a file's limit; Append sends another list's entries through Add, so the same
 * limits hold after merging. Lines puts the listed problems first and closes with one count line
 * per file that overflowed.
 */
#include "engine/data/ProblemList.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace burrow::engine {
namespace {

void Shorten(std::string& part) {
  if (part.size() <= ProblemList::kMaxPartLength) return;
  size_t cut = ProblemList::kMaxPartLength;
  while (cut > 0 && (static_cast<unsigned char>(part[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 sequence
  part = part.substr(0, cut) + "... (" + std::to_string(part.size()) + " bytes)";
}

}  // namespace

void ProblemList::Add(LoadProblem problem) {
  for (std::string* part : {&problem.objectPath, &problem.where, &problem.message}) Shorten(*part);
  // The parts are shortened before this search, so entries are compared in the form they are
  // stored in. A repeat of a listed problem returns before the counters and adds nothing to Count.
  if (std::find(problems_.begin(), problems_.end(), problem) != problems_.end()) return;
  size_t& listed = listed_[problem.file];
  if (listed >= kMaxListedPerFile) {
    ++unlisted_[problem.file];
    return;
  }
  ++listed;
  problems_.push_back(std::move(problem));
}

size_t ProblemList::Count() const {
  size_t count = problems_.size();
  for (const auto& [file, more] : unlisted_) count += more;
  return count;
}

std::vector<std::string> ProblemList::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(problems_.size() + unlisted_.size());
  for (const auto& problem : problems_) lines.push_back(problem.ToString());
  for (const auto& [file, more] : unlisted_)
    lines.push_back(LoadProblem{file, "", "", std::to_string(more) + " more problems not listed"}.ToString());
  return lines;
}

void ProblemList::LogAll() const {
  for (const std::string& line : Lines()) Log::Error(line);
}

void ProblemList::Append(const ProblemList& other) {
  for (const auto& problem : other.problems_) Add(problem);
  for (const auto& [file, more] : other.unlisted_) unlisted_[file] += more;
}

}  // namespace burrow::engine
