// A question with four answers: Yes, No, Yes to All and No to All, so that a
// caller working through a list can answer once for the remaining items.
//
//   auto& q = frmYesNoYesToAllNoToAll::instance();
//   q.Caption = "...";
//   q.SetLabel("Overwrite ...?");
//   frame::OpenModal(q, owner);
//   switch (q.Key()) { case 0: ... }   // 0 Yes, 1 No, 2 Yes to All, 3 No to All
//
// The dialog hides itself after an answer and stays loaded, so Key keeps the
// answer until the next question.
#pragma once

#include <cstdint>
#include <string>

#include "ui/UI.h"

class frmYesNoYesToAllNoToAll : public ui::FormClass<frmYesNoYesToAllNoToAll> {
  public:
    static constexpr int16_t KeyYes = 0, KeyNo = 1, KeyYesToAll = 2, KeyNoToAll = 3;

    frmYesNoYesToAllNoToAll();

    void SetLabel(const std::string& text);
    // The index of the button pressed last.
    int16_t Key() const { return key_; }

    ui::Ctl<ui::Image> Image1{this, "Image1"};
    ui::Ctl<ui::Label> Label1{this, "Label1"};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3}};

    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    int16_t key_ = 0;
};
