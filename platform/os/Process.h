// Starting other programs, always with an argument vector (never through a
// shell), behind an interface so tests can check the exact arguments without
// running anything.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace os {

class ProcessRunner {
  public:
    virtual ~ProcessRunner() = default;
    // Starts argv[0] (looked up on PATH) with its arguments and does not wait for it;
    // 0 when it started, else the errno value of the failure.
    virtual int Start(const std::vector<std::string>& argv) = 0;
    // Runs argv to its end and answers its standard output when it exits with 0.
    virtual std::optional<std::string> Capture(const std::vector<std::string>& argv) = 0;
};

// posix_spawn; started programs are reaped in the background. Capture keeps at
// most 64 KiB of output and stops a program that runs longer than its timeout.
class PosixProcessRunner final : public ProcessRunner {
  public:
    explicit PosixProcessRunner(int captureTimeoutMs = 5000) : timeoutMs_(captureTimeoutMs) {}
    int Start(const std::vector<std::string>& argv) override;
    std::optional<std::string> Capture(const std::vector<std::string>& argv) override;

  private:
    int timeoutMs_;
};

// Runs nothing: records every call; Capture answers through a function the test sets.
class RecordingProcessRunner final : public ProcessRunner {
  public:
    int Start(const std::vector<std::string>& argv) override;
    std::optional<std::string> Capture(const std::vector<std::string>& argv) override;

    std::vector<std::vector<std::string>> started;
    std::vector<std::vector<std::string>> captured;
    int startResult = 0;
    std::function<std::optional<std::string>(const std::vector<std::string>&)> answer;
};

// The process-wide runner; nullptr puts the real one back.
ProcessRunner& Processes();
void SetProcesses(std::shared_ptr<ProcessRunner> runner);

// True when argv0 names an executable file, directly or found on PATH.
bool ProgramExists(const std::string& argv0);

}  // namespace os
