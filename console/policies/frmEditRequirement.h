// The in-place requirement editor: a window one control row high laid over a
// requirement's node in the policy editor's grouping tree. The user picks the
// type, the field and the value, or the start and end of a time range; when
// the editor stops being the active window, or at Enter, it records the
// requirement as one step of the grouping undo history and unloads; Esc closes
// it recording nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsFieldTexts;
class clsRequirement;
}  // namespace vrdeng50

// What the editor records its commit through: the policy editor window that
// opened it. Each call pushes one grouping undo step and performs the change;
// when the engine refuses the change the step comes off again and the history
// is as before, and the failure passes on to the editor.
class IRequirementEditorOwner {
  public:
    virtual ~IRequirementEditorOwner() = default;
    virtual void ChangeRequirementByField(const std::shared_ptr<vrdeng50::clsRequirement>& requirement,
                                          int32_t type, int32_t field, const std::string& value) = 0;
    virtual void ChangeRequirementByInOut(const std::shared_ptr<vrdeng50::clsRequirement>& requirement,
                                          int32_t type, const std::string& value) = 0;
    virtual void ChangeRequirementByTime(const std::shared_ptr<vrdeng50::clsRequirement>& requirement,
                                         int32_t type, int32_t fromDay, int16_t fromHour, int16_t fromMinute,
                                         int32_t toDay, int16_t toHour, int16_t toMinute) = 0;
};

namespace RequirementVocabulary {

// The field codes a category offers, in the order of filling (none for When).
const std::vector<int32_t>& CategoryFields(int32_t category);
// The value words of the action field (5) and the object field (6).
const std::vector<std::string>& ActionWords();
const std::vector<std::string>& ObjectWords();
inline constexpr const char* kDefaultAction = "Write";
inline constexpr const char* kDefaultObject = "File";
// The event-type index (1 to 5) a stored value is shown by: its first character.
int32_t EventTypeIndex(const std::string& value);
// The stored value of an event-type index; "" for another index.
std::string EventTypeValue(int32_t index);
// A minute rounded to a quarter: 0..7 0, 8..22 15, 23..37 30, 38..52 45, 53..59 59.
int16_t RoundToQuarter(int16_t minute);
// One minute back from a full hour: the hour before, minute 59; from hour 0
// the day before (day 1 after day 7) at 23:59.
void PreviousMinute(int32_t& day, int16_t& hour, int16_t& minute);
// A one-character text between "a" and "z" once lower-cased.
bool IsLetter(const std::string& character);

}  // namespace RequirementVocabulary

class frmEditRequirement : public ui::FormClass<frmEditRequirement> {
  public:
    static constexpr int ComboField = 0, ComboType = 1, ComboStartDay = 2, ComboEventType = 3,
                         ComboAction = 4, ComboObject = 5, ComboEndDay = 6;
    static constexpr int TextValue = 0;
    static constexpr int FrameStart = 0, FrameEnd = 1;
    static constexpr int PickerStart = 0, PickerEnd = 1;
    static constexpr int32_t kHelpContext = helptopic::Condition;
    static constexpr int32_t kMinComboWidth = 400;

    frmEditRequirement();

    std::shared_ptr<vrdeng50::clsRequirement> Requirement() const { return m_Requirement; }
    // Also takes the category of the group collection that holds it.
    void Requirement(std::shared_ptr<vrdeng50::clsRequirement> requirement);
    IRequirementEditorOwner* ParentWindow = nullptr;
    bool IsEditing() const { return m_Editing; }
    int32_t Category() const { return m_Category; }
    bool Widened() const { return m_Widened; }
    // Commits the edit and unloads; nothing while not editing.
    void EndEditing();

    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {0, 1, 2, 3, 4, 5, 6}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0}};
    ui::ControlArray<ui::DTPicker> DTPickers{this, "DTPickers", {0, 1}};

    // Events: tests and self-tests call them directly.
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Unload(bool& Cancel) override;
    void Form_KeyPress(int& KeyAscii) override;
    void Combos_Change(int Index);
    void Combos_Click(int Index);
    void Combos_DropDown(int Index);
    void Combos_GotFocus(int Index);

    // The width rule: 1.2 x the height plus the widest item, at least 400.
    void FitComboWidth(ui::ComboBox& combo);

    // Self-test step of the policy editor's tests.
    bool testFillCombo(std::string& folder);

  protected:
    void Design() override;

  private:
    vrdeng50::clsFieldTexts& Texts_();
    void PrepareControls();
    void FillRequirementTypes();
    void LayOut();
    void ShowRequirement();
    void ClickLogic(int Index);
    void RejectFieldKeystroke();
    // Shows the entry of a text in a drop-down list, or none when the list lacks it.
    void ShowEntry(ui::ComboBox& combo, const std::string& text);
    bool TypeShows(int32_t type);
    bool IsCategoryFieldText(const std::string& text);
    void Commit();

    std::shared_ptr<vrdeng50::clsRequirement> m_Requirement;
    std::shared_ptr<vrdeng50::clsFieldTexts> m_FieldTexts;
    int32_t m_Category = 0;
    std::string m_SavedFieldText;
    bool m_Ready = false;
    bool m_Editing = false;
    bool m_Widened = false;
    core::EventGuard guard_{"frmEditRequirement"};
};
