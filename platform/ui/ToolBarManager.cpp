/*
 * Keeps a manager's tools and bars, turns user input into events, and saves and loads the whole
 * arrangement as JSON. Bars and menus hold tool ids, not pointers, and resolve them through the
 * manager when asked. Edits report through ItemsChanged, and objects taken out are orphaned so
 * that a holder of one no longer reaches the manager. A layout is read and checked in full into
 * plain structs before a live object is touched. The text in designed_ is the snapshot from which
 * ResetToDesigned and DesignedBarTools work.
 */
#include "ui/ToolBarManager.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "rt/OutsideFile.h"
#include "ui/Items.h"

namespace ui {

namespace {
// LayoutText writes this mark and ApplyLayoutText demands it, so changing it makes saved layouts
// unreadable.
constexpr const char* kFormat = "vorlane-toolbars";
constexpr size_t kMaxLayoutBytes = 4 * 1024 * 1024;

// Never returns, so the readers below can use a field straight after their check.
[[noreturn]] void Unusable(const std::string& why) {
    rt::Raise(rt::errc::FileAlreadyExists, "ToolBarManager", why);
}
}  // namespace

// ---------------------------------------------------------------- ToolList

void ToolList::Add(const std::string& id, int32_t position) {
    // Called just for its error: the list must not take an id the manager does not know.
    if (owner_) owner_->Tools(id);  // 35601 for an unknown id
    // With three tools on the list, position 4 or more appends just as -1 does; position 1 puts
    // the tool first.
    if (position == -1 || position > Count()) {
        ids_.push_back(id);
    } else {
        if (position < 1) detail::RaiseIndexOutOfBounds();
        ids_.insert(ids_.begin() + (position - 1), id);
    }
    if (owner_) owner_->ItemsChanged();
}

void ToolList::Add(const Tool& tool, int32_t position) { Add(tool.ID(), position); }

// An id not on the list raises, so callers that are unsure test Contains first.
void ToolList::Remove(const std::string& id) {
    auto it = std::find(ids_.begin(), ids_.end(), id);
    if (it == ids_.end()) detail::RaiseElementNotFound();
    ids_.erase(it);
    if (owner_) owner_->ItemsChanged();
}

void ToolList::Clear() {
    ids_.clear();
    if (owner_) owner_->ItemsChanged();
}

bool ToolList::Contains(const std::string& id) const {
    return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

// The index is 1-based, and the tool is looked up by id at each call, so an id whose tool is gone
// raises.
Tool& ToolList::operator()(int32_t index) const {
    if (index < 1 || index > Count()) detail::RaiseIndexOutOfBounds();
    if (!owner_) rt::Raise(rt::errc::ObjectNotSet, "ui");
    return owner_->Tools(ids_[index - 1]);
}

// ---------------------------------------------------------------- Tool

Tool::Tool(ToolBarManager* owner, std::string id) : SubTools(owner), owner_(owner), id_(std::move(id)) {}

void Tool::PropertyChanged(std::string_view) {
    // An orphaned tool has no owner; writing its properties then changes the object alone.
    if (owner_) owner_->ItemsChanged();
}

void Tool::SetState(const int32_t& v) {
    // Store tells whether the value really changed, so setting State to what it already is raises
    // no ToolClick.
    if (State.Store(v) && owner_) owner_->RaiseToolClick(*this);
}

Tools::~Tools() {
    // Tools are shared objects and may outlive this collection; orphaned, they do not call into a
    // manager that is gone.
    for (auto& t : items_) t->Orphan();
}

Tool& Tools::Add(const std::string& id, const std::string& caption, int32_t controlType) {
    if (id.empty()) rt::Raise(rt::errc::InvalidProcedureCall, "ToolBarManager");
    if (Find(id))
        rt::Raise(rt::errc::KeyNotUniqueInCollection, "ToolBarManager", "Tool " + id + " already exists");
    auto t = std::make_shared<Tool>(owner_, id);
    // Stored quietly, so the new tool is announced once, by ItemsChanged below, when it is already
    // in the collection.
    t->Caption.StoreQuiet(caption);
    t->ControlType.StoreQuiet(controlType);
    items_.push_back(t);
    owner_->ItemsChanged();
    return *t;
}

Tool* Tools::Find(std::string_view id) const {
    for (auto& t : items_)
        if (t->ID() == id) return t.get();
    return nullptr;
}

Tool& Tools::operator()(std::string_view id) const {
    Tool* t = Find(id);
    if (!t) rt::Raise(rt::errc::ElementNotFound, "ToolBarManager", "Tool " + std::string(id) + " not found");
    return *t;
}

Tool& Tools::operator()(int32_t index) const {
    if (index < 1 || index > Count()) detail::RaiseIndexOutOfBounds();
    return *items_[index - 1];
}

void Tools::Remove(std::string_view id) {
    Tool& t = (*this)(id);
    std::string key = t.ID();
    auto keep = std::find_if(items_.begin(), items_.end(), [&](auto& p) { return p.get() == &t; });
    // A second owner keeps the tool alive past the erase, as t still refers to it and Orphan is
    // yet to run.
    auto held = *keep;
    items_.erase(keep);
    // The lists hold ids, so they can be cleaned after the tool has left the collection.
    // ToolList::Remove raises for an absent id, hence the Contains tests.
    for (auto& other : items_)
        if (other->SubTools.Contains(key)) other->SubTools.Remove(key);
    for (auto& b : owner_->Bars)
        if (b->Tools.Contains(key)) b->Tools.Remove(key);
    held->Orphan();
    owner_->ItemsChanged();
}

void Tools::Clear() {
    for (auto& t : items_) t->Orphan();
    items_.clear();
    // The bars themselves stay, but ids left on them would name no tool; the sub-tool lists go
    // with their tools.
    for (auto& b : owner_->Bars) b->Tools.Clear();
    owner_->ItemsChanged();
}

// ---------------------------------------------------------------- Bar

Bar::Bar(ToolBarManager* owner, std::string name) : Tools(owner), owner_(owner), name_(std::move(name)) {}

void Bar::PropertyChanged(std::string_view) {
    if (owner_) owner_->ItemsChanged();
}

Bars::~Bars() {
    for (auto& b : items_) b->Orphan();
}

Bar& Bars::Add(const std::string& name) {
    if (Find(name))
        rt::Raise(rt::errc::KeyNotUniqueInCollection, "ToolBarManager", "Bar " + name + " already exists");
    auto b = std::make_shared<Bar>(owner_, name);
    b->Caption.StoreQuiet(name);
    items_.push_back(b);
    owner_->ItemsChanged();
    return *b;
}

Bar* Bars::Find(std::string_view name) const {
    for (auto& b : items_)
        if (b->Name() == name) return b.get();
    return nullptr;
}

Bar& Bars::operator()(std::string_view name) const {
    Bar* b = Find(name);
    if (!b) rt::Raise(rt::errc::ElementNotFound, "ToolBarManager", "Bar " + std::string(name) + " not found");
    return *b;
}

Bar& Bars::operator()(int32_t index) const {
    if (index < 1 || index > Count()) detail::RaiseIndexOutOfBounds();
    return *items_[index - 1];
}

// Takes away the bar alone; its tools stay with the manager and on other bars. Orphan has to come
// before the erase, which may destroy the bar.
void Bars::Remove(std::string_view name) {
    Bar& b = (*this)(name);
    auto it = std::find_if(items_.begin(), items_.end(), [&](auto& p) { return p.get() == &b; });
    (*it)->Orphan();
    items_.erase(it);
    owner_->ItemsChanged();
}

// ---------------------------------------------------------------- manager

void ToolBarManager::RaiseToolClick(Tool& t) { Fire(&ToolBarManagerHandlers::ToolClick, t); }

void ToolBarManager::UserClickTool(Tool& tool) {
    // A removed tool has no manager and fails the comparison, so a late click from a view on it is
    // dropped.
    if (!IsAlive() || !Enabled.Raw() || tool.Manager() != this || !tool.Enabled.Raw() || !tool.Visible.Raw())
        return;
    if (tool.Behavior.Raw() == ssBehaviorToggle) {
        // The assignment goes through Tool::SetState, which raises ToolClick; raising it here as
        // well would report one click twice.
        tool.State = tool.State.Raw() == 0 ? 1 : 0;
    } else {
        RaiseToolClick(tool);
    }
}

void ToolBarManager::UserPointAtTool(Tool* tool) {
    if (!IsAlive() || (tool && tool->Manager() != this)) return;
    std::string id = tool ? tool->ID() : std::string();
    if (id == pointed_) return;
    // Stored before the event, so a handler that asks PointedTool gets the new tool. An id is kept
    // instead of a pointer, so a tool removed while pointed at reads as none.
    pointed_ = std::move(id);
    Fire(&ToolBarManagerHandlers::ToolPointed, tool);
}

void ToolBarManager::UserCloseBar(Bar& bar) {
    // Compares the object and not just the name, so a removed bar is refused even when a new one
    // has taken its name. A bar already hidden raises no second notice.
    if (!IsAlive() || Bars.Find(bar.Name()) != &bar || !bar.Visible.Raw()) return;
    bar.Visible = false;
    Fire(&ToolBarManagerHandlers::BarNotify, bar, ssBarClosed);
}

void ToolBarManager::UserShowBar(Bar& bar) {
    if (!IsAlive() || Bars.Find(bar.Name()) != &bar || bar.Visible.Raw()) return;
    // Set before the event, so handlers see the bar in its new state.
    bar.Visible = true;
    Fire(&ToolBarManagerHandlers::BarNotify, bar, ssBarShown);
}

std::string ToolBarManager::LayoutText() const {
    using nlohmann::json;
    json tools = json::array();
    for (auto& t : Tools) {
        // ApplyLayoutText requires each of these keys, so a key added to both sides makes files
        // saved earlier unusable. Shortcut and Tag are not written: a tool that lives through a
        // load keeps them, and one made by it starts with the defaults.
        tools.push_back({{"id", t->ID()},
                         {"caption", t->Caption.Raw()},
                         {"description", t->Description.Raw()},
                         {"tooltip", t->ToolTipText.Raw()},
                         {"category", t->Category.Raw()},
                         {"type", t->ControlType.Raw()},
                         {"behavior", t->Behavior.Raw()},
                         {"picture", t->PictureIndex.Raw()},
                         {"enabled", t->Enabled.Raw()},
                         {"visible", t->Visible.Raw()},
                         {"state", t->State.Raw()},
                         {"subtools", t->SubTools.Ids()}});
    }
    json bars = json::array();
    for (auto& b : Bars) {
        bars.push_back({{"name", b->Name()},
                        {"caption", b->Caption.Raw()},
                        {"visible", b->Visible.Raw()},
                        {"dock", b->DockingArea.Raw()},
                        {"tools", b->Tools.Ids()}});
    }
    json doc = {{"format", kFormat}, {"version", 1}, {"tools", tools}, {"bars", bars}};
    return doc.dump(2);
}

namespace {
// Holding place for a tool read from a layout, so that its checks are done before a live Tool
// changes.
struct ToolData {
    std::string id, caption, description, tooltip, category;
    int32_t type = 0, behavior = 0, picture = 0, state = 0;
    bool enabled = true, visible = true;
    std::vector<std::string> subtools;
};
struct BarData {
    std::string name, caption;
    bool visible = true;
    int32_t dock = 0;
    std::vector<std::string> tools;
};

std::string Str(const nlohmann::json& o, const char* k) {
    auto it = o.find(k);
    if (it == o.end() || !it->is_string())
        Unusable(std::string("Layout field '") + k + "' missing or not text");
    return it->get<std::string>();
}
int32_t Int(const nlohmann::json& o, const char* k) {
    auto it = o.find(k);
    // A number written with a fraction, even 1.0, is not an integer to the parser and is refused.
    if (it == o.end() || !it->is_number_integer())
        Unusable(std::string("Layout field '") + k + "' not a number");
    auto v = it->get<int64_t>();
    // Checked in 64 bits before narrowing: 2147483648 is refused instead of turning negative.
    if (v < INT32_MIN || v > INT32_MAX) Unusable(std::string("Layout field '") + k + "' out of range");
    return static_cast<int32_t>(v);
}
bool Bool(const nlohmann::json& o, const char* k) {
    auto it = o.find(k);
    if (it == o.end() || !it->is_boolean())
        Unusable(std::string("Layout field '") + k + "' not true or false");
    return it->get<bool>();
}
std::vector<std::string> Ids(const nlohmann::json& o, const char* k) {
    auto it = o.find(k);
    if (it == o.end() || !it->is_array()) Unusable(std::string("Layout field '") + k + "' not a list");
    std::vector<std::string> r;
    for (auto& e : *it) {
        // One entry that is not text refuses the whole layout, whereas DesignedBarTools passes
        // over such an entry.
        if (!e.is_string()) Unusable(std::string("Layout field '") + k + "' holds a non-text entry");
        r.push_back(e.get<std::string>());
    }
    return r;
}
}  // namespace

// The bars alone (shown, docked, their tools): the tools keep their states.
void ToolBarManager::ResetToDesigned() {
    if (designed_.empty()) return;
    // With exceptions off, a failed parse gives a discarded value, which the is_object test below
    // turns away.
    const auto doc = nlohmann::json::parse(designed_, nullptr, false);
    if (!doc.is_object() || !doc.contains("bars") || !doc["bars"].is_array()) return;
    for (const auto& b : doc["bars"]) {
        if (!b.is_object()) continue;
        // Bars are matched by name: one removed since is not made again, and one added since stays
        // as it is.
        Bar* bar = Bars.Find(b.value("name", ""));
        if (!bar) continue;
        bar->Tools.SetIds(DesignedBarTools(bar->Name()));
        bar->DockingArea = b.value("dock", 0);
        // A plain assignment raises no BarNotify; a caller whose listeners must hear of it, such
        // as the customizing dialog, has to tell them itself.
        bar->Visible = b.value("visible", true);
    }
    // SetIds does not report a change, so the new tool lists are announced here.
    ItemsChanged();
}

// Reads the kept snapshot, and falls back to the bar's present tools when there is none or the bar
// is not in it. A name that fits no bar gives an empty list.
std::vector<std::string> ToolBarManager::DesignedBarTools(const std::string& barName) const {
    if (!designed_.empty()) {
        const auto doc = nlohmann::json::parse(designed_, nullptr, false);
        if (doc.is_object() && doc.contains("bars") && doc["bars"].is_array())
            for (const auto& b : doc["bars"])
                if (b.is_object() && b.value("name", "") == barName && b.contains("tools") &&
                    b["tools"].is_array()) {
                    std::vector<std::string> ids;
                    for (const auto& id : b["tools"])
                        if (id.is_string()) ids.push_back(id.get<std::string>());
                    return ids;
                }
    }
    const Bar* bar = Bars.Find(barName);
    return bar ? bar->Tools.Ids() : std::vector<std::string>{};
}

void ToolBarManager::ApplyLayoutText(std::string_view text) {
    using nlohmann::json;
    // Taken once, before the first layout changes anything; later layouts do not replace it. It
    // comes before the checks, so even a refused text leaves the snapshot behind.
    if (designed_.empty()) designed_ = LayoutText();
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) Unusable("Not a toolbar layout");
    if (Str(doc, "format") != kFormat || Int(doc, "version") != 1)
        Unusable("Not a toolbar layout of this version");
    auto ti = doc.find("tools");
    auto bi = doc.find("bars");
    if (ti == doc.end() || !ti->is_array() || bi == doc.end() || !bi->is_array())
        Unusable("Layout without tools or bars");
    // Read everything first: a bad file changes nothing.
    std::vector<ToolData> tools;
    std::vector<std::string> seen;
    for (auto& t : *ti) {
        if (!t.is_object()) Unusable("Layout tool is not an object");
        ToolData d;
        d.id = Str(t, "id");
        // The id is the key by which old objects are matched below; a repeated one would leave two
        // entries that Find cannot tell apart.
        if (d.id.empty() || std::find(seen.begin(), seen.end(), d.id) != seen.end())
            Unusable("Layout tool id repeated or empty");
        seen.push_back(d.id);
        d.caption = Str(t, "caption");
        d.description = Str(t, "description");
        d.tooltip = Str(t, "tooltip");
        d.category = Str(t, "category");
        d.type = Int(t, "type");
        d.behavior = Int(t, "behavior");
        d.picture = Int(t, "picture");
        d.enabled = Bool(t, "enabled");
        d.visible = Bool(t, "visible");
        d.state = Int(t, "state");
        if (d.state != 0 && d.state != 1) Unusable("Layout tool state not 0 or 1");
        d.subtools = Ids(t, "subtools");
        tools.push_back(std::move(d));
    }
    auto known = [&](const std::string& id) { return std::find(seen.begin(), seen.end(), id) != seen.end(); };
    // Needs a pass of its own, since a menu may name a tool that stands further down in the file.
    // The bars can be checked as they are read, because the tool ids are complete by then.
    for (auto& d : tools)
        for (auto& s : d.subtools)
            if (!known(s)) Unusable("Layout menu names an unknown tool " + s);
    std::vector<BarData> bars;
    std::vector<std::string> barNames;
    for (auto& b : *bi) {
        if (!b.is_object()) Unusable("Layout bar is not an object");
        BarData d;
        d.name = Str(b, "name");
        if (d.name.empty() || std::find(barNames.begin(), barNames.end(), d.name) != barNames.end())
            Unusable("Layout bar name repeated or empty");
        barNames.push_back(d.name);
        d.caption = Str(b, "caption");
        d.visible = Bool(b, "visible");
        d.dock = Int(b, "dock");
        d.tools = Ids(b, "tools");
        for (auto& s : d.tools)
            if (!known(s)) Unusable("Layout bar names an unknown tool " + s);
        bars.push_back(std::move(d));
    }
    // Apply: tools with the same id keep their objects.
    std::vector<std::shared_ptr<Tool>> newTools;
    for (auto& d : tools) {
        std::shared_ptr<Tool> t;
        // Reusing the object keeps references the program holds to a tool valid across a load.
        for (auto& old : Tools.items_)
            if (old->ID() == d.id) t = old;
        if (!t) t = std::make_shared<Tool>(this, d.id);
        t->Caption.StoreQuiet(d.caption);
        t->Description.StoreQuiet(d.description);
        t->ToolTipText.StoreQuiet(d.tooltip);
        t->Category.StoreQuiet(d.category);
        t->ControlType.StoreQuiet(d.type);
        t->Behavior.StoreQuiet(d.behavior);
        t->PictureIndex.StoreQuiet(d.picture);
        t->Enabled.StoreQuiet(d.enabled);
        t->Visible.StoreQuiet(d.visible);
        // Stored quietly, so loading a checked toggle does not raise ToolClick as a click would.
        t->State.StoreQuiet(d.state);
        // SetIds skips the lookup that Add does, which would fail here for a sub-tool not yet in
        // the manager; the ids were checked above.
        t->SubTools.SetIds(d.subtools);
        newTools.push_back(t);
    }
    // Tools the layout leaves out are dropped, so they are cut off from the manager before the old
    // list goes.
    for (auto& old : Tools.items_)
        if (std::find(newTools.begin(), newTools.end(), old) == newTools.end()) old->Orphan();
    // The order of the tools is now that of the layout, which changes what an index returns.
    Tools.items_ = std::move(newTools);
    std::vector<std::shared_ptr<Bar>> newBars;
    // Bars follow the same scheme: matched by name, changed quietly, and cut off when the layout
    // lacks them.
    for (auto& d : bars) {
        std::shared_ptr<Bar> b;
        for (auto& old : Bars.items_)
            if (old->Name() == d.name) b = old;
        if (!b) b = std::make_shared<Bar>(this, d.name);
        b->Caption.StoreQuiet(d.caption);
        b->Visible.StoreQuiet(d.visible);
        b->DockingArea.StoreQuiet(d.dock);
        b->Tools.SetIds(d.tools);
        newBars.push_back(b);
    }
    for (auto& old : Bars.items_)
        if (std::find(newBars.begin(), newBars.end(), old) == newBars.end()) old->Orphan();
    Bars.items_ = std::move(newBars);
    // One notice for the whole load, given when tools and bars agree with each other again.
    ItemsChanged();
}

void ToolBarManager::LoadLayout(const std::string& fileName) {
    const rt::OutsideFile file = rt::ReadOutsideFile(fileName, kMaxLayoutBytes);
    using Failure = rt::OutsideFile::Failure;
    // A missing file or folder has its own error, so a caller can tell it from a file that is
    // there but unusable.
    if (file.failure == Failure::NotFound || file.failure == Failure::FolderNotFound)
        rt::Raise(rt::errc::ClassNotFound, "ToolBarManager", "Layout file " + fileName + " not found");
    if (!file.Read()) Unusable("Layout file " + file.Refusal(fileName));
    ApplyLayoutText(file.text);
}

void ToolBarManager::SaveLayout(const std::string& fileName) const {
    // Whole under a name of its own (0600), then renamed over the file: a second
    // writer of the same layout never meets a half-written one.
    std::string tmp = fileName + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) rt::Raise(rt::errc::PathFileAccessError, "ToolBarManager", "Cannot write " + fileName);
    const std::string text = LayoutText() + '\n';
    size_t done = 0;
    // write may take just a part: if 4096 of 10000 bytes went out, the next round starts at byte
    // 4096. An interrupted call is tried again, and another failure leaves done short for the test
    // below.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // The result of close counts too, since some file systems report a failed write only there.
    const bool closed = ::close(fd) == 0;
    // The tests run left to right, so the rename is reached only with a full, closed file; on
    // failure the previous layout file stays as it was.
    if (done != text.size() || !closed || std::rename(tmp.c_str(), fileName.c_str()) != 0) {
        std::remove(tmp.c_str());
        rt::Raise(rt::errc::PathFileAccessError, "ToolBarManager", "Cannot write " + fileName);
    }
}

}  // namespace ui
