#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/UI.h"

namespace {

std::vector<std::string> gLog;

class frmSample : public ui::FormClass<frmSample> {
public:
    frmSample() : FormClass("frmSample") {
        Texts.on.Change = [this](int i) { Texts_Change(i); };
        cmdOK.on.Click = [this](int) { gLog.push_back("cmdOK_Click"); };
    }
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 2}};
    ui::Ctl<ui::CommandButton> cmdOK{this, "cmdOK"};
    std::string remembered;
    bool cancelQuery = false;
    bool cancelUnload = false;

    void Form_Initialize() override { gLog.push_back("Initialize"); }
    void Form_Load() override { gLog.push_back("Load"); }
    void Form_Activate() override { gLog.push_back("Activate"); }
    void Form_Deactivate() override { gLog.push_back("Deactivate"); }
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override {
        gLog.push_back("QueryUnload " + std::to_string(UnloadMode));
        Cancel = cancelQuery;
    }
    void Form_Unload(bool& Cancel) override {
        gLog.push_back("Unload");
        Cancel = cancelUnload;
    }
    void Form_Terminate() override { gLog.push_back("Terminate"); }

protected:
    void Design() override {
        Caption = "Sample";
        Texts[0].Text = "design";
        cmdOK->Caption = "OK";
        cmdOK->Default = true;
    }

private:
    void Texts_Change(int i) { gLog.push_back("Change " + std::to_string(i)); }
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override { gLog.clear(); }
    void TearDown() override { ui::ResetAll(); }
};

TEST_F(FormTest, Smoke) {
    auto& f = frmSample::instance();
    EXPECT_EQ(gLog, (std::vector<std::string>{"Initialize"}));
    f.Texts[2].Text = "x";
    EXPECT_EQ(gLog, (std::vector<std::string>{"Initialize", "Load", "Change 2"}));
    EXPECT_EQ(f.Texts[0].Text(), "design");
    f.Show();
    ui::DoEvents();
    EXPECT_EQ(gLog.back(), "Activate");
    f.Unload();
    EXPECT_FALSE(f.IsLoaded());
    frmSample::releaseInstance();
    EXPECT_EQ(gLog.back(), "Terminate");
}

}  // namespace
