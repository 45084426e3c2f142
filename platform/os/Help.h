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

// What a topic shows: its title and the asking window's own text.
struct HelpTopic {
    int32_t context = 0;
    std::string title;
    std::string text;
};

// A page of the help browser: the title shown above the page's HTML body. Links to topics are
// "topic:<context>", to the contents "topic:contents".
struct HelpPage {
    std::string title;
    std::string html;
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

    // Keeps a topic a window asked for (the latest title and text of its context),
    // so that the contents lists it and its link shows it again.
    void RememberTopic(const HelpTopic& topic);
    std::vector<HelpTopic> Topics() const;
    // The page of a request: a topic for the context commands with a context id,
    // the contents for any other. A topic without a title of its own takes the
    // remembered one. A help file's path is never part of a page.
    HelpPage PageFor(uint32_t command, int32_t context, const std::string& title = {},
                     const std::string& text = {}) const;
    HelpPage ContentsPage() const;

  private:
    mutable std::mutex mutex_;
    std::vector<HelpRequest> requests_;
    std::function<void(const HelpRequest&)> viewer_;
    std::vector<HelpTopic> topics_;
};

// Text as HTML: the markup characters escaped, each line a paragraph.
std::string HelpHtmlParagraphs(const std::string& text);

HelpService& Help();

}  // namespace os
