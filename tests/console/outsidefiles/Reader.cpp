// Reading forms the check finds, and those it lets pass.
#include <fcntl.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "rt/OutsideFile.h"

// A comment naming std::ifstream or open(path, O_RDONLY) is no form.
void Streams(const std::string& path) {
    // The test expects each found form at its exact line number here, so lines added or removed
    // above one need the same shift in outside_files_test.cpp.
    std::ifstream in(path);
    // Passed over: the "fstream" inside "ofstream" follows an identifier character, so it is not a
    // whole word.
    std::ofstream out(path + ".copy");
    const char* text = "std::ifstream in a text is no form";
    (void)text;
    std::fstream both(path);
}

void Files(const std::string& path) {
    // Found by its last argument: "rb" holds neither "w" nor "a".
    std::FILE* read = std::fopen(path.c_str(), "rb");
    std::FILE* written = std::fopen(path.c_str(), "w+");
    (void)read, (void)written;
}

int Descriptors(const std::string& path, int folder) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // O_NOFOLLOW does not excuse a read; only O_NONBLOCK, O_DIRECTORY or O_CREAT does.
    fd = ::openat(folder, "name", O_RDONLY | O_NOFOLLOW);
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    return fd;
}

int Lock(const std::string& path) { return open(path.c_str(), O_RDWR); }

std::string Helper(const std::string& path) { return rt::ReadOutsideFile(path, 1024).text; }
