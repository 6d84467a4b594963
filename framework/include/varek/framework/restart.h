// Starting the program again: the path of the running executable (as it was at start, so an
// update installed over it is what starts) and the start of a program with given arguments.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "varek/framework/result.h"

namespace varek::framework {

// The executable this process was started from, read once; fails when the system cannot say.
Result<std::filesystem::path> running_executable();

// Starts the program with the arguments (without the program name), without a shell and without
// waiting for it; answers once it has started or could not be.
Result<void> start_program(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace varek::framework
