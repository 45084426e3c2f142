// What the frame's policy commands read of the two dialogs they open, both of
// later subsystems: they register through frame::RegisterWindow under
// frame::wnd::NewPolicy and frame::wnd::SelectAutoPolicy and implement these.
#pragma once

#include <memory>
#include <string>

#include "core/ChildWindows.h"

namespace frame {

// "New Policy": shown modally, owned by the frame; the frame creates the policy.
class INewPolicyDialog {
  public:
    virtual ~INewPolicyDialog() = default;
    virtual bool Cancelled() = 0;
    virtual std::string NewPolicyName() = 0;
    // The policy chosen under "Duplicate from:", or nullptr for an empty policy.
    virtual std::shared_ptr<vrdeng50::clsPolicy> DuplicatePolicy() = 0;
};

// "Select Automatic Policy": shown modally without owner.
class ISelectAutoPolicyDialog {
  public:
    virtual ~ISelectAutoPolicyDialog() = default;
    virtual bool Cancelled() = 0;
    // The automatic policy for the chosen moment, or nullptr.
    virtual std::shared_ptr<vrdeng50::clsPolicy> AutoPolicy() = 0;
    virtual void SetAutoPolicy(std::shared_ptr<vrdeng50::clsPolicy> policy) = 0;
};

}  // namespace frame
