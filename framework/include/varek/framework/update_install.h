// Installing a downloaded update: the private download folder of the data folder, and the
// replacement of the installed executable by a verified package with one atomic rename, the old
// executable kept beside it as "<name>.previous". Any failure leaves the installed executable as it
// was.
#pragma once

#include <cstdint>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "varek/framework/result.h"

namespace varek::framework {

// "<data folder>/updates", created when missing and kept at mode 0700; refused when it is not a
// folder of this user's (a symbolic link, say).
Result<std::filesystem::path> prepare_update_folder(const std::filesystem::path& data_dir);

// A new, empty file of mode 0600 in the folder, open for writing (the descriptor is the caller's).
struct CreatedFile {
  int fd = -1;
  std::filesystem::path path;
};
Result<CreatedFile> create_private_file(const std::filesystem::path& folder, const std::string& suffix);

// Checks the package's bytes as they are copied; `finish` gives the verdict before anything is
// made executable.
struct PackageCheck {
  std::function<void(const std::uint8_t*, std::size_t)> update;
  std::function<Result<void>()> finish;
  // Runs the executable copy before anything is replaced (may be empty).
  std::function<Result<void>(const std::filesystem::path& program)> runs;
};

// Runs the program with "--version" and no more: it must end within `limit` with status 0 and
// print `version` (and nothing else but white space).
Result<void> check_program_version(const std::filesystem::path& program, const std::string& version,
                                   std::chrono::milliseconds limit);

// Copies the package beside the target under a temporary name while checking it, makes the copy
// executable only once the check passed, keeps the target as "<target>.previous" and renames the
// copy over the target; the copy must prove it runs (check.runs) before the target is touched.
Result<void> install_executable(const std::filesystem::path& package, const std::filesystem::path& target,
                                const PackageCheck& check);

// The note a rolled-back update leaves for the program put back: "<data folder>/updates/failed-update",
// holding the version that could not start.
std::filesystem::path failed_update_note(const std::filesystem::path& data_dir);

// The version the note names, read once: the note is removed whatever it holds. None without a
// note, or when it is not a plain file or holds no usable version.
std::optional<std::string> take_failed_update(const std::filesystem::path& data_dir);

}  // namespace varek::framework
