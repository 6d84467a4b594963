// Work done on worker threads hands its answers back to the window thread through the main loop;
// nothing else touches GTK or the page off that thread.
#pragma once

#include <functional>

namespace varek::framework {

// Runs the task on the window thread's loop, after the tasks posted before it; returns at once.
void post_to_main_loop(std::function<void()> task);

}  // namespace varek::framework
