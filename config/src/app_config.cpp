// Placeholder until the built-in configuration lands.
#include "varek/framework/app_context.h"
