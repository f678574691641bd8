#include "engine/data/ProblemList.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace burrow::engine {

void ProblemList::Add(LoadProblem problem) {
  if (std::find(problems_.begin(), problems_.end(), problem) != problems_.end()) return;
  problems_.push_back(std::move(problem));
}

std::vector<std::string> ProblemList::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(problems_.size());
  for (const auto& problem : problems_) lines.push_back(problem.ToString());
  return lines;
}

void ProblemList::LogAll() const {
  for (const auto& problem : problems_) Log::Error(problem.ToString());
}

void ProblemList::Append(const ProblemList& other) {
  for (const auto& problem : other.problems_) Add(problem);
}

}  // namespace burrow::engine
