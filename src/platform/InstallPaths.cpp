/*
 * Asks Linux for the target of /proc/self/exe, so the working directory plays no part in the
 * answer.
 */
#include "platform/InstallPaths.h"

#include <system_error>

namespace burrow::platform {

std::optional<std::filesystem::path> ExecutableFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return std::nullopt;
  return self.parent_path();
}

}  // namespace burrow::platform
