/*
 * Collects an address, a type and a logical name and creates a platform instance marked as remote
 * on the host machine. Loading binds the shared browse dialog, and the first activation fills the
 * types; after that the logical name copies the address until the user edits the name or picks a
 * machine by browsing. A change of type resizes the name box and its length limit, and this layout
 * step yields to the event loop, so code after it must check that the form is still loaded. OK
 * checks both texts, creates the source, unloads the form and then opens the properties dialog.
 */
#include "eventsources/frmAddRemoteEventSource.h"

#include <algorithm>
#include <cctype>

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Helpers.h"
#include "engine/Platforms.h"
#include "eventsources/CreatedSourceShown.h"
#include "eventsources/frmPlatformProperties.h"
#include "rt/Error.h"
#include "rt/Strings.h"

using vrdeng50::clsAgent;

namespace {

const frame::WindowRegistration remoteRegistration{
    frame::wnd::AddRemoteEventSource,
    [] { return std::shared_ptr<ui::Form>(frmAddRemoteEventSource::instancePtr()); }};

constexpr const char* kDefaultType = "Microsoft Windows";
// Joins type and logical name in the created source's name. Its four characters count against the
// length limit.
constexpr const char* kOn = " on ";

}  // namespace

frmAddRemoteEventSource::frmAddRemoteEventSource() : FormClass("frmAddRemoteEventSource") {
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Combos.on.Click = [this](int i) { Combos_Click(i); };
    Images.on.Click = [this](int i) { Images_Click(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmAddRemoteEventSource::Design() {
    Caption = "Add Remote Event Source";
    HelpContextID = kHelpContext;
    SetFixedDialog();
    SetClientSize(5295, 3435);
    Labels[4].Caption = "Host Machine:";
    Labels[4].Move(240, 120, 1095, 255);
    Labels[LabelHost].Move(1440, 120, 3735, 255);
    Frames[FrameRemote].Caption = "Remote Machine";
    Frames[FrameRemote].Move(120, 480, 5055, 1455);
    const ui::Ref<ui::Control> frame(&Frames[FrameRemote]);
    // Positions inside the frame count from the frame's own corner, which is why Browse adds the
    // frame's offset to the button's.
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{&Labels[0], &Texts[TextAddress], &Images[ImageBrowse],
                                             &Commands[CmdBrowse], &Labels[1], &Combos[ComboType]})
        c->Container = frame;
    Labels[0].Caption = "&IP address:";
    Labels[0].Move(120, 420, 975, 285);
    Texts[TextAddress].Move(1080, 360, 2415, 315);
    Images[ImageBrowse].ToolTipText = "Browse Network";
    Images[ImageBrowse].Move(4020, 240, 480, 480);
    Commands[CmdBrowse].Caption = "&Browse...";
    Commands[CmdBrowse].Move(3720, 810, 1095, 375);
    Labels[1].Caption = "&Type:";
    Labels[1].Move(120, 885, 975, 285);
    Combos[ComboType].Style = 2;
    Combos[ComboType].Move(1080, 840, 2415, 315);
    Labels[2].Caption = "&Logical name:";
    Labels[2].Move(240, 2190, 1095, 315);
    Labels[LabelTypeCaption].Move(1440, 2160, 975, 315);
    Labels[LabelTypeCaption].AutoSize = true;
    Texts[TextLogicalName].Move(2520, 2160, 2655, 315);
    buttons_.Design();
    Commands[CmdHelp].Caption = "Help";
    const int32_t lefts[] = {3120, 4200, 0, 120};
    for (int i : {CmdOK, CmdCancel, CmdHelp}) Commands[i].Move(lefts[i], 2640, 975, 375);
    auto& bar = *StatusBar;
    bar.Align = 2;
    bar.Move(0, 3135, 5295, 300);
    bar.Panels(1).Text = "Ready";
    bar.Panels(1).Width = 5000;
    SetTabOrder({&Texts[TextAddress], &Combos[ComboType], &Commands[CmdBrowse], &Texts[TextLogicalName],
                 &Commands[CmdOK], &Commands[CmdCancel], &Commands[CmdHelp]});
}

// ---------------------------------------------------------------- texts and checks

std::string frmAddRemoteEventSource::RemoveBlanks(const std::string& text) {
    return rt::Replace(text, " ", "");
}

bool frmAddRemoteEventSource::IsAllowedChar(char c) {
    // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
    // behaviour is undefined.
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9')) return true;
    return std::string_view("-_$# []()").find(l) != std::string_view::npos;
}

int32_t frmAddRemoteEventSource::AllowedStringCheck(const std::string& text) {
    if (text.empty()) return ZeroLength;
    for (char c : text)
        if (!IsAllowedChar(c)) return Unallowed;
    return Successful;
}

namespace {

// Four dot-separated decimal parts of 0 to 255, nothing around them.
bool IsDottedIPv4(std::string_view text) {
    int parts = 0;
    for (;;) {
        size_t dot = text.find('.');
        std::string_view part = text.substr(0, dot);
        // At most three digits keeps value at 999 or less, so the sum below cannot overflow.
        if (part.empty() || part.size() > 3) return false;
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255 || ++parts > 4) return false;
        if (dot == std::string_view::npos) return parts == 4;
        text.remove_prefix(dot + 1);
    }
}

}  // namespace

int32_t frmAddRemoteEventSource::AddressCheck(const std::string& text) {
    if (text.empty()) return ZeroLength;
    if (IsDottedIPv4(text)) return Successful;
    // Digits and dots alone are a mistyped address, not a host name.
    const bool numeric = std::all_of(text.begin(), text.end(), [](char c) {
        return c == '.' || std::isdigit(static_cast<unsigned char>(c));
    });
    // "10.0.0" is numeric and gets no host name check, so it is Unallowed; "srv-01" is passed on
    // to IsValidHostName. The length of 253 is the longest a DNS name can be in text form.
    if (!numeric && text.size() <= 253 && PublicsVrdgui::IsValidHostName(text)) return Successful;
    return Unallowed;
}

void frmAddRemoteEventSource::ReportStringCheck(const std::string& fieldName, int32_t result) {
    switch (result) {
        case ZeroLength:
            ErrorFeedback::ShowFieldRefusal(0, fieldName + " must not be empty.",
                                            ui::vbOKOnly | ui::vbExclamation, fieldName);
            break;
        case Unallowed:
            ErrorFeedback::ShowFeedback(50, "", ui::vbOKOnly | ui::vbExclamation, fieldName);
            break;
        default:
            break;
    }
}

int32_t frmAddRemoteEventSource::SystemNamePosition(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (rt::UCase(rt::Trim(names[i])) == "SYSTEM NAME") return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t frmAddRemoteEventSource::LogicalNameLimit(int32_t maxNameLength, const std::string& typeText) {
    // With a maximum of 50 and "Microsoft Windows", the type without its blank takes 16 characters
    // and the separator 4, which leaves 30. A maximum of 20 would leave 0 and is raised to 1.
    const int32_t limit = maxNameLength - static_cast<int32_t>((RemoveBlanks(typeText) + kOn).size());
    return std::max(limit, 1);
}

// ---------------------------------------------------------------- life cycle

void frmAddRemoteEventSource::Form_Load() {
    guard_("Form_Load", [&] {
        m_FirstActivate = true;
        m_NameFollowsAddress = false;
        // Made and bound once per load. If no such window can be had, browse_ stays null and
        // Browse tells the user.
        browse_ = frame::MakeWindowAs<frame::IBrowseMachines>(frame::wnd::BrowseMachines);
        if (browse_) {
            browseToken_ =
                browse_->HostAndOS().Bind([this](std::string host, std::string ip, std::string os) {
                    BrowseMachines_WriteHostAndOS(host, ip, os);
                });
        }
    });
}

void frmAddRemoteEventSource::ReleaseBrowse() {
    // The bound lambda captures this form, and the browse dialog may outlive it. Unbinding needs
    // the pointer, so it comes before the reset.
    if (browse_) browse_->HostAndOS().Unbind(browseToken_);
    browse_.reset();
}

void frmAddRemoteEventSource::Form_Activate() {
    guard_("Form_Activate", [&] {
        if (!m_Machine) {
            Unload();
            return;
        }
        if (!m_FirstActivate) return;
        // Cleared first, because filling the types can yield to the event loop and an activation
        // during that time must not start a second fill.
        m_FirstActivate = false;
        // Form_Unload, which resets m_Machine, may run during that yield; the copy keeps the
        // machine alive for the rest of this step.
        auto machine = m_Machine;
        FillRemoteSourceTypes();
        // The layout step yields to the event loop, where the dialog may have closed.
        if (!IsLoaded()) return;
        Labels[LabelHost].Caption = machine->Name();
        SetTypeCaption(Combos[ComboType].Text() + kOn);
        m_NameFollowsAddress = true;
    });
}

void frmAddRemoteEventSource::Form_Unload(bool&) {
    ReleaseBrowse();
    m_Machine.reset();
}

void frmAddRemoteEventSource::FillRemoteSourceTypes() {
    std::vector<std::string> names;
    // A failed call or fewer than two names leaves the list untouched. Filling starts at index 1,
    // so three names give two entries.
    if (core::App().GetRemoteSourceTypes(names) != 0 || names.size() < 2) return;
    Combos[ComboType].Clear();
    for (size_t i = 1; i < names.size(); ++i) Combos[ComboType].AddItem(names[i]);
    // A server without the default type leaves the choice to the user.
    if (Combos[ComboType].FindExact(kDefaultType) >= 0) Combos[ComboType].Text = kDefaultType;
}

void frmAddRemoteEventSource::SetTypeCaption(const std::string& caption) {
    if (Labels[LabelTypeCaption].Caption() == caption) return;
    Labels[LabelTypeCaption].Caption = caption;
    Labels_Change(3);
}

// ---------------------------------------------------------------- editing

void frmAddRemoteEventSource::Combos_Click(int Index) {
    guard_("Combos_Click", [&] {
        if (Index != ComboType) return;
        const std::string type = Combos[ComboType].Text();
        SetTypeCaption(type + kOn);
        // The layout step yields to the event loop, where the dialog may have closed.
        if (!IsLoaded()) return;
        const int32_t limit = LogicalNameLimit(core::App().InputCheck()->MaxEventSourceNameLength(), type);
        auto& name = Texts[TextLogicalName];
        name.MaxLength = limit;
        // A name that fitted a shorter type may now be too long. If the limit drops from 30 to 25,
        // a name of 28 characters loses its last three.
        if (static_cast<int32_t>(name.Text().size()) > limit) name.Text = name.Text().substr(0, limit);
    });
}

void frmAddRemoteEventSource::Labels_Change(int Index) {
    guard_("Labels_Change", [&] {
        if (Index != LabelTypeCaption) return;
        ui::DoEvents();
        // Closed meanwhile: a control touched now would load the dialog again, unseen.
        if (!IsLoaded()) return;
        auto& label = Labels[LabelTypeCaption];
        auto& name = Texts[TextLogicalName];
        label.Height = name.Height();
        // The name box fills the space between the label and Cancel's right edge, 4200 + 975 =
        // 5175. A label 1600 wide ends at 1440 + 1600 = 3040, so the box starts there and is 2135
        // wide.
        const int32_t right = label.Left() + label.Width();
        name.Left = right;
        name.Width = Commands[CmdCancel].Left() + Commands[CmdCancel].Width() - right;
    });
}

void frmAddRemoteEventSource::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        if (Index == TextAddress) {
            if (!m_NameFollowsAddress) return;
            Texts[TextLogicalName].Text = Texts[TextAddress].Text();
            // Writing the logical name can raise its own Change, which takes the text for a user's
            // edit and clears the flag. Setting it again keeps the name following the next
            // keystroke.
            m_NameFollowsAddress = true;
        } else if (Index == TextLogicalName) {
            m_NameFollowsAddress = false;
        }
    });
}

void frmAddRemoteEventSource::BrowseMachines_WriteHostAndOS(const std::string& Host,
                                                            const std::string& IPAddress,
                                                            const std::string& OSName) {
    guard_("BrowseMachines_WriteHostAndOS", [&] {
        // Must be off before the address is written, or Texts_Change would overwrite the host name
        // just set with the IP address.
        m_NameFollowsAddress = false;
        Texts[TextLogicalName].Text = Host;
        Texts[TextAddress].Text = IPAddress;
        Texts[TextAddress].SelStart = static_cast<int32_t>(IPAddress.size());
        if (OSName.empty()) return;
        const std::string type = OSName == "Novell" ? "Novell" : kDefaultType;
        // A type the list does not hold leaves the choice as it is.
        if (Combos[ComboType].FindExact(type) >= 0) Combos[ComboType].Text = type;
    });
}

void frmAddRemoteEventSource::Images_Click(int Index) {
    guard_(
        "Images_Click",
        [&] {
            if (Index == ImageBrowse && Commands[CmdBrowse].Enabled()) Browse();
        },
        [] { core::CancelHourglass(); });
}

void frmAddRemoteEventSource::Browse() {
    core::Hourglass("Browsing network for Machines...");
    StatusBar->Panels(1).Text = "Ready";
    // Only the dialog made at load hands its choice back (HostAndOS).
    auto browse = browse_;
    if (!browse) {
        core::EndHourglass();
        frame::TellNotAvailable(frame::wnd::BrowseMachines);
        return;
    }
    ui::Form& dialog = browse->Window();
    auto& button = Commands[CmdBrowse];
    const int32_t baseTop = Top() + Frames[FrameRemote].Top() + button.Top();
    // Puts the dialog's bottom edge 280 below the button's. With baseTop 2290, a button 375 high
    // and a dialog 2000 high, top is 945. A dialog 4000 high would give -1055, above the screen's
    // top, so it is placed at 2290 + 280 = 2570 instead.
    int32_t top = baseTop + button.Height() - dialog.Height() + 280;
    if (top < 0) top = baseTop + 280;
    dialog.Left = Left() + Frames[FrameRemote].Left() + button.Left() + 80;
    dialog.Top = top;
    browse->SetParentForm(*this);
    frame::OpenModal(dialog, this);
    core::EndHourglass();
    Commands[CmdOK].TrySetFocus();
}

// ---------------------------------------------------------------- buttons

void frmAddRemoteEventSource::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            if (buttons_.HandleStandardCommand(Index)) return;
            switch (Index) {
                case CmdOK:
                    Ok();
                    break;
                case CmdBrowse:
                    Browse();
                    break;
                default:
                    break;
            }
        },
        [this] {
            // Ok can still fail after its Unload, and touching the status bar then would load the
            // dialog again.
            if (IsLoaded()) StatusBar->Panels(1).Text = "Ready";
            core::CancelHourglass();
        });
}

void frmAddRemoteEventSource::FocusWhole(int index) {
    auto& box = Texts[index];
    box.SetFocus();
    box.SelStart = 0;
    box.SelLength = static_cast<int32_t>(box.Text().size());
}

void frmAddRemoteEventSource::Ok() {
    const std::string address = Texts[TextAddress].Text();
    if (int32_t r = AddressCheck(address); r != Successful) {
        ReportStringCheck("IP address", r);
        FocusWhole(TextAddress);
        return;
    }
    const std::string logicalName = Texts[TextLogicalName].Text();
    if (int32_t r = AllowedStringCheck(logicalName); r != Successful) {
        ReportStringCheck("Logical name", r);
        FocusWhole(TextLogicalName);
        return;
    }
    if (!m_Machine) rt::Raise(rt::errc::ObjectNotSet);
    auto machine = m_Machine;
    auto os = machine->OSType();
    if (!os) rt::Raise(rt::errc::ObjectNotSet);
    const std::string typeName = Combos[ComboType].Text();
    auto type = os->PlatformTypes()->ItemByName(typeName);
    if (!type) return;
    core::Hourglass("Creating Remote Event Source...");
    // Type "Microsoft Windows" and logical name "srv1" give "MicrosoftWindows on srv1".
    // LogicalNameLimit counts the same blankless type and separator, so the two must change
    // together.
    auto source = machine->LogPlatformInstances()->Add(type, RemoveBlanks(typeName) + kOn + logicalName,
                                                       address, true, "");
    core::EndHourglass();
    // The position found among the names is used as an index into the values, so both lists must
    // run in the same order. A source without that property is left as created, and so is one
    // whose value list is too short.
    if (int32_t at = SystemNamePosition(source->PropertyNames()); at >= 0) {
        std::vector<std::string> values = source->PropertyValues();
        if (at < static_cast<int32_t>(values.size())) {
            values[static_cast<size_t>(at)] = address;
            source->PropertyValues(values);
        }
    }
    // From here on the local machine and source are what counts, since Unload makes Form_Unload
    // reset m_Machine.
    eventsources::ShowCreatedSource(machine, source, kSourceImage);
    Unload();
    // This dialog is gone: the frame owns the properties dialog.
    auto& properties = frmPlatformProperties::instance();
    properties.Platform(source);
    properties.NewPlatform(true);
    frame::OpenModal(properties, ui::MDIFrame());
}
