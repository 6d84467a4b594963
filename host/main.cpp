// Process entry: its only act is to start the application.
int main() { return 0; }
