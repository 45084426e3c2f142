/*
 * Records help requests for the viewer and builds the pages it can show. PageFor chooses between
 * the contents and a topic; a topic comes from a page file through PageOfLink when a link is found
 * for it, else from the title and text given or remembered. One mutex guards the requests, viewer,
 * topics and file settings. It is not recursive, so it is released before the viewer runs, a file
 * is read or another locking method is called.
 */
#include "os/Help.h"

#include <filesystem>

#include "rt/OutsideFile.h"

namespace os {

void HelpService::Show(const HelpRequest& request) {
    std::function<void(const HelpRequest&)> viewer;
    {
        // The request is recorded before the viewer runs, so a viewer that calls Requests() finds
        // it there, and can do so because the lock is gone by then.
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

namespace {

constexpr const char* kHelpTitle = "Vorlane Management Console Help";
// A help page is a few kilobytes; anything far larger is not one.
constexpr uint64_t kMaxHelpPage = 1u << 20;

// Fits element text and attributes in double quotes; a single quote passes unchanged. Carriage
// returns are dropped, so CRLF text gives the same HTML as LF text.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\r':
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Page(const std::string& body) { return "<html><body>" + body + "</body></html>"; }

}  // namespace

std::string HelpHtmlParagraphs(const std::string& text) {
    std::string out, line;
    // A blank line ends a paragraph but makes none: "a", an empty line and "b" give two
    // paragraphs.
    auto flush = [&] {
        if (line.find_first_not_of(" \t") != std::string::npos) out += "<p>" + Escaped(line) + "</p>";
        line.clear();
    };
    for (char c : text) {
        if (c == '\n')
            flush();
        else
            line += c;
    }
    // The last line may have no line break after it.
    flush();
    return out;
}

void HelpService::RememberTopic(const HelpTopic& topic) {
    // Context 0 stands for no topic in PageFor, and a topic without a title would leave its link
    // in the contents empty.
    if (topic.context == 0 || topic.title.empty()) return;
    std::lock_guard lock(mutex_);
    // Replacing in place keeps the topic's position in the contents list and one entry for each
    // context.
    for (auto& t : topics_)
        if (t.context == topic.context) {
            t = topic;
            return;
        }
    topics_.push_back(topic);
}

std::vector<HelpTopic> HelpService::Topics() const {
    std::lock_guard lock(mutex_);
    return topics_;
}

void HelpService::SetFiles(HelpFiles files) {
    std::lock_guard lock(mutex_);
    files_ = std::move(files);
}

bool HelpService::HasPage(int32_t context) const {
    std::lock_guard lock(mutex_);
    if (files_.folder.empty()) return false;
    for (const auto& [id, page] : files_.topics)
        if (id == context) return true;
    return false;
}

HelpPage HelpService::PageOfLink(const std::string& link) const {
    std::string folder;
    {
        std::lock_guard lock(mutex_);
        folder = files_.folder;
    }
    const size_t hash = link.find('#');
    // "users.html#add" splits into the file users.html and the anchor "add"; without "#", hash is
    // npos and substr takes the whole link.
    const std::string name = link.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? std::string() : link.substr(hash + 1);
    const std::string path = folder + "/" + name;
    // A name without a slash that is neither "." nor ".." names an entry of the folder itself. An
    // empty folder is refused too, as the path would otherwise start at the root.
    const bool plainName = !folder.empty() && !name.empty() && name.find('/') == std::string::npos &&
                           name != "." && name != "..";
    rt::OutsideFile file;
    if (plainName)
        file = rt::ReadOutsideFile(path, kMaxHelpPage);
    else
        file.failure = rt::OutsideFile::Failure::BadName;
    if (!file.Read())
        return {kHelpTitle, Page("<p>The help page " + Escaped(file.Refusal(name)) + ".</p>"), {}};
    std::string title = kHelpTitle;
    const size_t open = file.text.find("<title>"), close = file.text.find("</title>");
    // For "<title>Users</title>" at the start of the text, open is 0 and close is 12, so 5
    // characters are taken from position 7. As close lies behind open, the length cannot go below
    // zero. Without both tags in exactly this form the general title stays.
    if (open != std::string::npos && close != std::string::npos && close > open)
        title = file.text.substr(open + 7, close - open - 7);
    return {title, file.text, anchor};
}

HelpPage HelpService::ContentsPage() const {
    std::string contents;
    {
        std::lock_guard lock(mutex_);
        if (!files_.folder.empty()) contents = files_.contents;
    }
    if (!contents.empty()) return PageOfLink(contents);
    std::string body =
        "<p>First steps of a new administrator:</p><ol>"
        "<li>Log on with the user name qorroot and the password the first start printed.</li>"
        "<li>Create a machine group: System &gt; Create Machine Group.</li>"
        "<li>Add a machine to the group: System &gt; Add Machine.</li>"
        "<li>Give the machine an event source: the Add Event Source Wizard that follows, or "
        "System &gt; Add &gt; Event Source.</li>"
        "<li>Load a GEM database with the machine's sources: Database &gt; Load.</li></ol>"
        "<p>In every window, F1 or its Help button shows the window's own topic.</p>";
    // Topics() locks the mutex itself, so the block above must have released it.
    auto topics = Topics();
    if (!topics.empty()) {
        body += "<h3>Topics shown so far</h3><ul>";
        for (const auto& t : topics)
            body +=
                "<li><a href=\"topic:" + std::to_string(t.context) + "\">" + Escaped(t.title) + "</a></li>";
        body += "</ul>";
    }
    return {kHelpTitle, Page(body), {}};
}

HelpPage HelpService::PageFor(uint32_t command, int32_t context, const std::string& title,
                              const std::string& text) const {
    // A context command with context 0 names no topic and gets the contents, as the other commands
    // do.
    const bool topic = (command == helpcmd::Context || command == helpcmd::ContextPopup) && context != 0;
    if (!topic) return ContentsPage();
    std::string link;
    {
        std::lock_guard lock(mutex_);
        if (!files_.folder.empty()) {
            auto pageOf = [&](int32_t id) -> std::string {
                for (const auto& [known, page] : files_.topics)
                    if (known == id) return page;
                return {};
            };
            link = pageOf(context);
            // A context without a page gets the fallback, else the contents page. With neither set
            // the link stays empty and the page is built from text below.
            if (link.empty()) link = files_.fallback.empty() ? files_.contents : files_.fallback;
        }
    }
    if (!link.empty()) return PageOfLink(link);
    std::string t = title, body = text;
    // Title and text are filled in separately: a request with a title but no text keeps its title
    // and borrows only the remembered text.
    if (t.empty() || body.empty())
        for (const auto& known : Topics())
            if (known.context == context) {
                if (t.empty()) t = known.title;
                if (body.empty()) body = known.text;
            }
    if (t.empty()) t = kHelpTitle;
    std::string html = HelpHtmlParagraphs(body);
    html += "<p><a href=\"topic:contents\">Contents</a></p>";
    return {t, Page(html), {}};
}

std::string InstalledHelpFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // The program's prefix, else (a build tree's test programs) a folder one or two further up.
    const fs::path prefix = program.parent_path().parent_path();
    // For /b/x/y/bin/t the prefix is /b/x/y, and /b/x/y, /b/x and /b are tried. The parent of the
    // root is the root, so a short path ends the loop early.
    for (fs::path p = prefix; p != prefix.parent_path().parent_path().parent_path(); p = p.parent_path())
        if (fs::is_directory(p / "share" / "vorlane" / "help", ec))
            return (p / "share" / "vorlane" / "help").string();
    // With no folder found, the place under the prefix is returned although it does not exist.
    return (prefix / "share" / "vorlane" / "help").string();
}

HelpService& Help() {
    static HelpService help;
    return help;
}

}  // namespace os
