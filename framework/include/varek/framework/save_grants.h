// The paths the user chose in the save dialog during this run: the only places an export may
// write to, so that the page cannot make the host write anywhere else.
#pragma once

#include <filesystem>

namespace varek::framework {

class SaveGrants {
public:
  virtual ~SaveGrants() = default;
  // True when the save dialog returned this path in this run of the program.
  virtual bool was_chosen(const std::filesystem::path& path) const = 0;
};

}  // namespace varek::framework
