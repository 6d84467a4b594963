// One running program per data folder: the first start holds a well-known name on the session bus
// (and a lock in the data folder); a later start asks it to bring its main window forward and ends
// without touching the folder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "varek/framework/result.h"

namespace varek::framework {

enum class InstanceClaim {
  // This process runs the program on the folder.
  first,
  // Another process runs it and was asked to show its window; this one should end.
  handed_over,
  // Another process holds the folder's lock and could not be reached; this one should end.
  taken,
};

// The bus name for a data folder: the identifier with a digest of the folder's path.
std::string instance_bus_name(const std::string& identifier, const std::filesystem::path& data_folder);

// Claims the data folder for this process or hands over to the one that has it. `activate` runs on
// the window thread whenever a later start asks this process to come forward.
InstanceClaim claim_instance(const std::string& identifier, const std::filesystem::path& data_folder,
                             std::function<void()> activate);

// Gives the claim up, so that a program started next (a restart) becomes the first.
void release_instance();

}  // namespace varek::framework
