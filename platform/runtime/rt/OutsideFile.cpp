/*
 * Turns a path or an open descriptor into either the whole file's text or a failure that can be
 * put into words. ReadOutsideFile screens the name, opens it and sorts out open errors, then hands
 * the descriptor to ReadOpenedFile, which checks type and size before reading. Failures are
 * returned as values built by Failed, with no partial text, and Refusal joins the printable path
 * to Why.
 */
#include "rt/OutsideFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "rt/Printable.h"

namespace rt {

namespace {

bool HasControl(const std::string& s) {
    // Read as unsigned char, since with a signed char the bytes of UTF-8 names, 0x80 and up, would
    // be negative and pass for control characters.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

OutsideFile Failed(OutsideFile::Failure failure, int error = 0) {
    OutsideFile f;
    f.failure = failure;
    f.error = error;
    return f;
}

}  // namespace

std::string OutsideFile::Why() const {
    switch (failure) {
        case Failure::None:
            return "was read";
        case Failure::BadName:
            return "is not a valid file name";
        case Failure::NotFound:
            return "does not exist";
        case Failure::FolderNotFound:
            return "lies in a folder that does not exist";
        case Failure::NotAFile:
            return "is not a regular file";
        case Failure::TooLarge:
            // Here size holds the limit that was passed, not the file's own size: 5242880 reads as
            // "5 MB", 1000 as "1000 bytes".
            return "is larger than " + (size % (1u << 20) == 0 ? std::to_string(size >> 20) + " MB"
                                                               : std::to_string(size) + " bytes");
        case Failure::Unreadable:
            return error == ELOOP ? "is a symbolic link"
                                  : "cannot be read" + (error ? " (" + std::string(std::strerror(error)) + ")"
                                                              : std::string());
    }
    return "cannot be read";
}

std::string OutsideFile::Refusal(const std::string& path) const {
    return "'" + Printable(path) + "' " + Why();
}

OutsideFile ReadOpenedFile(int fd, uint64_t maxBytes) {
    struct stat st {};
    // Asked of the descriptor, not the path, so the answers describe the very file that is read
    // even if the name changes meanwhile.
    if (::fstat(fd, &st) != 0) return Failed(OutsideFile::Failure::Unreadable, errno);
    if (!S_ISREG(st.st_mode)) return Failed(OutsideFile::Failure::NotAFile);
    OutsideFile f;
    f.device = static_cast<uint64_t>(st.st_dev);
    f.inode = static_cast<uint64_t>(st.st_ino);
    f.size = static_cast<uint64_t>(st.st_size);
    f.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    auto tooLarge = [&] {
        OutsideFile big = Failed(OutsideFile::Failure::TooLarge);
        big.size = maxBytes;
        return big;
    };
    if (f.size > maxBytes) return tooLarge();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failed(OutsideFile::Failure::Unreadable, errno);
        if (n == 0) break;
        f.text.append(buf, static_cast<size_t>(n));
        // A file that grows while it is read is bounded all the same.
        if (f.text.size() > maxBytes) return tooLarge();
    }
    return f;
}

OutsideFile ReadOutsideFile(const std::string& path, uint64_t maxBytes, bool followLinks) {
    if (path.empty()) return Failed(OutsideFile::Failure::NotFound, ENOENT);
    if (HasControl(path)) return Failed(OutsideFile::Failure::BadName);
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal before the type
    // check refuses it.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        // Saved before the folder check below, whose own system calls may change errno.
        const int error = errno;
        if (error == ENOTDIR) return Failed(OutsideFile::Failure::FolderNotFound, error);
        if (error == ENOENT) {
            // ENOENT alone does not tell a missing file from a missing folder, so the parent is
            // looked at; a bare name has an empty parent and stays NotFound.
            const std::filesystem::path parent = std::filesystem::path(path).parent_path();
            std::error_code ec;
            if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
                return Failed(OutsideFile::Failure::FolderNotFound, error);
            return Failed(OutsideFile::Failure::NotFound, error);
        }
        if (error == ENAMETOOLONG) return Failed(OutsideFile::Failure::BadName, error);
        return Failed(OutsideFile::Failure::Unreadable, error);
    }
    OutsideFile f = ReadOpenedFile(fd, maxBytes);
    ::close(fd);
    return f;
}

}  // namespace rt
