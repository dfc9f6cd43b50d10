/*
 * Tests for a regular file, taking the error-code overload so that failures give false.
 */
#include "core/files.h"

#include <filesystem>
#include <string>
#include <system_error>

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  std::error_code ec;
  const std::filesystem::path p{std::string(path)};
  return std::filesystem::is_regular_file(p, ec) && !ec;
}
