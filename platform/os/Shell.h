// Opening documents, URLs and mail links with the desktop's opener, and
// running programs, always as an argument vector through Processes().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// Results numbered as the shell's document-opening call answers: above 32 means started.
namespace shellerr {
constexpr int32_t OutOfResources = 0;
constexpr int32_t FileNotFound = 2;
constexpr int32_t AccessDenied = 5;
constexpr int32_t OutOfMemory = 8;
constexpr int32_t NoAssociation = 31;
constexpr int32_t Started = 42;
}  // namespace shellerr

// Opens a document path or a URL ("http:", "mailto:", ...) with "xdg-open <target>".
// A document that does not exist gives FileNotFound; no opener gives NoAssociation.
int32_t ShellOpen(std::string_view target);

// Runs a program with its arguments; a program that cannot be found gives FileNotFound.
int32_t ShellRun(const std::vector<std::string>& argv);
// Runs a command (a program, possibly quoted, and arguments: see SplitCommandLine)
// with further arguments, each handed over as one argument whatever it holds.
int32_t ShellRun(std::string_view command, const std::vector<std::string>& args);

// Splits a command line into arguments: blanks separate, double quotes group
// (inside them \" and \\ stand for " and \). Nothing else has a meaning: no
// variables, globbing or redirection.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Percent-encodes every byte but the unreserved characters of RFC 3986
// (letters, digits, "-", ".", "_", "~") and those in keep.
std::string PercentEncode(std::string_view text, std::string_view keep = {});
std::string PercentDecode(std::string_view text);

// "mailto:" address, then "Subject=", "Body=" and "Attach=" for the non-empty
// fields, the first after "?", the others after "&"; every field percent-encoded
// (UTF-8), so "&", "?", "#", line breaks and any other character arrive intact.
std::string MailtoLink(std::string_view address, std::string_view subject, std::string_view body,
                       std::string_view attachment);

}  // namespace os
