/*
 * Shows a text file in a locked, modal text box. ShowFile has ReadShown load and convert the whole
 * content first, keeps title and text in members, and only then opens the window, whose Form_Load
 * copies both into the controls. A file that cannot be read therefore leaves the members and any
 * open window as they were.
 */
#include "core/frmTextFile.h"

#include <filesystem>

#include "core/WindowRegistry.h"
#include "rt/OutsideFile.h"
#include "rt/Printable.h"
#include "rt/Utf8.h"

frmTextFile::frmTextFile() : FormClass("frmTextFile") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmTextFile::Design() {
    Caption = "Text";
    BorderStyle = 3;
    MinButton = false;
    MaxButton = false;
    SetClientSize(9015, 6135);
    auto& text = Texts[TextContent];
    text.MultiLine = true;
    text.ScrollBars = 3;
    text.Locked = true;
    text.Move(120, 120, 8775, 5295);
    Commands[CommandClose].Caption = "Close";
    Commands[CommandClose].Default = true;
    Commands[CommandClose].Cancel = true;
    Commands[CommandClose].Move(7800, 5580, 1095, 375);
    SetTabOrder({&Commands[CommandClose], &Texts[TextContent]});
}

void frmTextFile::Form_Load() {
    guard_("Form_Load", [&] {
        Caption = title_;
        Texts[TextContent].Text = text_;
    });
}

void frmTextFile::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        if (Index == CommandClose) Unload();
    });
}

bool frmTextFile::ShowFile(const std::string& path, ui::Form* owner, std::string& problem) {
    std::string text;
    if (!ReadShown(path, text, problem)) return false;
    title_ = std::filesystem::path(path).filename().string() + " (read-only)";
    text_ = std::move(text);
    // Only Form_Load fills the controls, so a window still loaded with an earlier file has to go
    // first, or it would keep showing the old text.
    if (IsLoaded()) Unload();
    frame::OpenModal(*this, owner);
    return true;
}

bool frmTextFile::ReadShown(const std::string& path, std::string& text, std::string& problem) {
    const rt::OutsideFile file = rt::ReadOutsideFile(path, kMostShown);
    if (!file.Read()) {
        problem = file.Refusal(path) + ".";
        return false;
    }
    const std::string& bytes = file.text;
    // Lines end in CR LF in the model's text boxes; what is not text is shown as such.
    text.clear();
    // Leaves room for one added CR per 32 bytes: 3200 bytes reserve 3300. Shorter lines only make
    // the string grow.
    text.reserve(bytes.size() + bytes.size() / 32);
    for (size_t at = 0; at < bytes.size();) {
        const size_t start = at;
        // Decoding moves the position past the character, which is why the loop has no increment;
        // start up to the new position are its raw bytes.
        const char32_t c = rt::DecodeUtf8(bytes, at);
        if (c == '\n') {
            // A CR is added only where none precedes: "a\nb" gains one, "a\r\nb" stays as it is.
            // Testing for position 0 first avoids reading before the text.
            if (start == 0 || bytes[start - 1] != '\r') text += '\r';
            text += '\n';
        } else if (c == '\r' || c == '\t' || c >= 0x20) {
            if (c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0xfffd)
                text += rt::Printable(bytes.substr(start, at - start));
            else
                text.append(bytes, start, at - start);
        } else {
            text += rt::Printable(bytes.substr(start, at - start));
        }
    }
    return true;
}
