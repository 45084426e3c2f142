// Help requests by help file, command and context id: recorded, and passed to
// the viewer the view sets (none when headless).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace os {

// Help commands as callers give them.
namespace helpcmd {
constexpr uint32_t Context = 1;
constexpr uint32_t Quit = 2;
constexpr uint32_t Contents = 3;
constexpr uint32_t ContextPopup = 8;
constexpr uint32_t Finder = 11;
constexpr uint32_t Tab = 15;
constexpr uint32_t Key = 257;
}  // namespace helpcmd

struct HelpRequest {
    std::string helpFile;
    uint32_t command = helpcmd::Context;
    int32_t context = 0;
    friend bool operator==(const HelpRequest&, const HelpRequest&) = default;
};

class HelpService {
  public:
    void Show(const HelpRequest& request);
    void ShowContext(const std::string& helpFile, int32_t context) {
        Show({helpFile, helpcmd::Context, context});
    }

    std::vector<HelpRequest> Requests() const;
    void ClearRequests();
    // The view shows the topic; nullptr: requests are only recorded.
    void SetViewer(std::function<void(const HelpRequest&)> viewer);

  private:
    mutable std::mutex mutex_;
    std::vector<HelpRequest> requests_;
    std::function<void(const HelpRequest&)> viewer_;
};

HelpService& Help();

}  // namespace os
