// Process entry: its only act is to start the application.
#include "varek/host/app.h"

int main() { return varek::host::program_main(); }
