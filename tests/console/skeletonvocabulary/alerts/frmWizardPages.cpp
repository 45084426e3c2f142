// The pages.
namespace {

constexpr int32_t kPageHeight = 4230;

frame::IAuditChanges* AuditWindow() {
    auto* audit = frame::LoadedAuditWindow();
    return audit && audit->IsWindowLoaded() ? audit : nullptr;
}

bool SameText(const std::string& a, const std::string& b) { return a == b; }

}  // namespace

namespace {
// Only the lists have this one: a function of the same name in another window is no repeat.
std::string SelectedItemText(ui::ListView& list) { return list.Text(); }
}  // namespace
