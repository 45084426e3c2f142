// The programs the desktop associates with web pages and text files, mail
// links, the shell's error texts, the product version and mail subjects.
// Documents, pages and mail links are opened through the desktop's opener or
// an argument vector, never through a command line assembled from text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {
class Form;
}

namespace PublicsVrdgui {

// The open command of the program associated with ".html", followed by one
// blank; "" when the association cannot be read (message 39 names the key).
std::string GetDefaultBrowser();
// The open command of the program associated with ".txt"; "" when not found.
std::string GetDefaultTextEditor();

// Opens a page with the default browser: the desktop's opener with the URL as
// its one argument. Answers the shell's code (above 32: started).
int32_t OpenInDefaultBrowser(std::string_view url);
// Opens a file for reading: with the desktop's graphical program for text (its
// program with the path as one argument); when there is none, or it cannot be
// started, in the console's own read-only window (frmTextFile) over owner, which
// returns once that window is closed. Answers the shell's code (above 32:
// shown); a file that cannot be shown gives FileNotFound, and problem says why.
int32_t OpenInDefaultTextEditor(std::string_view path, ui::Form* owner = nullptr,
                                std::string* problem = nullptr);

// Opens a "mailto:" link to the address; the subject, body and attachment path
// that are not empty go in as percent-encoded fields. Answers the shell's code.
int32_t SendMailTo(std::string_view address, std::string_view subject, std::string_view body,
                   std::string_view attachmentPath);
// The "mailto:" link SendMailTo opens.
std::string MailToLink(std::string_view address, std::string_view subject, std::string_view body,
                       std::string_view attachmentPath);

// The text of a shell error code; "" for codes above 32 (success).
std::string ShellExecuteErrMsg(int32_t code);

// The application version without its first "v" and its first "V".
std::string GetVersionNumber();
// 1: the information request subject, 2: the error report subject; "" otherwise.
std::string GetMailSubject(int32_t kind);

}  // namespace PublicsVrdgui
