#pragma once
// Every problem of a load or validation pass, kept in the order found so they can be reported at once.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/data/LoadProblem.h"

namespace burrow::engine {

class ProblemList {
 public:
  // An exact repeat of a problem already listed is dropped: a template used by many scenes reports once.
  void Add(LoadProblem problem);
  bool Empty() const { return problems_.empty(); }
  size_t Count() const { return problems_.size(); }
  const std::vector<LoadProblem>& All() const { return problems_; }
  std::vector<std::string> Lines() const;
  // Each problem as one error line of the engine log.
  void LogAll() const;
  void Append(const ProblemList& other);

 private:
  std::vector<LoadProblem> problems_ = {};
};

}  // namespace burrow::engine
