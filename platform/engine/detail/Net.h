// The engine's side of waiting on the network: jobs on worker threads, the
// wait of the calling thread with its hook and cancel, and the checks of host
// and address texts.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/Network.h"

namespace vrdeng50::detail::net {

// The answer of one job: given once by its worker, read by the call that waits.
template <class T>
class Answer {
  public:
    void Give(T value) {
        {
            std::lock_guard<std::mutex> lock(m_);
            if (value_) return;
            value_ = std::move(value);
        }
        cv_.notify_all();
    }
    std::optional<T> WaitFor(std::chrono::milliseconds ms) {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait_for(lock, ms, [this] { return value_.has_value(); });
        return value_;
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    std::optional<T> value_;
};

// Runs fn on a worker thread of its own, which holds only what fn holds; False
// when no thread can be had.
bool RunDetached(std::function<void()> fn);

// Runs job on a worker; its answer, or failed when it throws or cannot start.

template <class T>
std::shared_ptr<Answer<T>> OffThread(std::function<T()> job, T failed) {
    auto answer = std::make_shared<Answer<T>>();
    bool started = RunDetached([answer, job = std::move(job), failed]() mutable {
        try {
            answer->Give(job());
        } catch (...) {
            answer->Give(std::move(failed));
        }
    });
    if (!started) answer->Give(std::move(failed));
    return answer;
}

// One wait of the calling thread: the hook's Begin when made, End when gone.
class Wait {
  public:
    Wait();
    ~Wait();
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

    // The job's answer, or nothing when the time ran out or the wait was cancelled.
    template <class T>
    std::optional<T> For(Answer<T>& answer, int32_t timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            auto slice = std::clamp(left, std::chrono::milliseconds(0), kSlice);
            if (auto v = answer.WaitFor(slice)) return v;
            if (!Turn(deadline)) return std::nullopt;
        }
    }
    bool Cancelled() const;
    int64_t ElapsedMs() const;
    // One turn of the hook without waiting on anything (a long run between two
    // steps keeps the caller's windows alive).
    void Breathe() {
        if (hook_) hook_(NetworkWaitStep::Turn);
    }

  private:
    static constexpr std::chrono::milliseconds kSlice{20};
    // Runs the hook's Turn; False when the wait must end (time up or cancelled).
    bool Turn(std::chrono::steady_clock::time_point deadline);

    uint64_t generation_;
    std::chrono::steady_clock::time_point start_;
    NetworkWaitHook hook_;
};

// The resolver and connector in force, and the limits.
std::shared_ptr<NetworkResolver> Resolver();
std::shared_ptr<NetworkConnector> Connector();
NetworkLimits Limits();

// A text that is a dotted IPv4 address and nothing else.
bool IsIPv4(const std::string& text);
// A text that can be a host name or address (letters, digits, "-", ".", "_", ":").
bool PlausibleHost(const std::string& host);
// "a.b.c.0" of an address or network text ("a.b.c.d", "a.b.c.0/24",
// "a.b.c.0/255.255.255.0", "a.b.c"); "" when it holds no such network.
std::string NetworkOf(const std::string& text);

}  // namespace vrdeng50::detail::net
