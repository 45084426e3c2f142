// brelix with a fake account lookup, for the tests only: the accounts come from the file named by
// BRELIX_FAKE_ACCOUNTS, one "<sid>\t<name>" a line (the name may be empty). Without the variable, or
// when the file cannot be read, no SID translates.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "brelix/Brelix.h"
#include "brelix/Sid.h"

namespace {

class FakeAccountLookup final : public brelix::AccountLookup {
  public:
    explicit FakeAccountLookup(const char* path) {
        if (path == nullptr) return;
        std::ifstream in(path, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto tab = line.find('\t');
            if (tab == std::string::npos) continue;
            if (auto sid = brelix::ParseSidText(line.substr(0, tab))) {
                accounts_.emplace_back(*sid, line.substr(tab + 1));
            }
        }
    }

    std::optional<std::string> LookupAccountName(const brelix::Sid& sid) const override {
        for (const auto& [known, name] : accounts_) {
            if (known == sid) return name;
        }
        return std::nullopt;
    }

  private:
    std::vector<std::pair<brelix::Sid, std::string>> accounts_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const FakeAccountLookup lookup(std::getenv("BRELIX_FAKE_ACCOUNTS"));
    return brelix::Run(args, lookup, stdout);
}
