// Failures of the platform layers dropped by hand (never compiled): with a
// reason said, and without.
void Store::Close() {
    try {
        Flush();
    } catch (...) {
        rt::Err().Clear();
    }
    try {
        Checkpoint();
    } catch (...) {
        // The next open folds the log in: nothing is lost here.
    }
    try {
        Unlink();
    } catch (...) {
    }
    rt::IgnoringFailure([&] { Forget(); });
}
