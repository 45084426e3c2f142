/*
 * Turns focus and size changes into calls on the main form. HookFocus registers one shared
 * observer, which reports a change of the tree's focus to FocusWindowProc as WM_SETFOCUS or
 * WM_KILLFOCUS. SizeWindowProc acts only between HookSize and UnhookSize.
 */
#include "frame/SubclassHooks.h"

#include <memory>

#include "frame/frmMain.h"
#include "ui/View.h"

namespace frame {

namespace {

class FocusHook final : public ui::Observer {
  public:
    // Weak, so the hook does not keep a closed tree alive; once it is gone, focus changes are
    // ignored.
    std::weak_ptr<rt::Object> tree;
    bool hadFocus = false;

    void FocusChanged(ui::Form& form, ui::Control* focused) override {
        auto t = tree.lock();
        auto* c = dynamic_cast<ui::Control*>(t.get());
        if (!c || c->Parent() != &form) return;
        bool has = focused == c;
        if (has == hadFocus) return;
        hadFocus = has;
        FocusWindowProc(has ? WM_SETFOCUS : WM_KILLFOCUS);
    }
};

FocusHook& TheFocusHook() {
    static auto* h = new FocusHook();
    return *h;
}

bool& FocusOn() {
    static bool on = false;
    return on;
}

bool& SizeOn() {
    static bool on = false;
    return on;
}

}  // namespace

void HookFocus(ui::Control& tree) {
    auto& h = TheFocusHook();
    h.tree = tree.shared_from_this();
    // Starts from the tree's present state, so only a later change sends a message. Hooking again
    // just retargets the one observer.
    h.hadFocus = tree.HasFocus();
    if (!FocusOn()) ui::AddObserver(&h);
    FocusOn() = true;
}

void UnhookFocus() {
    if (!FocusOn()) return;
    ui::RemoveObserver(&TheFocusHook());
    FocusOn() = false;
}

bool FocusHooked() { return FocusOn(); }

void FocusWindowProc(int message) {
    if (!frmMain::hasInstance()) return;
    if (message == WM_SETFOCUS) frmMain::instance().NavigateActive(true);
    if (message == WM_KILLFOCUS) frmMain::instance().NavigateActive(false);
}

void HookSize(frmMain&) { SizeOn() = true; }

void UnhookSize(frmMain&) { SizeOn() = false; }

bool SizeHooked() { return SizeOn(); }

void SizeWindowProc(int message) {
    if (!SizeOn() || message != WM_SIZE || !frmMain::hasInstance()) return;
    frmMain::instance().ResizeNavigate();
}

}  // namespace frame
