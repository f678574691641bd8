#pragma once
// Every problem of a load or validation pass, kept in the order found so they can be reported at once.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/data/LoadProblem.h"

namespace burrow::engine {

class ProblemList {
 public:
  // A file rarely has this many problems unless it is not what it claims to be; past it, the rest of that
  // file's problems are counted but not listed.
  static constexpr size_t kMaxListedPerFile = 100;
  // Longer parts of a problem (a huge bad value echoed in it) are cut to this many bytes.
  static constexpr size_t kMaxPartLength = 1000;

  // An exact repeat of a problem already listed is dropped: a template used by many scenes reports once.
  void Add(LoadProblem problem);
  bool Empty() const { return problems_.empty(); }
  // Every problem found, listed or not.
  size_t Count() const;
  const std::vector<LoadProblem>& All() const { return problems_; }
  // Each listed problem, then per file how many more were found.
  std::vector<std::string> Lines() const;
  // Each problem as one error line of the engine log.
  void LogAll() const;
  void Append(const ProblemList& other);

 private:
  std::vector<LoadProblem> problems_ = {};
  std::map<std::string, size_t, std::less<>> listed_ = {};    // per file
  std::map<std::string, size_t, std::less<>> unlisted_ = {};  // per file
};

}  // namespace burrow::engine
