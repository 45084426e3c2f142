// The about box: the console's version, the build identities of the engine
// and the console, the build date, and the maker's contact text and mail
// address (a click on the address starts a new mail message).
#pragma once

#include "core/EventGuard.h"
#include "ui/UI.h"

class frmAbout : public ui::FormClass<frmAbout> {
  public:
    static constexpr const char* kContactAddress = "info@tamsel.example";
    static constexpr const char* kContactText =
        "Tamsel\r\nSales and support offices\r\nPostbus 1180, Harlenveld\r\nTelephone +00 (0)20 555 0140\r\n"
        "https://www.tamsel.example";
    static constexpr int ImageLogo = 0;
    static constexpr int TextContact = 0;
    static constexpr int CommandOK = 0;
    static constexpr int LabelVersion = 5, LabelBuild = 6, LabelBuildDate = 7, LabelMail = 8;

    frmAbout();

    ui::ControlArray<ui::Label> Labels{this, "Labels", {1, 2, 3, 5, 6, 7, 8}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0}};
    ui::ControlArray<ui::Image> Images{this, "Images", {0}};

    // Set by the load, cleared by the first activation.
    bool FirstActivation = false;

    void Form_Load() override;
    void Form_Activate() override;
    void Labels_Click(int Index);
    void Commands_Click(int Index);

    // "<engine id>-<engine version>, <console id>-<console version>".
    static std::string BuildIdentityText();
    // The console's build moment: the short date, " @ ", the long time.
    static std::string BuildDateText();

  protected:
    void Design() override;

  private:
    core::EventGuard guard_{"frmAbout"};
};
