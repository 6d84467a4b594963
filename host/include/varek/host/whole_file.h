// A file written whole or not at all: the content goes to a temporary file in the target's folder,
// is synced, and only then takes the target's name, so the old file stays until the new one is
// complete and a failure or a crash never leaves a partial file under the target's name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "varek/framework/result.h"

namespace varek::host {

class WholeFile {
 public:
  // Opens the temporary file beside the target: an unnamed one where the file system has them
  // (nothing of it survives a crash), else ".<name>.varek-<random>.part". Leftovers of that named
  // form for the same target, from a crash in an earlier run, are removed first.
  static Result<WholeFile> beside(const std::filesystem::path& target);

  WholeFile(WholeFile&& other) noexcept;
  WholeFile& operator=(WholeFile&&) = delete;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  // Without a commit, the temporary file goes and the target stays as it was.
  ~WholeFile();

  Result<void> write(const std::uint8_t* data, std::size_t size);
  Result<void> write(std::string_view text) {
    return write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  // Syncs the content, puts it under the target's name in one step, and syncs the folder.
  Result<void> commit();

 private:
  WholeFile(std::filesystem::path target, int fd, std::filesystem::path named_temp);
  void discard();

  std::filesystem::path target_;
  int fd_ = -1;
  // Empty while the temporary file has no name.
  std::filesystem::path named_temp_;
};

// The names a named temporary file of the target may have.
bool is_temporary_name_of(const std::filesystem::path& target, const std::string& file_name);

// Writes all of data to the path whole or not at all.
Result<void> write_file_whole(const std::filesystem::path& path, const Bytes& data);

}  // namespace varek::host
