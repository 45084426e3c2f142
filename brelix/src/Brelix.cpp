/*
 * Turns the argument list into an account name and sends it to the output file or the console.
 * RunWith reads the arguments, parses the SID, opens the file, asks the lookup and writes, and a
 * step that ends the run early returns its own exit code. Single writes are not checked: a failure
 * stays in the stream's error flag until the file is flushed and closed, or until Run flushes the
 * console as the last step.
 */
#include "brelix/Brelix.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "brelix/Sid.h"

namespace brelix {
namespace {

struct Arguments {
    std::string sid;
    std::optional<std::string> outputFile;
    bool batch = false;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// What went wrong with the last write (errno), for the message on standard error.
std::string Reason(int error) { return error ? std::strerror(error) : "write error"; }

// The output file's line end; the file is meant for Windows tools and command interpreters.
constexpr std::string_view kFileLineEnd = "\r\n";

void Write(std::FILE* f, std::string_view text) { std::fwrite(text.data(), 1, text.size(), f); }

// The number of arguments picks the form. With one or two, a leading "-" in the first gives
// nothing, so "-b" and a SID without a file end in the usage text. With three, a first argument
// that begins with "-b" selects batch mode.
std::optional<Arguments> ReadArguments(const std::vector<std::string>& args) {
    const auto isOption = [](const std::string& a) { return a.starts_with("-"); };
    switch (args.size()) {
        case 1:
            if (isOption(args[0])) return std::nullopt;
            return Arguments{args[0], std::nullopt, false};
        case 2:
            if (isOption(args[0])) return std::nullopt;
            return Arguments{args[0], args[1], false};
        case 3:
            if (args[0].starts_with("-b")) return Arguments{args[1], args[2], true};
            return Arguments{args[0], args[1], false};  // the third is ignored
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string EscapeForBatchLine(std::string_view name) {
    std::string out;
    // A lower bound only, since each escaped character takes two: "a&b 5%" becomes "a^&b 5%%".
    out.reserve(name.size());
    for (char c : name) {
        switch (c) {
            case '&':
            case '|':
            case '<':
            case '>':
            case '^':
            case '"':
                out += '^';
                out += c;
                break;
            case '%':
                out += "%%";
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {

int RunWith(const std::vector<std::string>& args, const AccountLookup& lookup, std::FILE* console,
            std::FILE* errors) {
    const std::optional<Arguments> arguments = ReadArguments(args);
    if (!arguments) {
        Write(console, kUsage);
        Write(console, "\n");
        return kExitUsage;
    }

    const std::optional<Sid> sid = ParseSidText(arguments->sid);
    if (!sid) {
        Write(console, "\"");
        Write(console, arguments->sid);
        Write(console, "\" is not a valid SID.\n");
        return kExitUsage;
    }

    // A file that cannot be opened is not reported: the name then goes to the console.
    File file;
    // This comes before the lookup, and "w+" creates or empties the file, so a SID that does not
    // translate leaves an empty file behind.
    if (arguments->outputFile) file.reset(std::fopen(arguments->outputFile->c_str(), "w+"));

    const std::optional<std::string> name = lookup.LookupAccountName(*sid);
    if (!name) {
        Write(console, "The SID did not translate to anything!\n");
        return kExitNotTranslated;
    }
    if (name->empty()) {
        Write(console, "The SID translation resulted in an empty string!\n");
        return kExitEmptyName;
    }

    if (file) {
        if (arguments->batch) {
            Write(file.get(), "SET BRELIX=");
            Write(file.get(), EscapeForBatchLine(*name));
        } else {
            Write(file.get(), *name);
        }
        Write(file.get(), kFileLineEnd);
        // Cleared so that an error flag set by an earlier write, with a flush that now succeeds,
        // reads as "write error" and not as some stale reason.
        errno = 0;
        const bool written = std::fflush(file.get()) == 0 && !std::ferror(file.get());
        const int error = errno;
        // release() keeps FileCloser from closing the stream a second time. The close stands first
        // in the condition so that it runs even after a failed flush; it may change errno, hence
        // the copy in error.
        if (std::fclose(file.release()) != 0 || !written) {
            std::fprintf(errors, "brelix: cannot write to %s: %s\n", arguments->outputFile->c_str(),
                         Reason(written ? errno : error).c_str());
            return kExitWriteFailed;
        }
    } else {
        Write(console, *name);
        Write(console, "\n");
    }
    return kExitOk;
}

}  // namespace

int Run(const std::vector<std::string>& args, const AccountLookup& lookup, std::FILE* console,
        std::FILE* errors) {
    const int code = RunWith(args, lookup, console, errors);
    errno = 0;
    if (std::fflush(console) == 0 && !std::ferror(console)) return code;
    std::fprintf(errors, "brelix: cannot write to standard output: %s\n", Reason(errno).c_str());
    // Only a success is turned into kExitWriteFailed: a 3 from RunWith stays 3 even when its
    // message could not be written.
    return code == kExitOk ? kExitWriteFailed : code;
}

}  // namespace brelix
