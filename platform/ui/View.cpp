/*
 * Routes the model's notifications and modal requests to one current view, and answers the
 * requests from scripts when none is set. A notification goes to the view first and then to the
 * observers, while a message box, popup, file dialog or modal form goes to CurrentView() alone.
 * The headless driver takes scripts from queues filled beforehand, keeps a record of each message
 * box, popup, file dialog and help request, and lets a script that does not fit end in Fail, which
 * raises. The view, the observers and the headless driver are global to the process and have no
 * locking.
 */
#include "ui/View.h"

#include <algorithm>

#include "rt/Error.h"
#include "ui/Controls.h"
#include "ui/EventLoop.h"
#include "ui/Form.h"
#include "ui/Screen.h"

namespace ui {

namespace {
struct Views {
    View* view = nullptr;
    std::vector<Observer*> observers;
};
// Allocated once and never deleted, so the list can still be used while other static objects are
// being destroyed.
Views& V() {
    static auto* v = new Views();
    return *v;
}

// A doubled ampersand stands for a literal one and a single one only marks the access key: "&Save
// && E&xit" becomes "Save & Exit".
std::string StripAmpersands(std::string_view s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                r += '&';
                ++i;
            }
            continue;
        }
        r += s[i];
    }
    return r;
}

// Strips spaces only, so tabs stay; a text of nothing but spaces gives an empty string.
std::string Trim(std::string_view s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

// Searches depth first, a parent before its children, and the first match wins. Disabled entries
// are found too, so the caller must check enabled itself.
const PopupEntry* FindEntry(const std::vector<PopupEntry>& entries, const std::string& what) {
    for (auto& e : entries) {
        if (e.name == what || Trim(StripAmpersands(e.caption)) == what) return &e;
        if (auto c = FindEntry(e.children, what)) return c;
    }
    return nullptr;
}

void Names(const std::vector<PopupEntry>& entries, std::vector<std::string>& out) {
    for (auto& e : entries) {
        if (e.enabled) out.push_back(e.name);
        // Outside the test above, so the enabled children of a disabled entry are listed as well.
        Names(e.children, out);
    }
}
}  // namespace

void SetView(View* view) { V().view = view; }

View& CurrentView() { return V().view ? *V().view : headless(); }

bool HasRealView() { return V().view != nullptr; }

// Null and duplicates are ignored, so one RemoveObserver undoes any number of calls with the same
// observer.
void AddObserver(Observer* o) {
    if (o && std::find(V().observers.begin(), V().observers.end(), o) == V().observers.end())
        V().observers.push_back(o);
}

void RemoveObserver(Observer* o) {
    auto& obs = V().observers;
    obs.erase(std::remove(obs.begin(), obs.end(), o), obs.end());
}

namespace detail {
void Notify(const std::function<void(Observer&)>& fn) {
    if (V().view) fn(*V().view);
    // Iterates over a copy because a callback may add or remove observers. The search in the real
    // list skips one removed meanwhile, which may already be destroyed; one added meanwhile hears
    // only the next notification.
    auto observers = V().observers;
    for (Observer* o : observers)
        if (std::find(V().observers.begin(), V().observers.end(), o) != V().observers.end()) fn(*o);
}
}  // namespace detail

// ---------------------------------------------------------------- message boxes

std::vector<int32_t> MsgBoxButtons(int32_t buttons) {
    // The low three bits choose the button set; the icon and default-button flags above them are
    // masked off. The order returned matters, as MsgBoxDefault indexes into it.
    switch (buttons & 7) {
        case vbOKCancel:
            return {vbOK, vbCancel};
        case vbAbortRetryIgnore:
            return {vbAbort, vbRetry, vbIgnore};
        case vbYesNoCancel:
            return {vbYes, vbNo, vbCancel};
        case vbYesNo:
            return {vbYes, vbNo};
        case vbRetryCancel:
            return {vbRetry, vbCancel};
        default:
            return {vbOK};
    }
}

int32_t MsgBoxDefault(int32_t buttons) {
    auto b = MsgBoxButtons(buttons);
    // vbYesNo with vbDefaultButton2 gives index 1, vbNo. With vbDefaultButton3 the index 2 is past
    // the two buttons, so the first one, vbYes, is used.
    size_t which = (buttons & vbDefaultButton3) ? 2 : (buttons & vbDefaultButton2) ? 1 : 0;
    return which < b.size() ? b[which] : b[0];
}

int32_t MsgBox(const std::string& prompt, int32_t buttons, const std::string& title,
               const std::string& helpFile, int32_t context) {
    MsgBoxRequest req;
    req.prompt = ShortenLongRuns(prompt);
    req.buttons = buttons;
    req.title = title.empty() ? App().Title : title;
    req.helpFile = helpFile;
    req.context = context;
    req.owner = Screen().ActiveForm();
    ++detail::ModalDepth();
    // Lowers the depth on every way out, including the exception a misfitting headless script
    // raises.
    struct Depth {
        ~Depth() { --detail::ModalDepth(); }
    } depth;
    return CurrentView().ShowMsgBox(req);
}

void ShowHelp(const HelpRequest& request) { CurrentView().ShowHelp(request); }

// ---------------------------------------------------------------- Headless

Headless& headless() {
    static auto* h = new Headless();
    return *h;
}

void Headless::ScriptMsgBox(int32_t answer, std::string promptContains) {
    msgScripts_.push_back({answer, std::move(promptContains)});
}

void Headless::ScriptPopup(std::string entry) { popupScripts_.push_back(std::move(entry)); }

void Headless::ScriptFileDialog(std::string fileName) {
    fileScripts_.push_back({false, std::move(fileName)});
}

void Headless::ScriptFileDialogCancel() { fileScripts_.push_back({true, {}}); }

void Headless::ScriptModal(std::string formName, std::function<void(Form&)> driver) {
    modalScripts_.push_back({std::move(formName), std::move(driver)});
}

size_t Headless::PendingScripts() const {
    return msgScripts_.size() + popupScripts_.size() + fileScripts_.size() + modalScripts_.size();
}

// Also restarts the turn count and drops a scripted Esc, so script the Esc after calling this. The
// attached view and the observers stay.
void Headless::Clear() {
    msgScripts_.clear();
    popupScripts_.clear();
    fileScripts_.clear();
    modalScripts_.clear();
    msgBoxes_.clear();
    popups_.clear();
    fileDialogs_.clear();
    help_.clear();
    failures_.clear();
    waitTurns_ = 0;
    escapeAtTurn_ = 0;
}

// Stored as an absolute turn: after 5 turns, a request for turn 2 fires at turn 7. Values below 1
// count as 1.
void Headless::ScriptEscapeWhileWaiting(int turn) { escapeAtTurn_ = waitTurns_ + std::max(turn, 1); }

bool Headless::ProcessWaiting() {
    ++waitTurns_;
    if (escapeAtTurn_ == 0 || waitTurns_ < escapeAtTurn_) return false;
    // Reset so that one script reports Esc once.
    escapeAtTurn_ = 0;
    return true;
}

void Headless::Fail(const std::string& what) {
    // Recorded before raising, so a test still sees the failure when the code under test handles
    // the error.
    failures_.push_back(what);
    rt::Raise(errNoModalDriver, "ui", what);
}

int32_t Headless::ShowMsgBox(const MsgBoxRequest& request) {
    MsgBoxRecord rec{request, MsgBoxDefault(request.buttons), false};
    if (!msgScripts_.empty()) {
        // Removed before the checks, so a script that does not fit is used up and cannot answer a
        // later box. The record is stored ahead of each Fail because Fail does not return.
        MsgScript s = msgScripts_.front();
        msgScripts_.pop_front();
        if (!s.contains.empty() && request.prompt.find(s.contains) == std::string::npos) {
            msgBoxes_.push_back(rec);
            Fail("Message box \"" + request.prompt + "\" does not contain the scripted \"" + s.contains +
                 "\"");
        }
        auto b = MsgBoxButtons(request.buttons);
        if (std::find(b.begin(), b.end(), s.answer) == b.end()) {
            msgBoxes_.push_back(rec);
            Fail("Message box \"" + request.prompt + "\" has no button for the scripted answer " +
                 std::to_string(s.answer));
        }
        rec.result = s.answer;
        rec.scripted = true;
    }
    msgBoxes_.push_back(rec);
    return rec.result;
}

Menu* Headless::ShowPopup(const PopupRequest& request) {
    PopupRecord rec;
    rec.form = request.form ? request.form->Name() : std::string();
    rec.menu = request.menuName;
    Names(request.entries, rec.entries);
    rec.flags = request.flags;
    rec.x = request.x;
    rec.y = request.y;
    Menu* picked = nullptr;
    if (!popupScripts_.empty()) {
        std::string what = popupScripts_.front();
        popupScripts_.pop_front();
        // An empty script is used up as well, but picks nothing.
        if (!what.empty()) {
            const PopupEntry* e = FindEntry(request.entries, what);
            if (!e || !e->enabled) {
                popups_.push_back(rec);
                Fail("Popup menu " + request.menuName + " has no enabled entry \"" + what + "\"");
            }
            picked = e->menu;
            rec.picked = e->name;
        }
    }
    popups_.push_back(rec);
    return picked;
}

FileDialogResult Headless::ShowFileDialog(const FileDialogRequest& request) {
    FileDialogResult res;
    res.cancelled = true;
    if (!fileScripts_.empty()) {
        FileScript s = fileScripts_.front();
        fileScripts_.pop_front();
        res.cancelled = s.cancel;
        res.fileName = s.fileName;
        res.filterIndex = request.filterIndex;
    }
    fileDialogs_.push_back({request, res});
    return res;
}

void Headless::ShowHelp(const HelpRequest& request) { help_.push_back(request); }

bool Headless::RunModal(Form& form) {
    // Takes the first script that fits the form, not simply the front one; those passed over stay
    // pending for other forms.
    auto it = std::find_if(modalScripts_.begin(), modalScripts_.end(),
                           [&](const ModalScript& s) { return s.form.empty() || s.form == form.Name(); });
    if (it == modalScripts_.end()) return false;
    // Moved out and erased before it runs: the driver may open another modal form or add scripts,
    // and changing the deque would invalidate the iterator.
    auto driver = std::move(it->driver);
    modalScripts_.erase(it);
    driver(form);
    // Lets events the driver left pending run before the form is judged still shown.
    DoEvents();
    if (form.IsLoaded() && form.Visible.Raw())
        Fail("Modal form '" + form.Name() + "' is still shown after its scripted driver ran");
    return true;
}

}  // namespace ui
