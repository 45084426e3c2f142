// "Add/Remove Audit Platforms to/from Database": two trees, the event sources
// a GEM database does not hold (left) and those it is to hold (right). Moves
// (Add, Remove, double-click, drag) change only the dialog's lists; OK sends the
// difference to the server and updates the System Audit window. The window's
// Add/Remove Platforms command opens it by class name (frame::IAddEventSourceToDB).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contracts/Databases.h"
#include "core/EventGuard.h"
#include "core/StandardButtons.h"
#include "core/clsNodeObjects.h"
#include "core/clsTreeEx.h"
#include "engine/Agents.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "ui/UI.h"

// An ordered group of event sources (the remote sources naming one remote
// machine, or a redrawn machine's sources).
class EventSourceGroup : public rt::Object {
  public:
    std::string ClassName() const override { return "Collection"; }
    std::vector<std::shared_ptr<vrdeng50::clsLogPlatformInstance>> members;
};

class frmAddEventSourceToDB : public ui::FormClass<frmAddEventSourceToDB>, public frame::IAddEventSourceToDB {
  public:
    using Source = std::shared_ptr<vrdeng50::clsLogPlatformInstance>;
    static constexpr int TreeAvailable = 0, TreeDatabase = 1;
    static constexpr int LabelAvailable = 0, LabelDatabase = 1;
    static constexpr int FrameMove = 0, FrameButtons = 1, FrameHelp = 2;
    static constexpr int CommandAdd = 0, CommandRemove = 1, CommandOK = 2, CommandCancel = 3, CommandHelp = 4;
    // The button that moves the checked items out of the tree: Add from the
    // available tree, Remove from the database's.
    static constexpr int MoveButtonOf(int tree) { return tree == TreeAvailable ? CommandAdd : CommandRemove; }

    frmAddEventSourceToDB();

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1}};
    ui::ControlArray<ui::TreeView> TreeViews{this, "TreeViews", {0, 1}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1, 2}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3, 4}};

    // ---- frame::IAddEventSourceToDB
    ui::Form& Window() override { return *this; }

    std::shared_ptr<vrdeng50::clsDatabase> Database() const { return m_Database; }
    void Database(const std::shared_ptr<vrdeng50::clsDatabase>& database) override { m_Database = database; }

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);
    void Commands_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void TreeViews_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void TreeViews_MouseUp(int Index, int Button, int Shift, float X, float Y);
    void TreeViews_DblClick(int Index);
    void TreeViews_Click(int Index);
    void TreeViews_NodeClick(int Index, ui::Node& node);
    void TreeViews_NodeCheck(int Index, ui::Node& node);
    void TreeViews_Collapse(int Index, ui::Node& node);
    void TreeViews_GotFocus(int Index);
    void TreeViews_LostFocus(int Index);
    void TreeViews_KeyPress(int Index, int& KeyAscii);
    void TreeViews_OLEStartDrag(int Index, ui::DataObject& Data, int32_t& AllowedEffects);
    void TreeViews_OLEDragOver(int Index, ui::DataObject& Data, int32_t& Effect, int Button, int Shift,
                               float X, float Y, int State);
    void TreeViews_OLEDragDrop(int Index, ui::DataObject& Data, int32_t& Effect, int Button, int Shift,
                               float X, float Y);
    void TreeViews_OLECompleteDrag(int Index, int32_t& Effect);

    // The commit's two lists, by identity against the server's list read now.
    std::vector<Source> GetRemoveEventSources();
    std::vector<Source> GetAddEventSources();

    // Read by tests and self-tests.
    clsNodeObjects& AvailableNodes() { return m_AvailableNodes; }
    clsNodeObjects& DatabaseNodes() { return m_DatabaseNodes; }
    clsTreeEx& Tree(int index) { return index == 0 ? m_AvailableTree : m_DatabaseTree; }
    int32_t DragSource() const { return m_DragSource; }

    // Self-tests run by the System Audit window's tests.
    rt::Variant testCommands_Click();
    bool testGetRemoveEventSources(const std::vector<Source>& sources);
    bool testGetAddEventSources(const std::vector<Source>& sources);
    bool testExecuteDialog();
    bool testExecuteDialogWithSetNever();

  protected:
    void Design() override;

  private:
    void FillAvailableTree(const std::shared_ptr<vrdeng50::clsAgentGroup>& group);
    void FillDatabaseTree();
    void RemoveObjectNode(int index, const rt::ObjectPtr& object);
    void RedrawDatabaseTree();
    void RedrawAvailableTree();
    void RemoveDuplicateNodes(int index, clsTreeEx& wrapper);
    void RemoveEmptyMachineNodes();
    void UpdateMoveButton(int index);
    void AddChecked();
    void RemoveChecked();
    void Redraw();
    void CommitOK();
    void UpdateAuditWindowAfterRemove(const Source& source);
    void CheckNodesOfText(int tree, const std::string& text);
    void StartTreeTest();
    void RemoveWindowsAndOracle();

    std::shared_ptr<vrdeng50::clsDatabase> m_Database;
    clsTreeEx m_AvailableTree, m_DatabaseTree;
    clsNodeObjects m_AvailableNodes, m_DatabaseNodes;
    int32_t m_DragSource = -1;
    bool m_FirstActivate = false;
    ui::Ref<ui::Node> m_MouseDownNode;
    bool m_NoNodeCheck = false, m_NodeClicked = false, m_DblClicked = false;

    // The rectangle at the last close, kept for the console's run.
    static inline int32_t m_SavedLeft = 0, m_SavedTop = 0, m_SavedWidth = 0, m_SavedHeight = 0;

    core::StandardButtons buttons_{Commands, {core::Own, core::Own, core::OK, core::Cancel, core::Help}};
    core::EventGuard guard_{"frmAddEventSourceToDB"};
};
