// A scratch folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace support {

class TempDir {
  public:
    // prefix names the folder under the system's temporary folder ("<prefix>-XXXXXX").
    explicit TempDir(const std::string& prefix = "vorlane-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const {
        return std::filesystem::path(path_) / name;
    }
    operator std::filesystem::path() const { return path_; }

    // Writes a file (making its folders), reads one ("" when it cannot be read).
    static void Write(const std::filesystem::path& p, const std::string& text);
    static std::string Read(const std::filesystem::path& p);

  private:
    std::string path_;
};

// The current folder moved into another for one scope.
class InFolder {
  public:
    explicit InFolder(const std::filesystem::path& folder);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    std::filesystem::path old_;
};

}  // namespace support
