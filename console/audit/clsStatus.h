// The incremental update of the System Audit window: a status object per kind
// of change list (0 system, 1 audit) applies the engine's pending changes to
// the trees or grid views of its window, or reloads that side when the engine
// says the list cannot be applied change by change.
#pragma once

#include <cstdint>
#include <memory>

class frmMDIAuditSystem;

namespace vrdeng50 {
class clsStatusChange;
class clsStatusList;
}  // namespace vrdeng50

// What the dispatcher can ask of a status object.
class clsStatusAction {
  public:
    virtual ~clsStatusAction() = default;
    virtual int32_t SeqNum() const { return 0; }
    virtual void SeqNum(int32_t) {}
    virtual void Init() {}
    virtual void Update() {}
};

// Shared by the two kinds: the change list fetched at creation, the sequence
// number of the last Init, the window.
class clsStatusSide : public clsStatusAction {
  public:
    frmMDIAuditSystem* Window() const { return window_; }
    void Window(frmMDIAuditSystem* window) { window_ = window; }
    int32_t SeqNum() const override { return seqNum_; }
    void SeqNum(int32_t) override {}
    void Init() override;
    void Update() override;

  protected:
    explicit clsStatusSide(int32_t kind);
    virtual void Reload() = 0;
    virtual void Apply(const vrdeng50::clsStatusChange& change) = 0;
    frmMDIAuditSystem& W() const;

  private:
    int32_t kind_;
    std::shared_ptr<vrdeng50::clsStatusList> list_;
    int32_t seqNum_ = 0;
    frmMDIAuditSystem* window_ = nullptr;
};

class clsStatusSystem : public clsStatusSide {
  public:
    clsStatusSystem() : clsStatusSide(0) {}

  private:
    void Reload() override;
    void Apply(const vrdeng50::clsStatusChange& change) override;
    void ObjectAdded(const vrdeng50::clsStatusChange& change);
    void ObjectRemoved(const vrdeng50::clsStatusChange& change);
    void ObjectMoved(const vrdeng50::clsStatusChange& change);
    void ObjectChanged(const vrdeng50::clsStatusChange& change);
    void ActivePlatformNameChanged(const vrdeng50::clsStatusChange& change);
};

class clsStatusAudit : public clsStatusSide {
  public:
    clsStatusAudit() : clsStatusSide(1) {}

  private:
    void Reload() override;
    void Apply(const vrdeng50::clsStatusChange& change) override;
    void PlatformAddedToDatabase(const vrdeng50::clsStatusChange& change);
    void PlatformRemovedFromDatabase(const vrdeng50::clsStatusChange& change);
    void SysPlatformChanged(const vrdeng50::clsStatusChange& change);
    void DatabaseTypeChanged(const vrdeng50::clsStatusChange& change);
    void DatabaseAdded(const vrdeng50::clsStatusChange& change);
    void ScheduleChanged(const vrdeng50::clsStatusChange& change);
};

// Calls an operation on whatever status object it is given.
class clsStatus {
  public:
    int32_t SeqNum(clsStatusAction& action) { return action.SeqNum(); }
    void Init(clsStatusAction& action) { action.Init(); }
    void Update(clsStatusAction& action) { action.Update(); }
};
