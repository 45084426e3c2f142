// The console's pictures by meaning. A picture of the forms model is a source
// (an image list's set, a named picture) and an index; the table in
// IconTable.cpp gives each a meaning, and a meaning is an icon of the
// installed freedesktop theme (Breeze, else Adwaita) with a small state
// overlay of our own where it is a state of another meaning. An index without
// a meaning, and every meaning while no theme can be read, shows the plain
// neutral picture.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace qtview::icons {

// What is drawn over (or, for the check states, instead of) the theme icon.
enum class Overlay {
    None,
    Running,    // green disc, play triangle
    Stopped,    // red disc, square
    NoAgent,    // grey disc, bar
    Remote,     // blue disc, arrow out
    Loaded,     // green disc, check mark
    Error,      // red disc, cross
    Inactive,   // grey disc, pause bars
    Add,        // green disc, plus
    Remove,     // red disc, minus
    Realtime,   // amber disc, lightning
    Progress1,  // blue pie, one fifth full ... five fifths: the blink frames
    Progress2,
    Progress3,
    Progress4,
    Progress5,
    CheckOff,  // the style's check box: not ticked, ticked, partly ticked
    CheckOn,
    CheckPartial,
};

struct Meaning {
    std::string_view id;                    // unique key, "machine.running"
    std::string_view text;                  // what the picture means to the person reading it
    std::array<std::string_view, 2> names;  // theme icon names, the first found wins; none: no base icon
    Overlay overlay = Overlay::None;
    bool dimmed = false;   // the theme's disabled look (a switched-off node)
    bool program = false;  // our own program icon, not the theme's
};

// A picture of one image set: index (1-based) and the id of its meaning.
struct Entry {
    int32_t index;
    std::string_view meaning;
};

// The table: every meaning; the sets of the shared image lists; the tools by ID.
std::span<const Meaning> Meanings();
const Meaning* FindMeaning(std::string_view id);
// The set a picture source belongs to ("shared", "toolbar", "menus", "error",
// "named") and its entries; an unknown source has no set.
std::span<const Entry> SetEntries(std::string_view set);
std::string_view SetOfSource(std::string_view source);
// The meaning of a picture, nullptr for the neutral picture.
const Meaning* MeaningOf(std::string_view source, int32_t index);
// The meaning of a toolbar-control tool by its tool ID, nullptr when it has none.
const Meaning* ToolMeaning(std::string_view toolId);

// Reads the theme (once; the program's own search path: its prefix's
// share/icons, then the XDG data folders) and says on standard error, in one
// line, when pictures stay neutral because no theme or no SVG plugin is there.
// The theme: the platform's icon theme where it is a Breeze or Adwaita
// variant that suits the palette; else Breeze, breeze-dark on a dark palette
// (its pictures are light); else Adwaita.
void SetUp();
QStringList DefaultSearchPaths();
// Tests: the same from other folders (an empty list: no theme at all), with
// the application's palette as it is now, and the platform's theme or the one
// given; the cached pictures go.
void SetUpFrom(const QStringList& searchPaths);
void SetUpFrom(const QStringList& searchPaths, const QString& platformTheme);
// Whether theme icons are drawn (a theme found and its format readable).
bool ThemeReadable();
QString ThemeName();

// The picture of a meaning (nullptr: the neutral one), sizePx logical pixels
// square at the display's scale; cached.
QPixmap Render(const Meaning* meaning, int sizePx);
// The same at a given display scale (device pixels per logical pixel).
QPixmap Render(const Meaning* meaning, int sizePx, qreal scale);
QPixmap Neutral(int sizePx);
// The picture of a source and index, as the view shows it.
QPixmap Pixmap(std::string_view source, int32_t index, int sizePx);
// The same as an icon with the sizes menus and toolbars draw (16, 22, 32 and sizePx).
QIcon Icon(const Meaning* meaning, int sizePx = 16);
// A tool's icon: its picture index when set, else its meaning by tool ID; null when none.
QIcon ToolIcon(std::string_view toolId, int32_t pictureIndex);
// The program's own icon (the SVG installed beside the desktop entry).
QIcon ProgramIcon();

}  // namespace qtview::icons
