// The error dialog: the heading and text of a reported error, its severity icon,
// a Help button bound to the error's help topic and a mail link to support.
// One shared instance, filled by HandleError.
#pragma once

#include <cstdint>
#include <string>

#include "ui/UI.h"

class frmError : public ui::FormClass<frmError> {
  public:
    static constexpr int CommandHelp = 0, CommandOK = 1;
    static constexpr int LabelLink = 0, LabelMessage = 1;
    static constexpr int ImageIcon = 0;
    frmError();

    // Commands(0) Help, Commands(1) OK.
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1}};
    // Images(0): the severity icon.
    ui::ControlArray<ui::Image> Images{this, "Images", {0}};
    // Labels(0): the mail link; Labels(1): the message text (sizes itself to it).
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1}};

    // Fills the dialog with the text, the icon of the style (16 critical, 48
    // exclamation; any other leaves it) and a help context other than 0, clears
    // the current error and lays the dialog out anew. An empty text unloads it.
    void ErrorMessage(const std::string& text, int32_t style, int32_t helpContext);
    // The text the dialog was given last (the mail link's body); cleared at unload.
    const std::string& MessageText() const { return message_; }

    // Design-time sizes, in twips.
    static constexpr int32_t kIconLeft = 240, kIconTop = 360, kIconSize = 615;
    static constexpr int32_t kMessageLeft = 960, kMessageTop = 360;
    static constexpr int32_t kButtonWidth = 975, kButtonHeight = 375;

    void Commands_Click(int index);
    void Labels_Click(int index);
    void Form_Unload(bool& Cancel) override;

  protected:
    void Design() override;

  private:
    void LayOut();
    std::string message_;
    int32_t origin_ = 0;  // the help context of the window the error came from
};
