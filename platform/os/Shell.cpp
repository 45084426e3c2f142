/*
 * Starts other programs and the desktop's opener, and builds the texts they need. ShellOpen and
 * both forms of ShellRun end in Processes().Start with an argument vector, so no shell interprets
 * the text, and FromErrno turns the errno it returns into a shellerr code. SplitCommandLine makes
 * such a vector from one line of text, while PercentEncode and MailtoLink build links that
 * ShellOpen can take.
 */
#include "os/Shell.h"

#include <cerrno>
#include <filesystem>

#include "os/Process.h"

namespace os {

namespace {

bool HasScheme(std::string_view t) {
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":" ; one letter would be a drive, not a scheme.
    size_t colon = t.find(':');
    // The colon must be at index 2 or later: "http:" has it at 4, while "C:\x" has it at 1 and is
    // treated as a path.
    if (colon == std::string_view::npos || colon < 2) return false;
    if (!std::isalpha(static_cast<unsigned char>(t[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        char c = t[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// The caller says what a missing program means: for ShellOpen it is the opener that is missing, so
// NoAssociation, and for ShellRun the program itself, so FileNotFound.
int32_t FromErrno(int rc, int32_t notFound) {
    switch (rc) {
        case 0:
            return shellerr::Started;
        case ENOENT:
        case ENOTDIR:
            return notFound;
        case EACCES:
        case EPERM:
            return shellerr::AccessDenied;
        case ENOMEM:
        case EAGAIN:
            return shellerr::OutOfMemory;
        default:
            return shellerr::OutOfResources;
    }
}

}  // namespace

int32_t ShellOpen(std::string_view target) {
    if (target.empty()) return shellerr::FileNotFound;
    std::string arg(target);
    if (!HasScheme(target)) {
        std::error_code ec;
        // A lookup that fails with an error also gives false here and ends as FileNotFound,
        // without an exception.
        if (!std::filesystem::exists(arg, ec)) return shellerr::FileNotFound;
        // "-x.pdf" becomes "./-x.pdf". A target with a scheme needs no such care, because it
        // starts with a letter.
        if (arg[0] == '-') arg = "./" + arg;  // never read as an option
    }
    return FromErrno(Processes().Start({"xdg-open", arg}), shellerr::NoAssociation);
}

int32_t ShellRun(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return shellerr::FileNotFound;
    return FromErrno(Processes().Start(argv), shellerr::FileNotFound);
}

int32_t ShellRun(std::string_view command, const std::vector<std::string>& args) {
    std::vector<std::string> argv = SplitCommandLine(command);
    // Must be tested before args are added: with an empty command, args[0] would move to the front
    // and be run.
    if (argv.empty() || argv[0].empty())
        return shellerr::FileNotFound;  // never run an argument as the program
    argv.insert(argv.end(), args.begin(), args.end());
    return ShellRun(argv);
}

// One pass with two flags. inArg says that an argument has begun, even if it is still empty, so ""
// yields an empty argument; quoted says that blanks belong to it. Quotes may sit inside a word:
// a"b c"d gives the single argument ab cd.
std::vector<std::string> SplitCommandLine(std::string_view s) {
    std::vector<std::string> out;
    std::string cur;
    bool inArg = false, quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quoted) {
            // A backslash is special just before a quote or another backslash, and just inside
            // quotes; elsewhere it is kept, so "C:\dir" stays whole.
            if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) {
                cur += s[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inArg) out.push_back(std::move(cur)), cur.clear();
            inArg = false;
        } else if (c == '"') {
            quoted = inArg = true;
        } else {
            cur += c;
            inArg = true;
        }
    }
    // An argument still open at the end is kept, also when its closing quote is missing.
    if (inArg) out.push_back(std::move(cur));
    return out;
}

std::string PercentEncode(std::string_view text, std::string_view keep) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Three characters for each byte is the longest possible result.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' ||
            (c < 0x80 && keep.find(ch) != std::string_view::npos)) {
            out += ch;
        } else {
            out += '%';
            // The high four bits give the first digit and the low four the second: a line feed,
            // 10, gives 0 and A, so "%0A".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string PercentDecode(std::string_view text) {
    auto val = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must be there and be hexadecimal, or the percent sign is copied as it
        // stands: "%41" gives 4 * 16 + 1 = 65, "A", while "%4" and "%zz" stay unchanged. A plus
        // sign is not turned into a blank.
        if (text[i] == '%' && i + 2 < text.size() && val(text[i + 1]) >= 0 && val(text[i + 2]) >= 0) {
            out += static_cast<char>(val(text[i + 1]) * 16 + val(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string MailtoLink(std::string_view address, std::string_view subject, std::string_view body,
                       std::string_view attachment) {
    // "@" is kept so that the address stays readable as one; other reserved characters in it are
    // encoded.
    std::string link = "mailto:" + PercentEncode(address, "@");
    bool first = true;
    auto add = [&](const char* name, std::string_view value) {
        // An empty field leaves first alone, so the next one still gets the "?": with a subject
        // "Hi", no body and the attachment "x.txt" the link ends in "?Subject=Hi&Attach=x.txt".
        if (value.empty()) return;
        link += first ? "?" : "&";
        link += name;
        link += "=";
        link += PercentEncode(value);
        first = false;
    };
    add("Subject", subject);
    add("Body", body);
    add("Attach", attachment);
    return link;
}

}  // namespace os
