#include "common/DataFolder.h"

#include <filesystem>
#include <system_error>

namespace vorlax {

std::string FindDataDir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory("Data", ec)) return "Data";
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && fs::is_directory(exe.parent_path() / "Data", ec)) return (exe.parent_path() / "Data").string();
  return "Data";
}

}  // namespace vorlax
