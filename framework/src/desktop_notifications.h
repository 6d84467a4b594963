// The notification service of the GTK application: the desktop's notification server on the
// session bus.
#pragma once

#include <memory>

#include "varek/framework/notifications.h"

namespace varek::framework {

std::unique_ptr<Notifications> desktop_notifications();

}  // namespace varek::framework
