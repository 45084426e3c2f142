// Environment variables set (or, given nullptr, unset) for one scope, then put back.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace support {

class ScopedEnv {
  public:
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace support
