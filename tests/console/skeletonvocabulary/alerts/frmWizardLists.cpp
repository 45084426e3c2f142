// The lists.
namespace {

// Sources are scanned in sorted order, so this definition counts as the first and
// frmWizardPages.cpp gets reported.
frame::IAuditChanges* AuditWindow() {
    auto* audit = frame::LoadedAuditWindow();
    return audit && audit->IsWindowLoaded() ? audit : nullptr;
}

bool SameText(const std::string& a, const std::string& b) { return a == b; }

}  // namespace

void frmWizard::Fill() {
    if (auto* audit = AuditWindow()) audit->RefreshAudit();
}
