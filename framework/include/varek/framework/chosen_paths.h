// The save grants kept by the dialog plugin: every path the save dialog returned in this run.
#pragma once

#include <filesystem>
#include <mutex>
#include <set>

#include "varek/framework/save_grants.h"

namespace varek::framework {

class ChosenPaths : public SaveGrants {
public:
  void record(const std::filesystem::path& path);
  bool was_chosen(const std::filesystem::path& path) const override;

private:
  mutable std::mutex mutex_;
  std::set<std::filesystem::path> paths_;
};

}  // namespace varek::framework
