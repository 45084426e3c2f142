// The System Audit window's grid views: columns, cells, building, column
// finders and the rewriting of single cells and database rows.
#include <algorithm>
#include <unordered_map>

#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystemParts.h"
#include "core/BusyStack.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Helpers.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "frame/frmMain.h"
#include "frame/frmResources.h"
#include "rt/Format.h"
#include "rt/Strings.h"

using PublicsVrdgui::ScheduleToStr;
using vrdeng50::clsDatabaseLogPlatformInstances;

namespace {

constexpr int32_t kGroupImage = 61, kScheduleImage = 58, kRemoteMachineImage = 60;

constexpr const char* kHeaders[] = {
    "Machine Group|Audited Machine|Event Source|Audit Profile|Last Collect|Collect Schedule|"
    "Database|Status|Last Load|Load Schedule",
    "Event Source|Audit Profile|Last Collect|Collect Schedule|Audited Machine|Machine Group|"
    "Database|Status|Last Load|Load Schedule",
    "Database|Data Processing|Status|Last Load|Load Schedule|"
    "Audited Machine|Event Source|Audit Profile|Last Collect|Collect Schedule"};
constexpr const char* kBlockHeader = "|Database|Status|Last Load|Load Schedule";
constexpr const char* kRedrawTexts[] = {"Redrawing Machine view...", "Redrawing Event Source view...",
                                        "Redrawing Database view..."};

using audit::As;
using audit::ObjectAt;

}  // namespace

// What one build reads again and again: pictures, schedule texts, the GEM
// databases with their texts and memberships.
struct frmMDIAuditSystem::FillCache {
    struct Db {
        Ptr<clsDatabase> database;
        Ptr<clsDatabaseLogPlatformInstances> sources;
    };
    struct DbTexts {
        std::string name, status, lastLoad;
        ui::Picture picture;
    };
    std::unordered_map<int32_t, ui::Picture> pictures;
    std::unordered_map<const void*, std::string> scheduleTexts;
    std::unordered_map<const void*, DbTexts> dbTexts;
    std::vector<Db> gemDatabases;
    bool gemRead = false;
};

// A fill cache for the span of a build; a nested build uses the outer one.
class frmMDIAuditSystem::FillScope {
  public:
    explicit FillScope(frmMDIAuditSystem& w) : w_(w), own_(!w.fill_) {
        if (own_) w_.fill_ = &cache_;
    }
    ~FillScope() {
        if (own_) w_.fill_ = nullptr;
    }
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;

  private:
    frmMDIAuditSystem& w_;
    bool own_;
    FillCache cache_;
};

ui::Picture frmMDIAuditSystem::ImagePicture(int32_t index) {
    if (index <= 0) return {};
    if (fill_) {
        auto it = fill_->pictures.find(index);
        if (it != fill_->pictures.end()) return it->second;
    }
    ui::Picture picture = frmResources::instance().CurrentImageList()->ListImages(index).Picture();
    if (fill_) fill_->pictures.emplace(index, picture);
    return picture;
}

ui::VSFlexGrid* frmMDIAuditSystem::ShownGrid() {
    if (view_ < 0 || view_ > 2) return nullptr;
    return &GridViews[view_];
}

// ---- set-up and cells ---------------------------------------------------------------

void frmMDIAuditSystem::InitGridView() {
    ui::VSFlexGrid* grid = ShownGrid();
    if (!grid) return;
    grid->Rows = 1;
    grid->FixedRows = 1;
    grid->FixedCols = 0;
    grid->GridLines = ui::flexGridFlat;
    for (int32_t c = 0; c < grid->Cols(); ++c) grid->SetColAlignment(c, ui::flexAlignLeftTop);
    grid->Editable = ui::flexEDKbd;
    grid->HighLight = ui::flexHighlightWithFocus;
}

namespace {

void WriteCell(ui::VSFlexGrid& grid, int32_t row, int32_t col, std::string text, const ui::Picture* picture,
               const rt::ObjectPtr& object) {
    grid.SetCell(ui::flexcpAlignment, row, col, rt::Variant(ui::flexAlignLeftTop));
    grid.SetCellText(row, col, std::move(text));
    if (picture) grid.SetCellPictureAt(row, col, *picture);
    grid.SetCell(ui::flexcpData, row, col, rt::Variant(object));
}

}  // namespace

void frmMDIAuditSystem::SetGridCell(ui::VSFlexGrid& grid, int32_t row, int32_t col,
                                    const rt::ObjectPtr& object, const rt::ObjectPtr& context) {
    if (!object) return;
    // The further cells go where the view of this grid has them.
    int32_t view = 0;
    for (int i : {0, 1, 2})
        if (&grid == &GridViews[i]) view = i;
    const std::string cls = object->ClassName();
    if (cls == "clsDatabase") {
        auto db = As<clsDatabase>(object);
        FillCache::DbTexts texts;
        FillCache::DbTexts* t = nullptr;
        if (fill_) {
            auto it = fill_->dbTexts.find(db.get());
            if (it != fill_->dbTexts.end()) t = &it->second;
        }
        if (!t) {
            texts = {db->Name(), PublicsVrdgui::DatabaseStateToStr(db), LastLoadText(db),
                     ImagePicture(PublicsVrdgui::GetDatabaseImageIndex(db))};
            t = fill_ ? &fill_->dbTexts.emplace(db.get(), texts).first->second : &texts;
        }
        WriteCell(grid, row, col, t->name, &t->picture, db);
        if (view == kDatabaseView) WriteCell(grid, row, 1, DatabaseProcessDataToStr(db), nullptr, nullptr);
        WriteCell(grid, row, view == kDatabaseView ? 2 : col + 1, t->status, nullptr, nullptr);
        WriteCell(grid, row, view == kDatabaseView ? 3 : col + 2, t->lastLoad, nullptr, nullptr);
    } else if (cls == "clsAgentGroup") {
        auto group = As<clsAgentGroup>(object);
        ui::Picture picture = ImagePicture(kGroupImage);
        WriteCell(grid, row, col, group->Name(), &picture, group);
    } else if (cls == "clsAgent") {
        auto machine = As<clsAgent>(object);
        if (!context) {
            ui::Picture picture = ImagePicture(PublicsVrdgui::GetAgentImageIndex(machine));
            WriteCell(grid, row, col, machine->Name(), &picture, machine);
        } else if (auto remote = As<clsLogPlatformInstance>(context)) {
            ui::Picture picture = ImagePicture(kRemoteMachineImage);
            WriteCell(grid, row, col, remote->RemoteMachineName(), &picture, remote);
        }
    } else if (cls == "clsLogPlatformInstance") {
        auto source = As<clsLogPlatformInstance>(object);
        ui::Picture picture = ImagePicture(PublicsVrdgui::GetPlatformImageIndex(source));
        WriteCell(grid, row, col, source->ActivePlatformName(), &picture, source);
        std::string profile = AuditProfileToStr(source);
        if (profile != "N/A") {
            ui::Picture level = ImagePicture(AuditProfileImageIndex(source->AuditProfile()));
            WriteCell(grid, row, col + 1, profile, &level, nullptr);
        } else {
            WriteCell(grid, row, col + 1, profile, nullptr, nullptr);
        }
        static constexpr int32_t kLastCollect[] = {4, 2, 8};
        WriteCell(grid, row, kLastCollect[view], source->LastCollect(), nullptr, nullptr);
    } else if (cls == "clsSchedule") {
        auto schedule = As<clsSchedule>(object);
        ui::Picture picture = ImagePicture(kScheduleImage);
        if (fill_) {
            auto it = fill_->scheduleTexts.find(schedule.get());
            if (it == fill_->scheduleTexts.end())
                it = fill_->scheduleTexts.emplace(schedule.get(), ScheduleToStr(schedule)).first;
            WriteCell(grid, row, col, it->second, &picture, schedule);
        } else {
            WriteCell(grid, row, col, ScheduleToStr(schedule), &picture, schedule);
        }
    }
}

void frmMDIAuditSystem::SetColumnKeys(int32_t view, int32_t firstCol) {
    ui::VSFlexGrid& grid = GridViews[view];
    if (view == kDatabaseView) {
        static constexpr const char* keys[] = {
            "Database",        "Data Processing", "Status",        "Last Load",    "Load Schedule",
            "Audited Machine", "Event Source",    "Audit Profile", "Last Collect", "Collect Schedule"};
        for (int32_t c = 0; c < 10; ++c) grid.SetColKey(c, keys[c]);
        return;
    }
    if (firstCol == 0) {
        grid.SetColKey(view == kMachineView ? 3 : 1, "Audit Profile");
        grid.SetColKey(view == kMachineView ? 5 : 3, "Collect Schedule");
        firstCol = 6;
    }
    grid.SetColKey(firstCol, "Database");
    grid.SetColKey(firstCol + 3, "Load Schedule");
}

void frmMDIAuditSystem::AddDatabaseBlock(ui::VSFlexGrid& grid, int32_t view, int32_t firstCol) {
    grid.FormatString = grid.FormatString() + kBlockHeader;
    SetColumnKeys(view, firstCol);
}

void frmMDIAuditSystem::WriteDatabaseBlocks(ui::VSFlexGrid& grid, int32_t view, int32_t row, int32_t firstCol,
                                            const Ptr<clsLogPlatformInstance>& source) {
    int32_t b = firstCol;
    for (auto& db : GetDatabasesByPlatform(source)) {
        if (grid.Cols() == b) AddDatabaseBlock(grid, view, b);
        SetGridCell(grid, row, b, db, nullptr);
        SetGridCell(grid, row, b + 3, db->LoadSchedule(), nullptr);
        b += 4;
    }
}

namespace {

// The columns of each view the automatic update looks rows up in: by text
// (group and machine names) and by object (group, machine, event source,
// collect schedule).
struct SearchedColumns {
    std::vector<int32_t> texts, objects;
};
const SearchedColumns kSearched[] = {
    {{0, 1}, {0, 1, 2, 5}},
    {{5, 4}, {5, 4, 0, 3}},
    {{0, 5}, {0, 5, 6, 9}},
};

// The grid indexes a column at its first search and keeps it: searched once
// here, on the empty view, the index grows with the rows of the build and the
// first update after a load finds it made.
void IndexSearchedColumns(ui::VSFlexGrid& grid, int32_t view) {
    const rt::ObjectPtr none = core::App().AgentsRoot();
    for (int32_t c : kSearched[view].texts)
        if (c < grid.Cols()) grid.FindRow("", -1, c);
    for (int32_t c : kSearched[view].objects)
        if (c < grid.Cols()) grid.FindRowData(none, -1, c);
}

// Drawing is switched on again when a build fails; the failure goes on.
template <class F>
void Building(ui::VSFlexGrid& grid, F&& build) {
    try {
        build();
    } catch (...) {
        grid.Redraw = true;
        throw;
    }
}

}  // namespace

void frmMDIAuditSystem::FillMachineView() {
    ui::VSFlexGrid& grid = GridViews[kMachineView];
    FillScope scope(*this);
    Building(grid, [&] {
        auto sources = GetAllMachinePlatforms();
        auto machines = GetMachinesWithoutPlatforms();
        auto groups = GetGroupsWithoutMachines();
        grid.Clear();
        grid.Redraw = false;
        grid.Rows = 1;
        grid.FormatString = kHeaders[kMachineView];
        SetColumnKeys(kMachineView, 0);
        IndexSearchedColumns(grid, kMachineView);
        int32_t r = 1;
        for (auto& source : sources) {
            grid.AddItem("");
            auto machine = source->Agent();
            SetGridCell(grid, r, 0, machine->Group(), nullptr);
            SetGridCell(grid, r, 1, machine, source->IsRemote() ? rt::ObjectPtr(source) : nullptr);
            SetGridCell(grid, r, 2, source, nullptr);
            SetGridCell(grid, r, 5, source->CollectSchedule(), nullptr);
            WriteDatabaseBlocks(grid, kMachineView, r, 6, source);
            ++r;
        }
        for (auto& machine : machines) {
            grid.AddItem("");
            SetGridCell(grid, r, 0, machine->Group(), nullptr);
            SetGridCell(grid, r, 1, machine, nullptr);
            ++r;
        }
        for (auto& group : groups) {
            grid.AddItem("");
            SetGridCell(grid, r, 0, group, nullptr);
            ++r;
        }
        SortGrid(kMachineView);
        grid.Redraw = true;
    });
}

void frmMDIAuditSystem::FillEventSourceView() {
    ui::VSFlexGrid& grid = GridViews[kEventSourceView];
    FillScope scope(*this);
    Building(grid, [&] {
        auto sources = GetAllMachinePlatforms();
        grid.Clear();
        grid.Redraw = false;
        grid.Rows = 1;
        grid.FormatString = kHeaders[kEventSourceView];
        SetColumnKeys(kEventSourceView, 0);
        IndexSearchedColumns(grid, kEventSourceView);
        int32_t r = 1;
        for (auto& source : sources) {
            grid.AddItem("");
            auto machine = source->Agent();
            SetGridCell(grid, r, 0, source, nullptr);
            SetGridCell(grid, r, 3, source->CollectSchedule(), nullptr);
            SetGridCell(grid, r, 4, machine, source->IsRemote() ? rt::ObjectPtr(source) : nullptr);
            SetGridCell(grid, r, 5, machine->Group(), nullptr);
            WriteDatabaseBlocks(grid, kEventSourceView, r, 6, source);
            ++r;
        }
        SortGrid(kEventSourceView);
        grid.Redraw = true;
    });
}

void frmMDIAuditSystem::FillDatabaseView() {
    ui::VSFlexGrid& grid = GridViews[kDatabaseView];
    FillScope scope(*this);
    Building(grid, [&] {
        grid.Clear();
        grid.Redraw = false;
        grid.Rows = 1;
        grid.FormatString = kHeaders[kDatabaseView];
        SetColumnKeys(kDatabaseView, 0);
        IndexSearchedColumns(grid, kDatabaseView);
        int32_t r = 1;
        for (auto& db : core::App().Databases()->Items()) {
            int32_t last = r - 1;
            FillDatabaseRows(r, db, last);
            r = last + 1;
        }
        SortGrid(kDatabaseView);
        grid.Redraw = true;
    });
}

void frmMDIAuditSystem::FillDatabaseRows(int32_t& row, const Ptr<clsDatabase>& database, int32_t& last) {
    ui::VSFlexGrid& grid = GridViews[kDatabaseView];
    int32_t type = database->DatabaseType();
    if (type == 0 || type == vrdeng50::dbtGem) {
        auto sources = database->LogPlatformInstances()->Items();
        if (sources.empty()) {
            grid.AddItem("");
            SetGridCell(grid, row, 0, database, nullptr);
            SetGridCell(grid, row, 4, database->LoadSchedule(), nullptr);
            last = row;
            return;
        }
        int32_t i = 0;
        for (auto& source : sources) {
            int32_t r = row + i++;
            grid.AddItem("");
            SetGridCell(grid, r, 0, database, nullptr);
            SetGridCell(grid, r, 4, database->LoadSchedule(), nullptr);
            SetGridCell(grid, r, 5, source->Agent(), source->IsRemote() ? rt::ObjectPtr(source) : nullptr);
            SetGridCell(grid, r, 6, source, nullptr);
            if (auto collect = source->CollectSchedule()) SetGridCell(grid, r, 9, collect, nullptr);
        }
        last = row + static_cast<int32_t>(sources.size()) - 1;
    } else if (type == vrdeng50::dbtRealTime) {
        grid.AddItem("");
        grid.SetCell(ui::flexcpText, row, 0, rt::Variant(database->Name()));
        grid.SetCellPictureAt(row, 0, ImagePicture(PublicsVrdgui::GetDatabaseImageIndex(database)));
        grid.SetCell(ui::flexcpData, row, 0, rt::Variant(rt::ObjectPtr(database)));
        last = row;
    } else {
        last = row - 1;
    }
}

void frmMDIAuditSystem::RedrawGridView() {
    if (regCall_) {
        if (frmMain::hasInstance() && frmMain::instance().IsLoaded())
            frmMain::instance().LoadGridViewSettings();
        regCall_ = false;
    }
    if (view_ >= 0 && view_ <= 2) {
        core::Hourglass(kRedrawTexts[view_]);
        try {
            if (view_ == kMachineView)
                FillMachineView();
            else if (view_ == kEventSourceView)
                FillEventSourceView();
            else
                FillDatabaseView();
        } catch (...) {
            core::EndHourglass();
            throw;
        }
        core::EndHourglass();
        drawnSinceLoad_ = true;
    }
    if (sortOrder_ == 0) sortOrder_ = 1;
    SortGrid(view_);
}

// ---- collections ----------------------------------------------------------------------

std::vector<frmMDIAuditSystem::Ptr<vrdeng50::clsAgent>> frmMDIAuditSystem::GetAllMachines() {
    auto root = core::App().AgentsRoot();
    auto out = root->Agents()->Items();
    for (auto& g : root->AgentGroups()->Items())
        for (auto& a : g->Agents()->Items()) out.push_back(a);
    return out;
}

std::vector<frmMDIAuditSystem::Ptr<vrdeng50::clsLogPlatformInstance>>
frmMDIAuditSystem::GetAllMachinePlatforms() {
    std::vector<Ptr<clsLogPlatformInstance>> out;
    for (auto& machine : GetAllMachines())
        for (auto& s : machine->LogPlatformInstances()->Items()) out.push_back(s);
    return out;
}

std::vector<frmMDIAuditSystem::Ptr<vrdeng50::clsAgent>> frmMDIAuditSystem::GetMachinesWithoutPlatforms() {
    std::vector<Ptr<clsAgent>> out;
    for (auto& machine : GetAllMachines())
        if (machine->LogPlatformInstances()->Count() == 0) out.push_back(machine);
    return out;
}

std::vector<frmMDIAuditSystem::Ptr<vrdeng50::clsAgentGroup>> frmMDIAuditSystem::GetGroupsWithoutMachines() {
    std::vector<Ptr<clsAgentGroup>> out;
    auto root = core::App().AgentsRoot();
    if (root->Agents()->Count() == 0) out.push_back(root);
    for (auto& g : root->AgentGroups()->Items())
        if (g->Agents()->Count() == 0) out.push_back(g);
    return out;
}

std::vector<frmMDIAuditSystem::Ptr<vrdeng50::clsDatabase>> frmMDIAuditSystem::GetDatabasesByPlatform(
    const Ptr<clsLogPlatformInstance>& source) {
    std::vector<Ptr<clsDatabase>> out;
    if (fill_) {
        if (!fill_->gemRead) {
            for (auto& db : core::App().Databases()->Items())
                if (db->DatabaseType() == vrdeng50::dbtGem)
                    fill_->gemDatabases.push_back({db, db->LogPlatformInstances()});
            fill_->gemRead = true;
        }
        for (auto& d : fill_->gemDatabases)
            if (d.sources->Contains(source)) out.push_back(d.database);
        return out;
    }
    for (auto& db : core::App().Databases()->Items())
        if (db->DatabaseType() == vrdeng50::dbtGem && db->LogPlatformInstances()->Contains(source))
            out.push_back(db);
    return out;
}

// ---- cell access ----------------------------------------------------------------------

rt::ObjectPtr frmMDIAuditSystem::GetActiveCellObject(int32_t view) {
    try {
        ui::VSFlexGrid& grid = GridViews[view];
        return grid.CellObjectAt(grid.Row(), grid.Col());
    } catch (...) {
        rt::Err().Clear();
        return nullptr;
    }
}

rt::ObjectPtr frmMDIAuditSystem::GetActiveRowObject(int32_t view, int32_t col) {
    try {
        ui::VSFlexGrid& grid = GridViews[view];
        return grid.CellObjectAt(grid.Row(), col);
    } catch (...) {
        rt::Err().Clear();
        return nullptr;
    }
}

int32_t frmMDIAuditSystem::ActiveRow(int32_t view) { return GridViews[view].Row(); }
int32_t frmMDIAuditSystem::ActiveCol(int32_t view) { return GridViews[view].Col(); }

// ---- audit profile ----------------------------------------------------------------------

std::string frmMDIAuditSystem::AuditProfileToStr(const Ptr<clsLogPlatformInstance>& source) {
    auto type = source->PlatformType();
    if (!(type && type->Kind() == 0 && source->AuditProfileSupport() && source->Agent()->HasSysAgent() &&
          source->Active()))
        return "N/A";
    switch (source->AuditProfile()) {
        case 0:
            return "High";
        case 1:
            return "Medium";
        case 2:
            return "Low";
        case 3:
        case 4:
            return source->AuditProfileName();
        default:
            return "None";
    }
}

int32_t frmMDIAuditSystem::AuditProfileStrToEnum(const std::string& text) {
    if (text == "High") return 0;
    if (text == "Medium") return 1;
    if (text == "Low") return 2;
    if (text == "None") return -1;
    return 4;
}

int32_t frmMDIAuditSystem::AuditProfileImageIndex(int32_t level) {
    switch (level) {
        case -1:
            return 59;
        case 0:
            return 54;
        case 1:
            return 55;
        case 2:
            return 56;
        case 3:
        case 4:
            return 57;
        default:
            return 0;
    }
}

// ---- column finders ---------------------------------------------------------------------

int32_t frmMDIAuditSystem::MachineGroupColumn() const { return view_ == 0 ? 0 : view_ == 1 ? 5 : -1; }
int32_t frmMDIAuditSystem::MachineColumn() const {
    return view_ == 0 ? 1 : view_ == 1 ? 4 : view_ == 2 ? 5 : -1;
}
int32_t frmMDIAuditSystem::EventSourceColumn() const {
    return view_ == 0 ? 2 : view_ == 1 ? 0 : view_ == 2 ? 6 : -1;
}
int32_t frmMDIAuditSystem::DatabaseColumn() const {
    return view_ == 0 || view_ == 1 ? 6 : view_ == 2 ? 0 : -1;
}
int32_t frmMDIAuditSystem::LastCollectColumn() const {
    return view_ == 0 ? 4 : view_ == 1 ? 2 : view_ == 2 ? 8 : -1;
}

int32_t frmMDIAuditSystem::ScheduleColumn(const std::string& kind) const {
    std::string k = rt::UCase(kind);
    if (k == "COLLECT") return view_ == 0 ? 5 : view_ == 1 ? 3 : view_ == 2 ? 9 : -1;
    if (k == "LOAD") return view_ == 2 ? 4 : -1;
    return -1;
}

// ---- refreshing cells -------------------------------------------------------------------

void frmMDIAuditSystem::UpdateScheduleCells(const std::string& kind, const Ptr<clsSchedule>& schedule) {
    ui::VSFlexGrid* grid = ShownGrid();
    if (!grid || !schedule) return;
    std::vector<int32_t> cols;
    if (kind == "Collect Schedule") {
        cols.push_back(ScheduleColumn("Collect"));
    } else if (kind == "Load Schedule") {
        if (view_ == kDatabaseView)
            cols.push_back(4);
        else
            for (int32_t c = 9; c < grid->Cols(); c += 4) cols.push_back(c);
    } else {
        return;
    }
    for (int32_t c : cols)
        for (int32_t r = grid->FindRowData(schedule, 1, c); r != -1;
             r = grid->FindRowData(schedule, r + 1, c)) {
            grid->SetCell(ui::flexcpText, r, c, rt::Variant(ScheduleToStr(schedule)));
            AutoSizeGridColumns();
        }
}

void frmMDIAuditSystem::RefreshDatabaseCells(const Ptr<clsDatabase>& database) {
    ui::VSFlexGrid* grid = ShownGrid();
    if (!grid || !database) return;
    const std::string name = database->Name();
    ui::Picture picture = ImagePicture(PublicsVrdgui::GetDatabaseImageIndex(database));
    if (view_ == kDatabaseView) {
        for (int32_t r = grid->FindRow(name, -1, 0); r != -1; r = grid->FindRow(name, r + 1, 0)) {
            grid->SetCellPictureAt(r, 0, picture);
            if (database->DatabaseType() == vrdeng50::dbtRealTime) {
                for (int32_t c = 1; c <= 4; ++c)
                    grid->SetCell(ui::flexcpText, r, c, rt::Variant(std::string()));
                grid->SetCell(ui::flexcpData, r, 4, rt::Variant(rt::ObjectPtr()));
                return;
            }
            grid->SetCell(ui::flexcpText, r, 1, rt::Variant(DatabaseProcessDataToStr(database)));
            grid->SetCell(ui::flexcpText, r, 2, rt::Variant(PublicsVrdgui::DatabaseStateToStr(database)));
            grid->SetCell(ui::flexcpText, r, 3, rt::Variant(LastLoadText(database)));
            grid->SetCell(ui::flexcpText, r, 4, rt::Variant(ScheduleToStr(database->LoadSchedule())));
        }
        AutoSizeGridColumns();
        return;
    }
    // Only the database cells holding this database: a machine or source named
    // like it keeps its cells.
    const std::string status = PublicsVrdgui::DatabaseStateToStr(database);
    const std::string lastLoad = LastLoadText(database);
    const std::string schedule = ScheduleToStr(database->LoadSchedule());
    for (int32_t c = 6; c + 3 < grid->Cols(); c += 4) {
        if (grid->ColKey(c) != "Database") continue;
        for (int32_t r = grid->FindRow(name, -1, c); r != -1; r = grid->FindRow(name, r + 1, c)) {
            if (ObjectAt(*grid, r, c) != database) continue;
            grid->SetCellPictureAt(r, c, picture);
            grid->SetCell(ui::flexcpText, r, c + 1, rt::Variant(status));
            grid->SetCell(ui::flexcpText, r, c + 2, rt::Variant(lastLoad));
            grid->SetCell(ui::flexcpText, r, c + 3, rt::Variant(schedule));
        }
    }
    AutoSizeGridColumns();
}

void frmMDIAuditSystem::RefreshSystemGroupCells(const Ptr<clsAgentGroup>& group, const std::string& text) {
    ui::VSFlexGrid* grid = ShownGrid();
    int32_t c = MachineGroupColumn();
    if (!grid || c < 0) return;
    for (int32_t r = grid->FindRowData(group, 1, c); r != -1; r = grid->FindRowData(group, r + 1, c))
        grid->SetCell(ui::flexcpText, r, c, rt::Variant(text));
}

void frmMDIAuditSystem::RefreshMachineCells(const Ptr<clsAgent>& machine, const std::string& text) {
    ui::VSFlexGrid* grid = ShownGrid();
    int32_t c = MachineColumn();
    if (!grid || c < 0) return;
    for (int32_t r = grid->FindRowData(machine, 1, c); r != -1; r = grid->FindRowData(machine, r + 1, c))
        grid->SetCell(ui::flexcpText, r, c, rt::Variant(text));
}

void frmMDIAuditSystem::RefreshPlatformCells(const Ptr<clsLogPlatformInstance>& source,
                                             const std::string& text) {
    ui::VSFlexGrid* grid = ShownGrid();
    int32_t c = EventSourceColumn();
    if (!grid || c < 0) return;
    for (int32_t r = grid->FindRowData(source, 1, c); r != -1; r = grid->FindRowData(source, r + 1, c)) {
        grid->SetCell(ui::flexcpText, r, c, rt::Variant(text));
        grid->SetCell(ui::flexcpText, r, ScheduleColumn("Collect"),
                      rt::Variant(ScheduleToStr(source->CollectSchedule())));
        grid->SetCell(ui::flexcpText, r, LastCollectColumn(), rt::Variant(source->LastCollect()));
    }
}

void frmMDIAuditSystem::AddDatabaseRow(const Ptr<clsDatabase>& database) {
    if (view_ != kDatabaseView || !database) return;
    ui::VSFlexGrid& grid = GridViews[kDatabaseView];
    grid.AddItem("");
    int32_t r = grid.Rows() - 1;
    SetGridCell(grid, r, 0, database, nullptr);
    SetGridCell(grid, r, 4, database->LoadSchedule(), nullptr);
}

void frmMDIAuditSystem::DeleteDatabaseRow(const std::string& name) {
    if (view_ != kDatabaseView) return;
    ui::VSFlexGrid& grid = GridViews[kDatabaseView];
    for (int32_t r = grid.FindRow(name, -1, 0); r != -1; r = grid.FindRow(name, -1, 0)) grid.RemoveItem(r);
}

void frmMDIAuditSystem::SetDatabaseBlockCells(const Ptr<clsDatabase>& database, int32_t row, int32_t col) {
    if (view_ == kMachineView || view_ == kEventSourceView) {
        ui::VSFlexGrid& grid = GridViews[view_];
        SetGridCell(grid, row, col, database, nullptr);
        SetGridCell(grid, row, col + 3, database->LoadSchedule(), nullptr);
        AutoSizeGridColumns();
    } else if (view_ == kDatabaseView) {
        RefreshDatabaseCells(database);
    }
}

void frmMDIAuditSystem::AutoSizeGridColumns() {
    ui::VSFlexGrid* grid = ShownGrid();
    if (!grid) return;
    grid->AutoSize(0, grid->Cols() - 1, false, 200);
}

std::string frmMDIAuditSystem::LastLoadText(const Ptr<clsDatabase>& database) {
    if (database->Status() != vrdeng50::dbsLoaded) return {};
    // A database the server has no load time for was never loaded here.
    const rt::Date loaded = database->LoadedTime();
    if (loaded.serial == 0) return {};
    vrdeng50::clsDateFormat format;
    rt::Date local = format.ToLocalTime(loaded);
    return rt::ShownDate(local);
}

std::string frmMDIAuditSystem::DatabaseProcessDataToStr(const Ptr<clsDatabase>& database) {
    switch (database->ProcessData()) {
        case 1:
            return "Collect-time";
        case 0:
            return "Load-time";
        default:
            return {};
    }
}

int32_t frmMDIAuditSystem::DatabaseProcessStrToEnum(const std::string& text) {
    return text == "Collect-time" ? 1 : 0;
}

frmMDIAuditSystem::Ptr<vrdeng50::clsDatabase> frmMDIAuditSystem::GetDatabaseFromActiveRow() {
    if (view_ != kDatabaseView) return nullptr;
    ui::VSFlexGrid& grid = GridViews[kDatabaseView];
    if (grid.Row() < grid.FixedRows()) return nullptr;
    return As<clsDatabase>(ObjectAt(grid, grid.Row(), 0));
}

frmMDIAuditSystem::Ptr<vrdeng50::clsDatabase> frmMDIAuditSystem::GetDatabaseFromRow(int32_t row) {
    ui::VSFlexGrid* grid = ShownGrid();
    if (!grid) return nullptr;
    return As<clsDatabase>(ObjectAt(*grid, row, view_ == kDatabaseView ? 0 : 6));
}

void frmMDIAuditSystem::ClearScheduleHeaderPicture(int32_t view) {
    ui::VSFlexGrid& grid = GridViews[view];
    for (int32_t c = 0; c < grid.Cols(); ++c) {
        std::string key = grid.ColKey(c);
        if (key != "Load Schedule" && key != "Collect Schedule") continue;
        grid.Select(0, c);
        if (!grid.CellPicture().IsEmpty()) {
            grid.SetCellPicture(ui::Picture{});
            return;
        }
    }
}
