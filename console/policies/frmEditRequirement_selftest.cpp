// The requirement editor's step of the policy editor's tests: the type list
// without the group-membership types once a field text is typed.
#include "engine/Helpers.h"
#include "policies/frmEditRequirement.h"
#include "selftest/UnitTest.h"

bool frmEditRequirement::testFillCombo(std::string&) {
    Form_Activate();
    AssertTrue(Combos[ComboField].Text() == "Logon name", "Precondition Value in cmbFiled is incorrect");
    AssertTrue(Combos[ComboType].Text() == "is", "Precondition Value in cmbRequirementType is incorrect");
    Combos[ComboField].Text = "";
    Combos_DropDown(ComboType);
    const int16_t count = static_cast<int16_t>(Combos[ComboType].ListCount());
    auto& t = Texts_();
    Combos[ComboType].Text = t.OperatorText(5);
    Combos[ComboField].Text = t.OperatorText(4);
    m_Ready = true;
    Combos_Click(ComboField);
    Combos_Change(ComboField);
    Combos_DropDown(ComboType);
    AssertTrue(Combos[ComboType].ListCount() == count,
               "Remove 'in group' and 'not in group' from ComboBox failed ");
    AssertTrue(Combos[ComboType].Text() == t.OperatorText(1), "Set default Value if cmbFiled not Empty");
    return true;
}
