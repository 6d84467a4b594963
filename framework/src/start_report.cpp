// The version check and the start report of a program started after an update.
#include "start_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "varek/framework/assets.h"
#include "varek/framework/semantic_version.h"

namespace varek::framework {
namespace {

// The whole value has to be a number from 3 to 1024: "3" gives 3, while "", "3x" and "2" give -1,
// which callers take as no report wanted. Below 3 lie the standard streams.
int report_fd() {
  const char* value = std::getenv(kStartReportVariable);
  if (!value) return -1;
  char* end = nullptr;
  long fd = std::strtol(value, &end, 10);
  if (end == value || *end != '\0' || fd < 3 || fd > 1024) return -1;
  return static_cast<int>(fd);
}

}  // namespace

std::optional<Result<void>> answer_version(const AppContext& context, const std::vector<std::string>& arguments) {
  if (arguments.size() < 2 || std::find(arguments.begin() + 1, arguments.end(), "--version") == arguments.end()) {
    return std::nullopt;
  }
  // Unpacked before the version is printed, so a version on stdout means that each asset came
  // through; the first failure ends the check.
  for (const auto& asset : context.assets.entries) {
    if (auto data = brotli_decompress(asset.brotli); !data) {
      return Result<void>(make_error("the packed asset " + std::string(asset.path) + " is damaged: " + data.error_text()));
    }
  }
  std::printf("%s\n", version_text(context.package_info.version).c_str());
  std::fflush(stdout);
  return Result<void>();
}

// The descriptor stays open here for report_started and closes on exec.
void keep_start_report_private() {
  int fd = report_fd();
  if (fd >= 0) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Unsetting the variable makes a second call return early instead of writing to a closed or reused
// number.
void report_started() {
  int fd = report_fd();
  if (fd < 0) return;
  (void)!::write(fd, "running\n", 8);
  ::close(fd);
  ::unsetenv(kStartReportVariable);
}

}  // namespace varek::framework
