// Why start-up failed, kept apart from its text so that the failure dialog can name the file and
// say what the user can do in the interface language.
#pragma once

#include <filesystem>
#include <string>

namespace varek::host {

enum class StartProblem {
  data_folder,    // the data folder cannot be found, made or used
  not_ours,       // app.db is some other program's database
  newer_version,  // app.db was written by a newer version of this program
  damaged,        // app.db cannot be read as a database
  no_space,       // the disk is full
  no_permission,  // the file or its folder may not be read or written
  other,
};

struct StartFailure {
  StartProblem problem = StartProblem::other;
  std::filesystem::path file;  // the file or folder concerned; empty when none is known
  std::string reason;          // the technical text, as the standard error stream shows it
};

}  // namespace varek::host
