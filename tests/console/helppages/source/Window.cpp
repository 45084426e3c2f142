// Help pages fixture: a window that numbers its own help topics.
#include "core/HelpTopics.h"
void frmSample::Form_Load() {
    HelpContextID = 32010;
    static constexpr int32_t kHelpContext = 34010, kOther = 1;
    Commands[CommandHelp].Move(4200, 600, 1095, 375);
    constexpr std::array<std::pair<const char*, int32_t>, 1> kCategoryHelp{{{"Who", 36300}}};
    HelpContextID = helptopic::CreateGroup;  // 32010, by its constant
    Labels[0].Caption = "Help on 33010";
}
