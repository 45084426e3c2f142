/*
 * Answers one-line requests, one line out for each line in, and keeps that output channel apart
 * from everything else the process prints. RunAutomationServer first moves the real standard
 * output to a private descriptor, then runs the installed start-up, then hands std::cin and a
 * stream over that descriptor to ServeAutomation. Each line is trimmed, matched by AnswerOperation
 * against the fixed operations and then the numbered ones, escaped and flushed. An exception
 * thrown by an operation becomes an error answer, so the loop goes on to the next line.
 * SetHostStartUp has to come before RunAutomationServer, which looks the start-up up once.
 */
#include "selftest/AutomationServer.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <streambuf>

#include "rt/AsciiCase.h"
#include "rt/Error.h"
#include "selftest/HostStartUp.h"
#include "selftest/LineProtocol.h"
#include "selftest/clsUnitTestall.h"

namespace selftest {

namespace {

// "Test12" -> 12, "GetTest12Name" -> 12 (digits only, no leading zero); 0 otherwise.
int NumberBetween(const std::string& s, std::string_view head, std::string_view tail) {
    // The size must exceed head plus tail, so at least one character lies between them and
    // digits[0] below exists. "GetTestName" has 11 characters against 7 + 4 and gives 0; without
    // this check head and tail could also overlap in a short string.
    if (s.size() <= head.size() + tail.size() || !s.starts_with(head) || !s.ends_with(tail)) return 0;
    std::string digits = s.substr(head.size(), s.size() - head.size() - tail.size());
    // At most three digits keeps std::stoi from throwing on an overlong number. Refusing a leading
    // zero gives each test one spelling: "Test12" is accepted, "Test012" and "Test0" are not. The
    // lambda takes unsigned char because std::isdigit is undefined for negative values.
    if (digits.size() > 3 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return 0;
    int n = std::stoi(digits);
    // Well-formed numbers without a catalogue entry also give 0, so "Test130" and "Test999" end as
    // unknown operations. No test has number 0, which lets callers use the result directly as a
    // condition.
    return FindEntry(n) ? n : 0;
}

// Also drops the carriage return that std::getline leaves on lines ending in CR LF; without that,
// "TestAll" from such a driver would match nothing.
std::string Trimmed(const std::string& s) {
    const char* blanks = " \t\r\n";
    auto first = s.find_first_not_of(blanks);
    // A blank line has no first character to cut from. It becomes an empty operation, which is
    // still answered, as unknown, so requests and answers stay paired.
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Writes straight to a file descriptor, unbuffered by stdio.
class FdOutBuf : public std::streambuf {
  public:
    // The descriptor is borrowed: the destructor does not close it, so the creator must keep it
    // open while the buffer is in use and close it afterwards.
    explicit FdOutBuf(int fd) : fd_(fd) {}

  protected:
    // No put area is ever set, so single characters arrive here one by one and there is nothing
    // left for a flush to write. Returning eof on failure makes the owning ostream set its badbit.
    int_type overflow(int_type c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        char ch = traits_type::to_char_type(c);
        return WriteAll(&ch, 1) ? c : traits_type::eof();
    }
    // Reports all or nothing: after a failure part way it returns 0 even though some bytes may
    // already be out.
    std::streamsize xsputn(const char* s, std::streamsize n) override { return WriteAll(s, n) ? n : 0; }

  private:
    bool WriteAll(const char* s, std::streamsize n) {
        // write may take only part of the data, so the loop advances by what was accepted until
        // nothing is left. An n of zero succeeds without a system call.
        while (n > 0) {
            ssize_t w = ::write(fd_, s, static_cast<size_t>(n));
            // A signal that interrupts the call before anything was written is no failure; the
            // same bytes are tried again.
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            s += w;
            n -= w;
        }
        return true;
    }
    int fd_;
};

std::string AnswerOperation(const std::string& operation, clsUnitTestall& tests,
                            const ProcedureRegistry& registry) {
    if (operation == "TestAll") return tests.TestAll();
    if (operation == "GetTestNumber") return std::to_string(tests.GetTestNumber());
    if (operation == "ListRegistered") {
        std::string list;
        // The separator goes before every number but the first, so the list has no trailing blank,
        // and an empty registry gives an empty answer.
        for (int n : registry.Numbers()) list += (list.empty() ? "" : " ") + std::to_string(n);
        return list;
    }
    // NumberBetween gives 0 for anything that is not a catalogued number in this form, and the
    // request falls through to the next pattern. "GetTest12Name" does not start with "Test", so
    // the two patterns cannot claim the same request.
    if (int n = NumberBetween(operation, "GetTest", "Name")) return tests.GetTestName(n);
    if (int n = NumberBetween(operation, "Test", "")) return tests.Test(n);
    // Limits how much of an unknown request is echoed: a line of 150 characters comes back as its
    // first 100 followed by "..." inside the closing quote.
    constexpr size_t kShown = 100;
    return std::string(kServerErrorPrefix) + "unknown operation \"" + operation.substr(0, kShown) +
           (operation.size() > kShown ? "...\"" : "\"");
}

StartUp& InstalledStartUp() {
    // Built on first use, so SetHostStartUp works even from another file's static initialiser. The
    // object is never deleted, so the references handed out stay valid during program exit.
    static auto* startUp = new StartUp();
    return *startUp;
}

}  // namespace

// Replaces whatever was installed before; start-ups do not add up.
void SetHostStartUp(StartUp startUp) { InstalledStartUp() = std::move(startUp); }

const StartUp& HostStartUp() { return InstalledStartUp(); }

void ServeAutomation(std::istream& in, std::ostream& out, const ProcedureRegistry& registry) {
    // One object serves the whole session, so any state it keeps carries over from one request to
    // the next.
    clsUnitTestall tests(registry);
    std::string line;
    while (std::getline(in, line)) {
        std::string answer;
        try {
            answer = AnswerOperation(Trimmed(line), tests, registry);
        } catch (...) {
            // Must run inside the handler, while the exception is still current. It fills
            // rt::Err(), from which the answer takes its number and description.
            rt::CaptureCurrentException();
            answer = std::string(kServerErrorPrefix) + std::to_string(rt::Err().Number) + " " +
                     rt::Err().Description;
            // Error state is shared, so it is cleared before the next request, which would
            // otherwise start with this one's error still set.
            rt::Err().Clear();
        }
        // The newline marks the end of the answer, so the text before it has to be free of raw
        // line breaks.
        out << EscapeAnswer(answer) << '\n';
        // The driver may wait for this answer before sending its next line; a buffering stream
        // that held it back would leave both sides waiting.
        out.flush();
    }
}

bool IsAutomationCommandLine(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Matched in this exact spelling, unlike "/AUTOMATION". With "--store /automation" the
        // second argument is skipped and the result is false. If "--store" comes last, the extra
        // step only ends the loop.
        if (arg == "--store") {  // its value is a path, never a switch
            ++i;
            continue;
        }
        if (rt::AsciiUpper(arg) == "/AUTOMATION")
            return true;  // a whole argument only, as the other switches
    }
    return false;
}

int RunAutomationServer() {
    // Text still buffered by either library has to leave before descriptor 1 is redirected;
    // flushed later, it would end up on standard error.
    std::cout.flush();
    std::fflush(stdout);
    // The duplicate keeps the original standard output reachable. It must be taken before dup2,
    // which makes descriptor 1 refer to standard error.
    int protocol = ::dup(STDOUT_FILENO);
    if (protocol < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror("vrdgui50: automation");
        return 1;
    }
    // Runs after the redirection, so anything the start-up prints goes to standard error and not
    // into the answers. With none installed the condition is false and serving begins at once.
    if (const auto& startUp = HostStartUp()) startUp();
    FdOutBuf buffer(protocol);
    std::ostream out(&buffer);
    ServeAutomation(std::cin, out, ProcedureRegistry::Global());
    ::close(protocol);
    // Descriptor 1 still refers to standard error here, so later output of the process goes there
    // too.
    return 0;
}

}  // namespace selftest
