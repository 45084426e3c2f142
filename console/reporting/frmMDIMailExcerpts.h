// The "Vexil Mail & Excerpt Settings" window: the reporting product's mail and
// logon settings and, per GEM database, its mail groups (recipients and the
// experts mailed to them). Edits stay in the engine's settings objects until OK.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "contracts/Reporting.h"
#include "core/EventGuard.h"
#include "core/clsListEx.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsDatabase;
class clsMailGroup;
class clsVexilData;
}  // namespace vrdeng50

class frmMDIMailExcerpts : public ui::FormClass<frmMDIMailExcerpts>, public frame::IMailExcerptsWindow {
  public:
    static constexpr int TextMailHost = 0, TextFrom = 1, TextReplyTo = 2, TextUserName = 3,
                         TextServerBase = 4, TextPassword = 5, TextWarning = 6, TextWarningBack = 7;
    static constexpr int LabelNote = 6, LabelTo = 7;
    static constexpr int FrameGeneral = 0, FrameDatabase = 1, FramePane = 2;
    static constexpr int ListGroups = 0, ListExperts = 1;
    static constexpr int SplitRecipients = 0, SplitGroups = 1;  // horizontal, vertical
    static constexpr int Recipients = 0;
    static constexpr int CommandHelp = 0, CommandAdd = 1, CommandDelete = 2, CommandOK = 3, CommandCancel = 4;
    static constexpr int32_t CodeAdd = 45, CodeDelete = 46;  // also the keys Insert and Delete
    static constexpr int32_t kWindowRecord = 6;
    static constexpr const char* kPlaceholder = "recipient@example.invalid";
    static constexpr const char* kLoadedTag = "Loaded";
    static const char* const kWarning;

    frmMDIMailExcerpts();

    // frame::IMailExcerptsWindow
    ui::Form& Window() override { return *this; }
    void SetVexilData(std::shared_ptr<vrdeng50::clsVexilData> data) override {
        m_VexilData = std::move(data);
    }
    void PrepareRedraw() override;
    void CompleteRedraw() override;

    ui::ControlArray<ui::TabStrip> TabStrips{this, "TabStrips", {0}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1, 2}};
    ui::Ctl<ui::PictureBox> Picture{this, "Picture"};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1, 2, 3, 4, 5, 6, 7}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2, 3, 4, 5, 6, 7}};
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0, 1}};
    ui::ControlArray<ui::Frame> Split{this, "Split", {0, 1}};
    // The recipients box: a multi-line text box (only its text, Change and Enabled are used).
    ui::ControlArray<ui::TextBox> RichTextBox{this, "RichTextBox", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3, 4}};

    // The group text of what the recipients box holds: one address a line,
    // blanks and control characters dropped, no empty address.
    static std::string AddressText(const std::string& boxText);
    // The recipients box's text for a group text: one address a line, each ended by CR LF.
    static std::string RecipientLines(const std::string& address);

    // The first GEM database of this exact name, or nullptr.
    std::shared_ptr<vrdeng50::clsDatabase> FindDatabaseByName(const std::string& name);
    // Writes the mail-group list into the database's groups, entry i into group i.
    void ReadMailGroupList(const std::shared_ptr<vrdeng50::clsDatabase>& database);
    void MailGroupCommand(int32_t code);
    // The group shown in the right-hand pane (nullptr for none).
    ui::ListItem* CurrentGroupItem() const { return m_CurrentGroupItem.get(); }
    bool GeneralChanged() const { return m_GeneralChanged; }
    bool GroupsChanged() const { return m_GroupsChanged; }

    // Events: self-tests and tests call them directly.
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(bool& Cancel) override;
    void TabStrips_Click(int Index);
    void TabStrips_BeforeClick(int Index, bool& Cancel);
    void ListViews_ItemClick(int Index, ui::ListItem& Item);
    void ListViews_KeyDown(int Index, int& KeyCode, int Shift);
    void ListViews_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void ListViews_ItemCheck(int Index, ui::ListItem& Item);
    void RichTextBox_Change(int Index);
    void Texts_Change(int Index);
    void Commands_Click(int Index);
    void Split_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void Split_MouseUp(int Index, int Button, int Shift, float X, float Y);
    void Main_MenuClick(int32_t& ActionId);

    // The coverage hook: raises 60000 in the unit-test mode only.
    void RaiseCoverageTestError();

    // Self-tests (catalogue 160 and 161).
    bool unit_testfrmMDIMailExcerpts_Warning(std::string& message);
    bool unit_testfrmMDIMailExcerpts(std::string& message);

  protected:
    void Design() override;

  private:
    void ShowSelectedTab();
    void FillMailGroupList(const std::shared_ptr<vrdeng50::clsDatabase>& database);
    void FillExperts();
    void ShowGroup(ui::ListItem* item);
    void ClearGroupPane();
    std::shared_ptr<vrdeng50::clsDatabase> SelectedTabDatabase();
    std::shared_ptr<vrdeng50::clsMailGroup> GroupOf(const ui::ListItem& item) const;
    void SaveAndClose();
    void SplittersInRange();
    void Layout();

    std::shared_ptr<vrdeng50::clsVexilData> m_VexilData;
    std::array<std::string, 6>
        m_Values;  // 0 host, 1 from, 2 reply to, 3 password, 4 user name, 5 server base
    bool m_FirstActivation = false, m_SelectFirstTab = false, m_ExpertsLoaded = false;
    bool m_GeneralChanged = false, m_GroupsChanged = false;
    bool m_Filling = false, m_LayingOut = false;
    ui::Ref<ui::ListItem> m_CurrentGroupItem;
    std::unique_ptr<clsListEx> m_List;
    int m_MainToken = 0;
    bool m_MainBound = false;
    core::EventGuard guard_{"frmMDIMailExcerpts"};
};
