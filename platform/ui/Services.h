// Modal services: message boxes, popup menus, file dialogs and help. Each goes
// to the attached view (a person answers) or, with none, to the headless
// driver, which records every request and answers from the script a test set
// (see ui/View.h: Headless).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

class Form;
class Menu;

// Message box styles: buttons, icon, default button, help button.
constexpr int32_t vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
                  vbRetryCancel = 5;
constexpr int32_t vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64;
constexpr int32_t vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512;
constexpr int32_t vbApplicationModal = 0, vbSystemModal = 4096, vbMsgBoxHelpButton = 16384;
// Message box results.
constexpr int32_t vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;

struct MsgBoxRequest {
    std::string prompt;
    int32_t buttons = vbOKOnly;
    std::string title;  // the application's title when the caller gave none
    std::string helpFile;
    int32_t context = 0;
    Form* owner = nullptr;  // the active form at the time
};

// The results of a style's buttons, left to right ({vbYes, vbNo} for vbYesNo).
std::vector<int32_t> MsgBoxButtons(int32_t buttons);
// The result of the default button (what Enter gives).
int32_t MsgBoxDefault(int32_t buttons);

// Shows a message box and answers the pressed button.
int32_t MsgBox(const std::string& prompt, int32_t buttons = vbOKOnly, const std::string& title = {},
               const std::string& helpFile = {}, int32_t context = 0);

struct PopupEntry {
    Menu* menu = nullptr;
    std::string name;  // "mnuEdit" or "mnuItems(3)"
    std::string caption;
    bool enabled = true, checked = false, isDefault = false;
    std::vector<PopupEntry> children;
};
struct PopupRequest {
    Form* form = nullptr;
    Menu* menu = nullptr;
    std::string menuName;
    std::vector<PopupEntry> entries;  // the visible entries, submenus nested
    int flags = 0;
    float x = 0, y = 0;
};

enum class FileDialogKind { Open, Save };
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::string fileName, filter, title, initDir, defaultExt;
    int32_t filterIndex = 0, flags = 0;
    Form* owner = nullptr;
};
struct FileDialogResult {
    bool cancelled = true;
    std::string fileName;
    int32_t filterIndex = 0;
};

// A help topic request (a form's F1, a message box's Help button, the dialog control's ShowHelp).
// The asker adds what the topic shows: its title and the window's own text.
struct HelpRequest {
    std::string helpFile;
    int32_t command = 0;
    int32_t context = 0;
    std::string title;
    std::string text;
};
void ShowHelp(const HelpRequest& request);

// Error number of a modal request nobody can answer headless (and of a
// scripted answer that does not fit its request).
constexpr int32_t errNoModalDriver = 32000;

}  // namespace ui
