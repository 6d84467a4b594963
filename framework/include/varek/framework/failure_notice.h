// A plain message dialog for a failure that ends the program at start, so that a program started
// from the desktop menu does not simply fail to appear.
#pragma once

#include <string>

namespace varek::framework {

struct FailureNotice {
  std::string window_title;  // the program's name
  std::string heading;       // what went wrong, in one line
  std::string body;          // which file, why, and what the user can do
  std::string close_label;
  bool right_to_left = false;
};

// Shows the notice and returns once the user closed it. Without a display it returns at once.
void show_failure_notice(const FailureNotice& notice);

}  // namespace varek::framework
