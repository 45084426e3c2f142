// Reading a file from a path the program did not create (a settings, layout,
// scenario or import file): it is opened without waiting, so that a FIFO or a
// device never holds the reader, and read only when it is a regular file of a
// bounded size. Every such read goes through ReadOutsideFile; the caller refuses
// what it gives back by the file's name (Refusal()).
#pragma once

#include <cstdint>
#include <string>

namespace rt {

struct OutsideFile {
    enum class Failure { None, BadName, NotFound, FolderNotFound, NotAFile, TooLarge, Unreadable };
    Failure failure = Failure::None;
    int error = 0;     // errno of a failed open or read
    std::string text;  // the whole file, when it was read
    // The opened file as fstat saw it.
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedNs = 0;

    bool Read() const { return failure == Failure::None; }
    // Why it was not read, as words after the file's name: "is not a regular file".
    std::string Why() const;
    // "'<path>' <why>", the path written printable.
    std::string Refusal(const std::string& path) const;
};

// followLinks false refuses a symbolic link as the last name (ELOOP, as Unreadable).
// An empty path names no file (NotFound); one holding a control character is a
// BadName, never opened.
OutsideFile ReadOutsideFile(const std::string& path, uint64_t maxBytes, bool followLinks = true);

// The same for a descriptor the caller opened with O_NONBLOCK (for example with
// openat below a folder it holds); the descriptor stays open.
OutsideFile ReadOpenedFile(int fd, uint64_t maxBytes);

}  // namespace rt
