// The page engine of the wizards. A wizard keeps its own controls (Frames,
// Commands), its own handlers and its page procedures; the engine holds what
// every wizard repeats: which frames are pages, Next and Back around the
// wizard's own leave and back steps, the busy guard that Form_QueryUnload
// consults, an optional page history, and the roll-back steps of what a
// wizard committed on the server.
//
//   class frmTinyWizard : public ui::FormClass<frmTinyWizard> {
//     public:
//       frmTinyWizard() : FormClass("frmTinyWizard") {
//           Commands.on.Click = [this](int i) { Commands_Click(i); };
//           pages_.SetLeave([this](int32_t page) { return LeavePage(page); });
//           pages_.SetBack([](int32_t page) { return page > 1 ? page - 1 : core::WizardPages::kStay; });
//           pages_.SetBusyMarker([this](bool on) { Commands[2].Tag = on ? "1" : ""; });
//       }
//       ui::ControlArray<ui::Frame> Frames{this, "Frames", {1, 2, 3}};
//       ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};
//
//       void Form_Load() override { pages_.Reset(); pages_.ShowOnly(1); }
//       void Form_QueryUnload(bool& Cancel, int) override { pages_.QueryUnload(Cancel); }
//       void Form_Unload(bool&) override { pages_.RollBack(); }
//
//     private:
//       core::WizardPages pages_{*this, Frames, {1, 2, 3}};  // current page: the first visible
//       int32_t LeavePage(int32_t page) {
//           if (page == 2) {
//               if (!PageIsComplete()) return core::WizardPages::kStay;  // the page stays
//               CreateSource();                                           // the commit
//               pages_.OnRollBack("source", [this] { RemoveSource(); });
//           }
//           return page + 1;
//       }
//       void Commands_Click(int i) {
//           auto busy = pages_.Busy();               // Commands(2).Tag is "1" meanwhile
//           try {
//               if (i == 0) pages_.Back();
//               if (i == 1 && pages_.Current() == 3) {
//                   pages_.Finish();                 // nothing to roll back any more
//                   busy.Release();                  // a busy wizard refuses to close
//                   Unload();
//               } else if (i == 1) {
//                   pages_.Next();
//               }
//               if (i == 2) { busy.Release(); Unload(); }   // Form_Unload rolls back
//           } catch (...) { ... the handler's error path; the page stays ... }
//       }
//   };
//
// Pages are numbers of the wizard's choosing: frame indexes, or steps that
// SetFrameOf maps to frames. The current page is the first visible page frame
// of the order given at construction unless SetCurrent says otherwise (a field
// of the wizard's own, or another order: CurrentIsFirstVisibleOf).
//
// Next: the current page's leave step (SetLeave) validates, commits what the
// page asks and answers the page to show, or kStay; then the show step
// (SetShow; by default the page's frame alone is made visible) moves there.
// A leave step that raises moves nothing (what it changed itself stays) and
// the error goes to the caller; one that ends the wizard unloads it with
// Close, since the busy guard refuses every other close. Back answers the
// page before from the history that Next pushes (UseHistory) or from the
// wizard's back step (SetBack), then shows it. Both run inside the busy
// guard, and neither does anything further once a step unloaded the wizard.
//
// Nothing here loads an unloaded wizard: visibility reads answer no page and
// the busy marker is not written while the form is unloaded. The engine lives
// as long as the form object, which outlives Unload: Reset at Form_Load
// starts a showing afresh (history, roll-back steps, finished).
//
// A step that fails with an error text of the wizard's own (the server
// refused the commit) ends the wizard on its failure page, not in an error
// dialog. The wizard names its guard, its error text and the step that shows
// the failure page once; a handler's catch then only says Fail:
//
//   pages_.SetFailurePage(guard_, m_ErrorText, [this](const std::string& text) { ShowFailure(text); });
//   ...
//   } catch (...) {
//       pages_.Fail("Commands_Click");
//   }
//
// With an error text, the failure is traced and cleared, the busy stack is
// emptied and the failure page shows the text (a failure showing it is
// reported). Without one, the failure is traced and reported and then the busy
// stack is emptied. Every trace and report goes through the wizard's guard.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/EventGuard.h"
#include "ui/Controls.h"
#include "ui/Form.h"

namespace core {

class WizardPages {
  public:
    // A leave or back step's answer: no move, the page stays.
    static constexpr int32_t kStay = std::numeric_limits<int32_t>::min();
    // The direction of a move: 1 Back, 2 Next.
    enum class Direction : int32_t { Back = 1, Next = 2 };

    using LeaveStep = std::function<int32_t(int32_t page)>;
    using BackStep = std::function<int32_t(int32_t page)>;
    using ShowStep = std::function<void(int32_t from, int32_t to, Direction direction)>;

    // pageFrames: the indexes of the page frames in the wizard's Frames array.
    WizardPages(ui::Form& form, ui::ControlArray<ui::Frame>& frames, std::vector<int32_t> pageFrames);
    WizardPages(const WizardPages&) = delete;
    WizardPages& operator=(const WizardPages&) = delete;

    // --- Pages ------------------------------------------------------------
    const std::vector<int32_t>& PageFrames() const { return pageFrames_; }
    bool IsPageFrame(int32_t frame) const;
    // The frame of a page (default: the page is its frame).
    void SetFrameOf(std::function<int32_t(int32_t page)> frameOf) { frameOf_ = std::move(frameOf); }
    int32_t FrameOf(int32_t page) const { return frameOf_ ? frameOf_(page) : page; }
    // Makes the page's frame the one visible page frame (every other hidden).
    void ShowOnly(int32_t page);
    // The first page frame of order whose own Visible flag is set; kStay for
    // none or an unloaded form. An empty order means the page frames' order.
    int32_t FirstVisibleOf(const std::vector<int32_t>& order = {}) const;

    // --- The current page -------------------------------------------------
    // How the wizard finds its current page (a field of its own, a step ...).
    void SetCurrent(std::function<int32_t()> current) { current_ = std::move(current); }
    void CurrentIsFirstVisibleOf(std::vector<int32_t> order);
    int32_t Current() const;

    // --- Moving -----------------------------------------------------------
    void SetLeave(LeaveStep leave) { leave_ = std::move(leave); }
    void SetBack(BackStep back) { back_ = std::move(back); }
    void SetShow(ShowStep show) { show_ = std::move(show); }
    // Back from the pages Next left (pushed when Next moves to another page).
    void UseHistory(bool on = true) { useHistory_ = on; }
    const std::vector<int32_t>& History() const { return history_; }
    // Next from the current page (or from the page given): the page shown, or kStay.
    int32_t Next();
    int32_t Next(int32_t from);
    // Back from the current page (or from the page given): the page shown, or kStay.
    int32_t Back();
    int32_t Back(int32_t from);

    // --- The busy guard ---------------------------------------------------
    // Held while a command runs; guards nest. Release ends a guard early (before
    // the wizard unloads itself); the destructor releases it otherwise.
    class BusyGuard {
      public:
        explicit BusyGuard(WizardPages& pages);
        ~BusyGuard();
        BusyGuard(const BusyGuard&) = delete;
        BusyGuard& operator=(const BusyGuard&) = delete;
        void Release();

      private:
        WizardPages* pages_;
    };
    [[nodiscard]] BusyGuard Busy() { return BusyGuard(*this); }
    bool IsBusy() const { return busy_ > 0; }
    // Mirrors the busy state into a control of the wizard (a button's Tag).
    void SetBusyMarker(std::function<void(bool on)> marker) { marker_ = std::move(marker); }
    // For Form_QueryUnload: refuses the close while busy, whatever the unload
    // mode, except the one Close asks for.
    void QueryUnload(bool& Cancel) const {
        if (IsBusy() && !closing_) Cancel = true;
    }
    // The wizard unloads itself from inside a guarded command (a leave step
    // that ends the wizard); false when its own handlers refused.
    bool Close();

    // --- Roll-back --------------------------------------------------------
    // Registers the undoing of a commit; a step of the same name replaces the
    // earlier one (a source created anew replaces the one it removed). Ignored
    // once Finished.
    void OnRollBack(const std::string& name, std::function<void()> step);
    void DropRollBack(const std::string& name);
    bool HasRollBack() const { return !rollBack_.empty(); }
    // Runs the registered steps once, the last registered first; a failing
    // step does not stop the others: onError runs with the failure as the
    // current error (rt::Err()), else it is ignored. Nothing once Finished.
    void RollBack(const std::function<void()>& onError = {});
    // The wizard finished: its commits stay, the roll-back steps are dropped.
    void Finish();
    bool Finished() const { return finished_; }

    // A new showing: no history, no roll-back steps, not finished.
    void Reset();

    // --- The failure page -------------------------------------------------
    using FailureStep = std::function<void(const std::string& text)>;
    // guard: the wizard's own; errorText: the wizard's field a failed step
    // fills; show: moves to the failure page and shows the text. The guard and
    // the text are members of the wizard: they are kept as references.
    void SetFailurePage(const EventGuard& guard, const std::string& errorText, FailureStep show);
    // In a handler's catch: the failure ends on the failure page when the
    // wizard holds an error text, else it is reported (see the header comment).
    // Without SetFailurePage every failure is reported, traced under the
    // wizard's name.
    void Fail(std::string_view procedure);

  private:
    void Enter();
    void Leave();
    void Move(int32_t from, int32_t to, Direction direction);

    ui::Form& form_;
    ui::ControlArray<ui::Frame>& frames_;
    std::vector<int32_t> pageFrames_;
    std::function<int32_t(int32_t)> frameOf_;
    std::function<int32_t()> current_;
    LeaveStep leave_;
    BackStep back_;
    ShowStep show_;
    bool useHistory_ = false;
    std::vector<int32_t> history_;
    int busy_ = 0;
    std::function<void(bool)> marker_;
    bool closing_ = false;
    std::vector<std::pair<std::string, std::function<void()>>> rollBack_;
    bool finished_ = false;
    const EventGuard* guard_ = nullptr;
    const std::string* errorText_ = nullptr;
    FailureStep showFailure_;
};

}  // namespace core
