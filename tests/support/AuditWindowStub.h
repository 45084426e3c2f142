// The System Audit window as the frame and the dialogs see it (their two
// roles): every member a dialog may call does nothing, the view and sort
// settings are plain values. A test derives from it and overrides what it
// records.
#pragma once

#include <cstdint>

#include "contracts/Audit.h"
#include "ui/UI.h"

namespace support {

template <class D>
class AuditWindowStub : public ui::FormClass<D>, public frame::IAuditViewState, public frame::IAuditChanges {
  public:
    explicit AuditWindowStub(int32_t shownView = 0)
        : ui::FormClass<D>("frmMDIAuditSystem"), view(shownView) {}
    using ui::Form::IsLoaded;  // IChildWindow has one too

    ui::Form& Window() override { return *this; }
    void RebindDatabaseEvents() override {}
    void ViewRefresh(uint8_t) override {}
    int32_t View() override { return view; }
    void SetView(int32_t v) override { view = v; }
    int32_t SortCol() override { return sortCol; }
    void SetSortCol(int32_t col) override { sortCol = col; }
    int16_t SortOrder() override { return sortOrder; }
    void SetSortOrder(int16_t order) override { sortOrder = order; }
    int32_t Sortdirection() override { return sortDirection; }
    void SetSortdirection(int32_t direction) override { sortDirection = direction; }
    void SetRegCall(bool) override {}
    void RedrawGridView() override {}
    void ResizeControls() override {}
    ui::ToolBarManager& ToolBars() override { return *SSActiveToolBars; }

    ui::Ctl<ui::ToolBarManager> SSActiveToolBars{this, "SSActiveToolBars"};
    int32_t view;
    int32_t sortCol = 0;
    int16_t sortOrder = 0;
    int32_t sortDirection = 0;
};

}  // namespace support
