// Paths a dialog of the dialog plugin returned in this run, one set per kind of dialog: the save
// dialog's (the only paths an export may write) and the open dialog's (the only ones a restore reads).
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
