/*
 * Finds the programs the desktop associates with web pages and text files under HKEY_CLASSES_ROOT,
 * and opens pages, files and mail links. A lookup takes two steps: the extension's key names a
 * class, and the class's key holds the open command. A text file is tried with that command first
 * and falls back to the console's own window, while pages and mail links go straight to the
 * desktop's opener without the lookup. The opening functions answer shell codes, where a value
 * above 32 means started; ShellExecuteErrMsg puts the other codes into words.
 */
#include "core/Shell.h"

#include <optional>

#include "core/KbxCat.h"
#include "core/clsRegistryKeyVrdgui.h"
#include "core/frmTextFile.h"
#include "os/Registry.h"
#include "os/Shell.h"
#include "rt/Strings.h"

namespace PublicsVrdgui {

namespace {

// The default value of a key under HKEY_CLASSES_ROOT; nullopt when the key cannot be opened.
std::optional<std::string> ClassesDefault(const std::string& subKey) {
    clsRegistryKeyVrdgui root;
    root.Handle(os::HKEY_CLASSES_ROOT);
    auto key = root.OpenKey(subKey, os::KEY_READ);
    if (key->Handle() == 0) return std::nullopt;
    rt::Variant v = key->Value("");
    // A default value that is not a string reads as "", so nullopt is left to mean that the key
    // could not be opened.
    return v.IsString() ? v.ToString() : std::string();
}

// The open command of the class a file type is associated with.
std::optional<std::string> OpenCommandOf(const std::string& extension, std::string* className = nullptr) {
    auto cls = ClassesDefault(extension);
    if (!cls) return std::nullopt;
    // Set before the command is looked up, so the caller has the class name even when that second
    // lookup gives nullopt.
    if (className) *className = *cls;
    return ClassesDefault(*cls + "\\shell\\open\\command");
}

// The search starts from the front again after each erase, so a match formed by joining the two
// sides goes too: "/e" taken out of "//ee" leaves "". The text in what must not be empty, because
// find would match it at 0 without end.
std::string RemoveAll(std::string text, std::string_view what) {
    for (size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
    return text;
}

std::string ReplaceFirst(std::string text, std::string_view what) {
    size_t at = text.find(what);
    if (at != std::string::npos) text.erase(at, what.size());
    return text;
}

}  // namespace

std::string GetDefaultBrowser() {
    std::string cls;
    auto command = OpenCommandOf(".html", &cls);
    if (!command) return {};
    // The class name decides here, not the command. Any other class gets its command back
    // unchanged apart from the trailing blank.
    if (rt::LCase(cls).find("opera") == std::string::npos) return *command + " ";
    std::string c = rt::LCase(*command);
    // The switches are matched in lower case, which is why the whole command was lowered first;
    // its path comes back in lower case as well.
    c = RemoveAll(RemoveAll(c, "/nowin"), "/e");
    return rt::Trim(c) + " ";
}

std::string GetDefaultTextEditor() {
    auto command = OpenCommandOf(".txt");
    return command ? *command : std::string();
}

int32_t OpenInDefaultBrowser(std::string_view url) { return os::ShellOpen(url); }

namespace {
// Whether the desktop names a program for text at all, asked without the registry wrapper's message.
bool HasTextAssociation() {
    os::RegKey key = 0;
    if (os::Reg().OpenKey(os::HKEY_CLASSES_ROOT, ".txt", os::KEY_READ, key) != os::regerr::Success)
        return false;
    os::Reg().CloseKey(key);
    return true;
}
}  // namespace

int32_t OpenInDefaultTextEditor(std::string_view path, ui::Form* owner, std::string* problem) {
    const std::string file(path);
    // The probe comes first because GetDefaultTextEditor reads through the registry wrapper, which
    // reports a key it cannot open to the user.
    const std::string editor = HasTextAssociation() ? GetDefaultTextEditor() : std::string();
    if (!rt::Trim(editor).empty()) {
        const int32_t code = os::ShellRun(editor, {file});
        // A code of 32 or less is dropped here and control goes on to the window below, so the
        // caller sees only that window's outcome.
        if (code > 32) return code;
    }
    // No graphical program for text, or it did not start: the console's own window.
    std::string why;
    if (frmTextFile::instance().ShowFile(file, owner, why)) return os::shellerr::Started;
    if (problem) *problem = why;
    return os::shellerr::FileNotFound;
}

std::string MailToLink(std::string_view address, std::string_view subject, std::string_view body,
                       std::string_view attachmentPath) {
    return os::MailtoLink(address, subject, body, attachmentPath);
}

int32_t SendMailTo(std::string_view address, std::string_view subject, std::string_view body,
                   std::string_view attachmentPath) {
    return os::ShellOpen(MailToLink(address, subject, body, attachmentPath));
}

std::string ShellExecuteErrMsg(int32_t code) {
    switch (code) {
        case 0:
            return "The operating system is out of memory or resources.";
        case 2:
            return "The specified file was not found.";
        case 3:
            return "The specified path was not found.";
        case 5:
            return "The operating system denied access to the specified file.";
        case 8:
            return "There was not enough memory to complete the operation.";
        case 11:
            return "The .exe file is invalid (non-Win32\u00ae .exe or error in .exe image).";
        case 26:
            return "A sharing violation occurred.";
        case 27:
            return "The file name association is incomplete or invalid.";
        case 28:
            return "The DDE transaction could not be completed because the request timed out.";
        case 29:
            return "The DDE transaction failed.";
        case 30:
            return "The DDE transaction could not be completed because other DDE transactions were being "
                   "processed.";
        case 31:
            return "There is no application associated with the given file name extension. This error will "
                   "also "
                   "be returned if you attempt to print a file that is not printable.";
        case 32:
            return "The specified dynamic-link library was not found.";
        default:
            break;
    }
    // Codes without a case arrive here: 33 gives "", while 4 or -1 gives the general text below.
    if (code > 32) return {};
    return "Function ShellExecute returns the unreference error.";
}

// The match is case-sensitive, hence one call for each letter: "v5.1" and "V5.1" both give "5.1".
std::string GetVersionNumber() { return ReplaceFirst(ReplaceFirst(KbxCat().ApplicVersion(), "v"), "V"); }

std::string GetMailSubject(int32_t kind) {
    switch (kind) {
        case 1:
            return "Request information Vorlane Security Manager v" + GetVersionNumber();
        case 2:
            return "Error report Vorlane Management Console v" + GetVersionNumber();
        default:
            return {};
    }
}

}  // namespace PublicsVrdgui
