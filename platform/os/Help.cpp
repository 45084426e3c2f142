#include "os/Help.h"

namespace os {

void HelpService::Show(const HelpRequest& request) {
    std::function<void(const HelpRequest&)> viewer;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        viewer = viewer_;
    }
    if (viewer) viewer(request);
}

std::vector<HelpRequest> HelpService::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void HelpService::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void HelpService::SetViewer(std::function<void(const HelpRequest&)> viewer) {
    std::lock_guard lock(mutex_);
    viewer_ = std::move(viewer);
}

HelpService& Help() {
    static HelpService help;
    return help;
}

}  // namespace os
