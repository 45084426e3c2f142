// Another window's file: its names are its own.
#include "alerts/frmWizard.h"
namespace {
bool SameText(const std::string& a, const std::string& b) { return a == b; }
}  // namespace
