// OK of the event-source dialog: removals, then additions, by identity
// against the database's list read at every press.
#include <algorithm>

#include "contracts/Audit.h"
#include "core/BusyStack.h"
#include "core/PublicsVrdgui.h"
#include "core/clsTreeEx.h"
#include "databases/frmAddEventSourceToDB.h"
#include "engine/Application.h"
#include "engine/Schedule.h"
#include "engine/Settings.h"

namespace {

// Compares pointers, not names: two sources with the same platform name stay distinct, and one
// counts as held when it is the very same object.
bool Holds(const std::vector<frmAddEventSourceToDB::Source>& list, const rt::ObjectPtr& object) {
    return std::any_of(list.begin(), list.end(), [&](const auto& s) { return s == object; });
}

}  // namespace

// Yields what the database holds but the right-hand list no longer binds. With A and B held and B,
// C, C bound, this gives A and GetAddEventSources gives C once. An empty right-hand list gives
// back every held source.
std::vector<frmAddEventSourceToDB::Source> frmAddEventSourceToDB::GetRemoveEventSources() {
    std::vector<Source> out;
    for (auto& source : m_Database->LogPlatformInstances()->Items()) {
        bool kept = false;
        for (int32_t i = 0; i < m_DatabaseNodes.Count() && !kept; ++i)
            kept = m_DatabaseNodes.Object(i) == source;
        if (!kept) out.push_back(source);
    }
    return out;
}

std::vector<frmAddEventSourceToDB::Source> frmAddEventSourceToDB::GetAddEventSources() {
    const auto held = m_Database->LogPlatformInstances()->Items();
    std::vector<Source> out;
    for (int32_t i = 0; i < m_DatabaseNodes.Count(); ++i) {
        auto object = m_DatabaseNodes.Object(i);
        // The list can bind objects that are not event sources, so null entries and other classes
        // are passed over before the cast below.
        if (!object || object->ClassName() != "clsLogPlatformInstance" || Holds(held, object)) continue;
        if (Holds(out, object)) continue;
        out.push_back(std::dynamic_pointer_cast<vrdeng50::clsLogPlatformInstance>(object));
    }
    return out;
}

void frmAddEventSourceToDB::UpdateAuditWindowAfterRemove(const Source& source) {
    auto* window = frame::LoadedAuditWindow();
    if (!window) return;
    if (!core::App().Settings()->ClassicMode()) {
        window->DeleteDatabaseCells(m_Database, source);
        return;
    }
    clsTreeEx* audit = window->AuditTreeWrapper();
    if (!audit || !audit->Tree()) return;
    // A source without a node of its own leaves nothing to take away.
    ui::Node* node = audit->GetNode(source);
    std::string parentText;
    bool parentKept = false;
    if (node) {
        // The parent is fetched before the removal, because the node must not be used once it is
        // out of the tree.
        ui::Node* parent = node->Parent();
        audit->RemoveNode(*node);
        if (parent) {
            if (parent->Children() == 0) {
                audit->RemoveNode(*parent);
            } else {
                parentKept = true;
                // The text is kept rather than the node, since the redraw below may replace the
                // nodes.
                parentText = parent->Text();
            }
        }
    }
    window->RedrawAudit();
    // Fetched and tested again, because the wrapper read earlier may not outlast the redraw.
    audit = window->AuditTreeWrapper();
    if (!audit || !audit->Tree()) return;
    if (ui::Node* databaseNode = audit->GetNode(m_Database)) databaseNode->Expanded = true;
    if (parentKept)
        for (auto& n : audit->Tree()->Nodes)
            if (n->Text() == parentText) n->Expanded = true;
}

void frmAddEventSourceToDB::CommitOK() {
    // Both lists are taken before the first change: Remove and Add alter the very list they are
    // compared with.
    const auto remove = GetRemoveEventSources();
    const auto add = GetAddEventSources();
    auto sources = m_Database->LogPlatformInstances();
    const std::string name = m_Database->Name();
    const int32_t count = sources->Count();
    // True when nothing would be left, for example 3 held, 3 to remove and none to add, while a
    // load schedule still runs. Any answer but Yes returns before anything is sent and leaves the
    // dialog open; without an audit window the answer counts as Yes.
    if (static_cast<int32_t>(remove.size()) == count && add.empty() &&
        !m_Database->LoadSchedule()->IsNever()) {
        auto* window = frame::LoadedAuditWindow();
        const int32_t answer = window ? window->AskLoadScheduleNever(name, ui::vbYes) : ui::vbYes;
        if (answer != ui::vbYes) return;
    }
    for (auto& source : remove) {
        core::Hourglass("Removing '" + source->ActivePlatformName() + "' from database '" + name + "'...");
        sources->Remove(source);
        core::EndHourglass();
        UpdateAuditWindowAfterRemove(source);
    }
    for (auto& source : add) {
        core::Hourglass("Adding '" + source->ActivePlatformName() + "' to database '" + name + "'...");
        sources->Add(source);
        if (auto* window = frame::LoadedAuditWindow()) window->AddAuditPlatformCells(m_Database, source);
        core::EndHourglass();
    }
    // Counted afresh after the changes: a database left without sources gets its schedule set to
    // never and saved.
    if (m_Database->LogPlatformInstances()->Count() == 0) {
        auto schedule = m_Database->LoadSchedule();
        schedule->SetNever();
        core::Hourglass("Updating Load schedule database '" + name + "'...");
        schedule->Save();
        core::EndHourglass();
    }
    auto* window = frame::LoadedAuditWindow();
    // The grid is redrawn just when something moved, but the menus are refreshed on every
    // completed OK.
    if (window && (!remove.empty() || !add.empty())) window->RedrawGridView();
    if (window) window->UpdateMenus();
    Unload();
}
