// File associations as the desktop knows them: the class of a file type
// (".html" -> "firefox.desktop") and the open command of a class (its Exec line).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os {

class AssociationProvider {
  public:
    virtual ~AssociationProvider() = default;
    // The class of a file type given by its extension with the dot; nullopt when none.
    virtual std::optional<std::string> FileClass(std::string_view extension) = 0;
    // The open command of a class, with the desktop's field codes ("%u") in it; nullopt when none.
    virtual std::optional<std::string> OpenCommand(std::string_view className) = 0;
};

// The desktop's answer: "xdg-mime query default <type>" (through Processes(), so
// tests see the exact arguments) and the Exec line of that application's
// .desktop file under $XDG_DATA_HOME and $XDG_DATA_DIRS.
class DesktopAssociations final : public AssociationProvider {
  public:
    std::optional<std::string> FileClass(std::string_view extension) override;
    std::optional<std::string> OpenCommand(std::string_view className) override;

    // The media type of an extension the console asks about (".html", ".htm", ".txt", ".log").
    static std::optional<std::string> MediaType(std::string_view extension);
};

}  // namespace os
