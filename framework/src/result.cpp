// Keeps the framework library non-empty while its services are being added.
#include "varek/framework/result.h"
