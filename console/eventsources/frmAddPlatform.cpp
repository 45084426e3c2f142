/*
 * Asks for a type and a name and creates a platform instance on one machine. Machine and kind must
 * be set before the form is activated, since the first activation builds the caption, shows the
 * machine with its OS and lists just the types of that kind. Choosing a type suggests a unique
 * name until the user clicks the name box. OK creates the instance, has it shown, unloads the form
 * and only then opens the properties dialog, in some cases followed by the real-time wizard.
 */
#include "eventsources/frmAddPlatform.h"

#include "contracts/Alerts.h"
#include "core/BusyStack.h"
#include "core/HelpTopics.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "eventsources/CreatedSourceShown.h"
#include "eventsources/frmPlatformProperties.h"
#include "rt/Error.h"

using vrdeng50::clsAgent;

namespace {

// The factory hands out the class's own instance instead of building a form for each request.
const frame::WindowRegistration registration{
    frame::wnd::AddPlatform, [] { return std::shared_ptr<ui::Form>(frmAddPlatform::instancePtr()); }};

}  // namespace

frmAddPlatform::KindTexts frmAddPlatform::TextsOfKind(int32_t kind) {
    switch (kind) {
        case 0:
            return {"Event Source", helptopic::AddEventSource};
        case 1:
            return {"Real-time Event Source", helptopic::AddRealTimeEventSource};
        case 2:
            return {"User Information Source", helptopic::AddUserInformationSource};
        default:
            return {"Audit Platfom", kDesignHelpContext};
    }
}

// Ok passes the kind of the chosen type here, not m_Kind. Kind 2 alone gets image 48; kind 0 and
// unlisted values share the event source texts.
frmAddPlatform::CreateTexts frmAddPlatform::TextsOfCreatedKind(int32_t kind) {
    switch (kind) {
        case 1:
            return {"Creating new Real Time Alert Source...", 44};
        case 2:
            return {"Creating new Policy Source...", 48};
        default:
            return {"Creating new Event Source...", 44};
    }
}

frmAddPlatform::frmAddPlatform() : FormClass("frmAddPlatform") {
    Combos.on.Click = [this](int i) { Combos_Click(i); };
    Texts.on.Click = [this](int i) { Texts_Click(i); };
    Texts.on.GotFocus = [this](int i) { Texts_GotFocus(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmAddPlatform::Design() {
    Caption = "Add ";
    HelpContextID = kDesignHelpContext;
    SetFixedDialog();
    SetClientSize(4200, 2280);
    const std::pair<int, const char*> labels[] = {
        {0, "Machine:"}, {5, "OS type:"}, {2, "&Type:"}, {3, "&Name:"}};
    // Row tops step by 420: row 2, the Type label, lands at 180 + 840 = 1020. Labels 1 and 4 are
    // placed separately because they hold the machine and OS values.
    for (int row = 0; row < 4; ++row) {
        Labels[labels[row].first].Caption = labels[row].second;
        Labels[labels[row].first].Move(120, 180 + 420 * row, 975, 255);
    }
    Labels[LabelMachine].Move(1200, 180, 2880, 255);
    Labels[LabelOS].Move(1200, 600, 2880, 255);
    Combos[ComboType].Style = 2;
    Combos[ComboType].Move(1200, 975, 2880, 315);
    Texts[TextName].Move(1200, 1395, 2880, 315);
    buttons_.Design();
    const int32_t lefts[] = {120, 1920, 3000};
    for (int i = CmdHelp; i <= CmdCancel; ++i) Commands[i].Move(lefts[i], 1830, 1080, 375);
    SetTabOrder(
        {&Combos[ComboType], &Texts[TextName], &Commands[CmdOK], &Commands[CmdCancel], &Commands[CmdHelp]});
}

void frmAddPlatform::Init(std::shared_ptr<clsAgent> machine, int32_t kind) {
    m_Machine = std::move(machine);
    m_Kind = kind;
}

void frmAddPlatform::Form_Load() {
    guard_("Form_Load", [&] {
        m_FirstActivate = true;
        m_AutoName = true;
    });
}

void frmAddPlatform::Form_Activate() {
    guard_("Form_Activate", [&] {
        if (!m_FirstActivate) return;
        // Cleared before the work because the caption is appended to: a second pass would turn
        // "Add Event Source" into "Add Event SourceEvent Source".
        m_FirstActivate = false;
        const KindTexts texts = TextsOfKind(m_Kind);
        Caption = Caption() + texts.caption;
        HelpContextID = texts.helpContext;
        if (!m_Machine) rt::Raise(rt::errc::ObjectNotSet);
        Labels[LabelMachine].Caption = m_Machine->Name();
        auto os = m_Machine->OSType();
        if (!os) rt::Raise(rt::errc::ObjectNotSet);
        Labels[LabelOS].Caption = os->Name();
        core::Hourglass("Loading Audit Platform types...");
        FillPlatformTypes();
        core::EndHourglass();
    });
}

void frmAddPlatform::FillPlatformTypes() {
    auto os = m_Machine ? m_Machine->OSType() : nullptr;
    if (!os) return;
    Combos[ComboType].Clear();
    for (auto& type : os->PlatformTypes()->Items())
        if (type->Kind() == m_Kind) Combos[ComboType].AddItem(type->Name());
    // Selecting the first entry gives Combos_Click a type to suggest a name for. Without a type of
    // this kind the list stays empty and no name is suggested.
    if (Combos[ComboType].ListCount() > 0) Combos[ComboType].ListIndex = 0;
}

void frmAddPlatform::Form_Unload(bool&) {
    guard_("Form_Unload", [&] { m_Machine.reset(); });
}

void frmAddPlatform::Combos_Click(int Index) {
    guard_("Combos_Click", [&] {
        if (Index != ComboType || Combos[ComboType].ListCount() == 0 || !m_AutoName) return;
        Texts[TextName].Text = PublicsVrdgui::GetUniquePlatformName(m_Machine, Combos[ComboType].Text());
    });
}

void frmAddPlatform::Texts_Click(int Index) {
    guard_("Texts_Click", [&] {
        // A click marks the name as the user's own, so later type choices no longer replace it.
        if (Index == TextName) m_AutoName = false;
    });
}

void frmAddPlatform::Texts_GotFocus(int Index) {
    guard_("Texts_GotFocus", [&] {
        if (Index == TextName) Texts[TextName].SelStart = static_cast<int32_t>(Texts[TextName].Text().size());
    });
}

void frmAddPlatform::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            if (buttons_.HandleStandardCommand(Index)) return;
            if (Index == CmdOK) Ok();
        },
        [] { core::CancelHourglass(); });
}

void frmAddPlatform::Ok() {
    const std::string name = Texts[TextName].Text();
    // An empty name, like a type that is not found below, ends OK quietly with the dialog still
    // open.
    if (name.empty()) return;
    if (!m_Machine) rt::Raise(rt::errc::ObjectNotSet);
    auto os = m_Machine->OSType();
    if (!os) rt::Raise(rt::errc::ObjectNotSet);
    auto type = os->PlatformTypes()->ItemByName(Combos[ComboType].Text());
    if (!type) return;
    const CreateTexts texts = TextsOfCreatedKind(type->Kind());
    core::Hourglass(texts.busy);
    auto source = m_Machine->LogPlatformInstances()->Add(type, name, m_Machine->Name(), false, "");
    core::EndHourglass();
    // Has to come before Unload, because Form_Unload resets m_Machine. The new source lives on in
    // its local pointer.
    eventsources::ShowCreatedSource(m_Machine, source, texts.treeImage);
    bool realTimeWizard = false;
    auto createdType = source->PlatformType();
    // The wizard follows only for a capable type in mode 1, and a single database of type 2 calls
    // it off: with database types 1, 2 and 3, the second clears the flag and the third leaves it
    // cleared.
    if (createdType && createdType->RealTimeAlertMode() == 1 && createdType->RealTimeAlertCapable()) {
        realTimeWizard = true;
        for (auto& db : core::App().Databases()->Items())
            if (db->DatabaseType() == 2) realTimeWizard = false;
    }
    Unload();
    auto& properties = frmPlatformProperties::instance();
    properties.Platform(source);
    properties.NewPlatform(true);
    frame::OpenModal(properties, ui::MDIFrame());
    if (realTimeWizard) frame::OpenModal<ui::Form>(frame::wnd::RTAWizard);
}
