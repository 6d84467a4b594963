// How a program shows that it can run: "--version" loads its libraries, checks its own packed
// assets and prints its version; and, started after an update, it tells the program that started
// it once it runs (through the descriptor named in VAREK_STARTED_FD).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "varek/framework/app_context.h"
#include "varek/framework/result.h"

namespace varek::framework {

inline constexpr const char* kStartReportVariable = "VAREK_STARTED_FD";
inline constexpr int kStartReportFd = 3;

// With "--version" among the arguments: the version printed once every packed asset unpacks, or
// the first asset that does not. Nothing otherwise.
std::optional<Result<void>> answer_version(const AppContext& context, const std::vector<std::string>& arguments);

// Keeps the report descriptor from the processes this one starts (the web view's).
void keep_start_report_private();
// Tells the program that started this one that it runs; once.
void report_started();

}  // namespace varek::framework
