// The policy windows as the frame and the other folders see them: the Policy
// Explorer, the policy editor (one window per open policy) and the two dialogs
// of the frame's policy commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/WindowRegistry.h"
#include "core/frmFind.h"

namespace vrdeng50 {
class clsPolicy;
}

namespace ui {
class ToolBarManager;
}

namespace frame {

namespace wnd {
inline constexpr WindowName PolicyExplorer{"frmMDIPolicyExplorer", "The Policy Explorer"};
inline constexpr WindowName GroupingPolicy{"frmMDIGroupingPolicy", "The policy editor"};
inline constexpr WindowName NewPolicy{"frmNewPolicy", "The New Policy dialog"};
inline constexpr WindowName SelectAutoPolicy{"frmSelectAutoPolicy", "The Select Automatic Policy dialog"};
}  // namespace wnd

// The Policy Explorer (one instance).
class IPolicyExplorerWindow : public virtual IChildWindow {
  public:
    virtual int32_t SelectedNodeIndex() = 0;
    virtual void SetSelectedNodeIndex(int32_t index) = 0;
};

// A policy editor; the Find dialog searches it (FindFirst).
class IGroupingPolicyWindow : public virtual IChildWindow, public IFindTarget {
  public:
    virtual std::shared_ptr<vrdeng50::clsPolicy> Policy() = 0;
    virtual void SetPolicy(std::shared_ptr<vrdeng50::clsPolicy> policy) = 0;
    // Shows or hides its own toolbar band "Grouping" or "Rules".
    virtual void GroupingPolicyToolBarModified(const std::string& toolbarName, bool visible) = 0;
    virtual ui::ToolBarManager& ToolBars() = 0;
};

// "New Policy": shown modally, owned by the frame; the frame creates the policy.
class INewPolicyDialog {
  public:
    virtual ~INewPolicyDialog() = default;
    virtual ui::Form& Window() = 0;
    virtual bool Cancelled() = 0;
    virtual std::string NewPolicyName() = 0;
    // The policy chosen under "Duplicate from:", or nullptr for an empty policy.
    virtual std::shared_ptr<vrdeng50::clsPolicy> DuplicatePolicy() = 0;
};

// "Select Automatic Policy": shown modally without owner.
class ISelectAutoPolicyDialog {
  public:
    virtual ~ISelectAutoPolicyDialog() = default;
    virtual ui::Form& Window() = 0;
    virtual bool Cancelled() = 0;
    // The automatic policy for the chosen moment, or nullptr.
    virtual std::shared_ptr<vrdeng50::clsPolicy> AutoPolicy() = 0;
    virtual void SetAutoPolicy(std::shared_ptr<vrdeng50::clsPolicy> policy) = 0;
};

}  // namespace frame
