// Where the application keeps its data: the seam between the command bodies and the platform's
// data folder, so that the bodies can be tested against a temporary folder.
#pragma once

#include <filesystem>

#include "varek/framework/result.h"

namespace varek::framework {

class AppPaths {
public:
  virtual ~AppPaths() = default;
  // The application data folder (the user's data folder joined with the identifier), or
  // "unknown path" when the system gives none. Not created here.
  virtual Result<std::filesystem::path> app_data_dir() const = 0;
};

}  // namespace varek::framework
