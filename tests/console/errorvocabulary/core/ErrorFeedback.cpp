// The error path itself may call its own members.
void HandleError() {}
void TraceError(const char*, const char*) {}
void Report() {
    TraceError("m", "p");
    HandleError();
}
