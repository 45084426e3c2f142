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
// "topic:<context>", to the contents "topic:contents"; a page file links others by name
// ("users.html", "users.html#add"). anchor: the part of the page to show first.
struct HelpPage {
    std::string title;
    std::string html;
    std::string anchor;
};

// The help pages as files: a folder of HTML pages (each with its <title>), the page of each
// context id ("file.html" or "file.html#part"), the page shown for a context that has none
// (an error message's), and the contents page.
struct HelpFiles {
    std::string folder;
    std::vector<std::pair<int32_t, std::string>> topics;
    std::string fallback;
    std::string contents;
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
    // Pages from files from now on (an empty folder: none).
    void SetFiles(HelpFiles files);
    // The page of a request: a topic for the context commands with a context id,
    // the contents for any other. With page files, a context's page, else the
    // fallback page. Without them a topic shows its title and text, and one without
    // a title of its own takes the remembered one. A help file's path is never part
    // of a page.
    HelpPage PageFor(uint32_t command, int32_t context, const std::string& title = {},
                     const std::string& text = {}) const;
    HelpPage ContentsPage() const;
    // The page a link of a page file names: "name.html" or "name.html#part" in the
    // folder, nothing else (no folder in the name). A file that is not there, or is
    // not a regular file, gives a page that says so by its name.
    HelpPage PageOfLink(const std::string& link) const;
    // Whether a context has a page file.
    bool HasPage(int32_t context) const;
    // The context an error box's Help shows: its message's when that has a page,
    // else that of the window the box came from (origin) when it has one.
    int32_t BoxContext(int32_t context, int32_t origin) const {
        return HasPage(context) || !HasPage(origin) ? context : origin;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<HelpRequest> requests_;
    std::function<void(const HelpRequest&)> viewer_;
    std::vector<HelpTopic> topics_;
    HelpFiles files_;
};

// Text as HTML: the markup characters escaped, each line a paragraph.
std::string HelpHtmlParagraphs(const std::string& text);

// The help folder of the running program: share/vorlane/help of its prefix
// (bin/../share; a build tree lays the same out at its top, for its test
// programs one or two folders further up).
std::string InstalledHelpFolder();

HelpService& Help();

}  // namespace os
