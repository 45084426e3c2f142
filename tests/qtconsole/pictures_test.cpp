// The console's pictures as a person sees them: every index of every shared
// image list shows its meaning's theme icon (or the one neutral picture), no
// two meanings look alike, the frame's toolbars and menus carry pictures by
// command, the main window carries the program's icon; without a theme the
// console still draws, plainly, and says so once.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <map>
#include <set>

#include "ConsoleSession.h"
#include "frame/ToolTableLayout.h"
#include "frame/frmResources.h"
#include "qt/Common.h"
#include "qt/Icons.h"

namespace qtconsole {
namespace {

namespace icons = qtview::icons;

QImage ImageOf(const QPixmap& pm) {
    return pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool SamePicture(const QPixmap& a, const QPixmap& b) { return ImageOf(a) == ImageOf(b); }

// Every image list of frmResources, by name.
std::vector<std::pair<std::string, ui::ImageList*>> SharedLists() {
    frmResources& r = frmResources::instance();
    std::vector<std::pair<std::string, ui::ImageList*>> lists;
    for (int i = 0; i < 4; ++i) lists.emplace_back("ImageLists(" + std::to_string(i) + ")", &r.ImageLists[i]);
    lists.emplace_back("ImageList16", &r.ImageList16.get());
    lists.emplace_back("ImageListError", &r.ImageListError.get());
    lists.emplace_back("ImageListMenus", &r.ImageListMenus.get());
    lists.emplace_back("ImageListToolbar", &r.ImageListToolbar.get());
    return lists;
}

class Pictures : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!icons::ThemeReadable())
            GTEST_SKIP() << "no readable icon theme here (scripts/deps.sh installs one)";
    }
    void TearDown() override { ui::ResetAll(); }
};

TEST_F(Pictures, EveryIndexOfEverySharedListShowsItsMeaningOrTheNeutralPicture) {
    for (const auto& [name, list] : SharedLists()) {
        SCOPED_TRACE(name);
        const int px = list->ImageWidth();
        const QPixmap neutral = icons::Neutral(px);
        ASSERT_GT(list->ListImages.Count(), 0);
        for (int32_t i = 1; i <= list->ListImages.Count(); ++i) {
            SCOPED_TRACE(i);
            const ui::Picture pic = list->ListImages(i).Picture();
            ASSERT_FALSE(icons::SetOfSource(pic.source).empty())
                << "a source the table does not know: " << pic.source;
            const icons::Meaning* m = icons::MeaningOf(pic.source, pic.index);
            // What the view draws for the list image.
            const QPixmap shown = qtview::detail::IconPixmap(pic.source, pic.index, px);
            EXPECT_EQ(shown.deviceIndependentSize().toSize(), QSize(px, px));
            if (m) {
                EXPECT_TRUE(SamePicture(shown, icons::Render(m, px))) << m->id;
                EXPECT_FALSE(SamePicture(shown, neutral)) << m->id << " has no picture of its own";
            } else {
                // One neutral picture for every index without a meaning: nothing of the index is drawn.
                EXPECT_TRUE(SamePicture(shown, neutral));
            }
        }
    }
    // The lists one accessor may answer hold the same meaning at each index.
    frmResources& r = frmResources::instance();
    for (int32_t i = 1; i <= r.ImageList16->ListImages.Count(); ++i) {
        const icons::Meaning* m = icons::MeaningOf(r.ImageList16->ListImages(i).Picture().source, i);
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ(icons::MeaningOf(r.ImageLists[l].ListImages(i).Picture().source, i), m)
                << l << " " << i;
    }
}

// What the windows choose by index, as the image-index procedures and the
// windows name it, in the table.
TEST_F(Pictures, TheIndexesTheWindowsChooseHaveTheirMeanings) {
    struct Case {
        const char* source;
        int32_t index;
        const char* meaning;
    };
    const Case cases[] = {
        {"small", 22, "machine.running"},
        {"small", 52, "machine.stopped"},
        {"small", 42, "machine.noagent"},
        {"small", 34, "machine.server"},
        {"small", 60, "machine.remote"},
        {"small", 61, "machinegroup"},
        {"small", 23, "gemdb.loaded"},
        {"small", 27, "gemdb.notloaded"},
        {"small", 35, "gemdb.error"},
        {"small", 28, "gemdb.frame1"},
        {"small", 30, "gemdb.frame3"},
        {"small", 32, "gemdb.frame5"},
        {"small", 38, "rtdb"},
        {"small", 44, "source.active"},
        {"small", 45, "source.inactive"},
        {"small", 48, "uis.active"},
        {"small", 49, "uis.inactive"},
        {"small", 12, "folder.closed"},
        {"small", 13, "folder.open"},
        {"small", 6, "section.closed"},
        {"small", 7, "section.open"},
        {"large", 22, "machine.running"},
        {"toolbar", 1, "cmd.cut"},
        {"toolbar", 6, "cmd.refresh"},
        {"toolbar", 7, "cmd.properties"},
        {"menus", 1, "cmd.delete"},
        {"menus", 9, "cmd.refresh"},
        {"error", 1, "dialog.warning"},
        {"error", 2, "dialog.error"},
        {"vrdgui50", 0, "program"},
    };
    for (const Case& c : cases) {
        const icons::Meaning* m = icons::MeaningOf(c.source, c.index);
        ASSERT_NE(m, nullptr) << c.source << " " << c.index;
        EXPECT_EQ(m->id, c.meaning) << c.source << " " << c.index;
    }
    EXPECT_EQ(icons::MeaningOf("small", 10), nullptr);
    EXPECT_EQ(icons::MeaningOf("small", 0), nullptr);
    EXPECT_EQ(icons::MeaningOf("no such set", 1), nullptr);
}

TEST_F(Pictures, MeaningsTheTableTellsApartLookApartAtBothListSizes) {
    const auto meanings = icons::Meanings();
    std::set<std::string_view> ids;
    for (const icons::Meaning& m : meanings) EXPECT_TRUE(ids.insert(m.id).second) << "twice: " << m.id;
    for (int px : {16, 32}) {
        SCOPED_TRACE(px);
        std::map<std::string, std::string_view> seen;
        const QImage neutral = ImageOf(icons::Neutral(px));
        for (const icons::Meaning& m : meanings) {
            const QImage img = ImageOf(icons::Render(&m, px));
            EXPECT_NE(img, neutral) << m.id << " draws no picture of its own";
            const std::string bytes(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes());
            auto [it, fresh] = seen.emplace(bytes, m.id);
            EXPECT_TRUE(fresh) << m.id << " looks like " << it->second;
        }
    }
    // The whole table on one sheet, to look at: each meaning at 16 pixels (also
    // magnified three times) and at 32.
    const int columns = 3, rowHeight = 52, columnWidth = 330;
    const int rows = static_cast<int>((meanings.size() + columns) / columns);
    QImage sheet(columns * columnWidth, rows * rowHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    auto cell = [&](int n, const icons::Meaning* m, const QString& label) {
        const int x = (n % columns) * columnWidth, y = (n / columns) * rowHeight;
        const QPixmap small = icons::Render(m, 16);
        p.drawPixmap(x + 4, y + 18, small);
        p.drawPixmap(QRect(x + 24, y + 2, 48, 48), small);
        p.drawPixmap(x + 78, y + 10, icons::Render(m, 32));
        p.drawText(QRect(x + 114, y, columnWidth - 116, rowHeight), Qt::AlignVCenter, label);
    };
    int n = 0;
    for (const icons::Meaning& m : meanings) cell(n++, &m, QString::fromUtf8(m.id.data(), m.id.size()));
    cell(n, nullptr, "(neutral)");
    p.end();
    EXPECT_TRUE(sheet.save(QString::fromStdString(qttest::ScreenshotPath("pictures_table")), "PNG"));
}

// Every theme icon the table names is in the theme the program reads (a
// misspelt name would show the neutral picture under an overlay).
TEST_F(Pictures, EveryIconTheTableNamesIsInTheTheme) {
    if (icons::ThemeName() != "breeze") GTEST_SKIP() << "the names are checked against Breeze";
    for (const icons::Meaning& m : icons::Meanings()) {
        if (m.names[0].empty()) continue;
        EXPECT_TRUE(QIcon::hasThemeIcon(QString::fromUtf8(m.names[0].data(), m.names[0].size()))) << m.id;
    }
}

// The sets the table fills match the lists frmResources holds, and each table
// entry is a picture of its list.
TEST_F(Pictures, EverySetEntryIsAnImageOfItsList) {
    frmResources& r = frmResources::instance();
    const std::pair<const char*, ui::ImageList*> sets[] = {{"shared", &r.ImageLists[1]},
                                                           {"toolbar", &r.ImageListToolbar.get()},
                                                           {"menus", &r.ImageListMenus.get()},
                                                           {"error", &r.ImageListError.get()}};
    for (const auto& [set, list] : sets) {
        SCOPED_TRACE(set);
        EXPECT_FALSE(icons::SetEntries(set).empty());
        for (const icons::Entry& e : icons::SetEntries(set)) {
            EXPECT_GE(e.index, 1);
            EXPECT_LE(e.index, list->ListImages.Count());
            EXPECT_NE(icons::FindMeaning(e.meaning), nullptr) << e.meaning;
        }
    }
}

// The tools the table gives pictures are tools of the frame's design, and
// every tool on the frame's toolbars has one.
TEST_F(Pictures, ToolsGetTheirPicturesByCommand) {
    for (const frame::DesignTool& t : frame::DesignTools()) {
        const icons::Meaning* m = icons::ToolMeaning(t.Id);
        if (m) {
            EXPECT_FALSE(icons::ToolIcon(t.Id, 0).isNull()) << t.Id;
        }
    }
    for (const frame::DesignBar& bar : frame::DesignToolbars()) {
        if (bar.Name == "Menu Bar") continue;
        for (std::string_view id : bar.Tools) {
            if (id == frame::kSeparator) continue;
            EXPECT_NE(icons::ToolMeaning(id), nullptr) << bar.Name << ": " << id;
        }
    }
    const std::pair<const char*, const char*> commands[] = {
        {"ID_POLICY_OPEN", "cmd.open"},      {"ID_EDIT_CUT", "cmd.cut"},
        {"ID_EDIT_COPY", "cmd.copy"},        {"ID_EDIT_PASTE", "cmd.paste"},
        {"ID_EDIT_DELETE", "cmd.delete"},    {"ID_SYSTEM_PROPERTIES", "cmd.properties"},
        {"ID_VIEW_REFRESH", "cmd.refresh"},  {"ID_EDIT_FIND", "cmd.find"},
        {"ID_EDIT_UNDO", "cmd.undo"},        {"ID_EDIT_REDO", "cmd.redo"},
        {"ID_MAINSYSTEM", "machines"},       {"ID_MAINGEMDBS", "gemdb.notloaded"},
        {"ID_VIEW_MACHINEVIEW", "machines"}, {"ID_WINDOW_DATABASES", "gemdb.notloaded"},
    };
    for (const auto& [tool, meaning] : commands) {
        const icons::Meaning* m = icons::ToolMeaning(tool);
        ASSERT_NE(m, nullptr) << tool;
        EXPECT_EQ(m->id, meaning);
        ASSERT_NE(frame::FindDesignTool(tool), nullptr) << tool;
    }
    // A tool's own picture index wins over its ID; one the table does not know is neutral.
    EXPECT_TRUE(SamePicture(icons::ToolIcon("ID_EDIT_CUT", 3).pixmap(16), icons::Neutral(16)));
    EXPECT_TRUE(icons::ToolIcon("ID_NO_SUCH_TOOL", 0).isNull());
}

TEST_F(Pictures, TheDisplayScaleGivesSharperPicturesOfTheSameSize) {
    const icons::Meaning* m = icons::FindMeaning("gemdb.frame2");
    ASSERT_NE(m, nullptr);
    const qreal display = qobject_cast<QGuiApplication*>(QCoreApplication::instance())->devicePixelRatio();
    EXPECT_EQ(icons::Render(m, 16).devicePixelRatio(), std::max<qreal>(1.0, display));
    for (int px : {16, 32}) {
        SCOPED_TRACE(px);
        const QPixmap plain = icons::Render(m, px, 1.0);
        const QPixmap doubled = icons::Render(m, px, 2.0);
        EXPECT_EQ(plain.size(), QSize(px, px));
        EXPECT_EQ(doubled.deviceIndependentSize().toSize(), QSize(px, px));
        EXPECT_EQ(doubled.size(), QSize(2 * px, 2 * px));
        EXPECT_EQ(doubled.devicePixelRatio(), 2.0);
        // Drawn at the finer size, not the plain picture blown up.
        EXPECT_NE(ImageOf(doubled), ImageOf(plain).scaled(2 * px, 2 * px));
    }
}

// ---- without a theme ---------------------------------------------------------------

TEST(PicturesWithoutTheme, NeutralPicturesAndOneLineOnStandardError) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    testing::internal::CaptureStderr();
    icons::SetUpFrom({empty.path()});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(icons::ThemeReadable());
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("breeze-icon-theme"), std::string::npos) << said;
    // The pictures are neutral; a state still shows in its overlay, the program icon is ours.
    const QPixmap neutral = icons::Neutral(16);
    EXPECT_TRUE(SamePicture(icons::Pixmap("small", 12, 16), neutral));
    EXPECT_TRUE(SamePicture(icons::Pixmap("toolbar", 1, 16), neutral));
    EXPECT_FALSE(SamePicture(icons::Pixmap("small", 22, 16), icons::Pixmap("small", 52, 16)));
    EXPECT_FALSE(SamePicture(icons::Pixmap("vrdgui50", 0, 32), icons::Neutral(32)));
    // Back on the program's own search path.
    testing::internal::CaptureStderr();
    icons::SetUpFrom(icons::DefaultSearchPaths());
    const std::string again = testing::internal::GetCapturedStderr();
    if (icons::ThemeReadable()) {
        EXPECT_EQ(again, "");
    }
}

// Where Breeze is missing, Adwaita serves: the names it has show, the rest
// keep the neutral picture under their overlays.
TEST(PicturesWithoutTheme, AdwaitaServesWhereBreezeIsMissing) {
    if (!QFileInfo::exists("/usr/share/icons/Adwaita/index.theme")) GTEST_SKIP() << "no Adwaita here";
    QTemporaryDir only;
    ASSERT_TRUE(only.isValid());
    ASSERT_TRUE(QFile::link("/usr/share/icons/Adwaita", only.path() + "/Adwaita"));
    testing::internal::CaptureStderr();
    icons::SetUpFrom({only.path()});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(icons::ThemeName(), "Adwaita");
    if (icons::ThemeReadable()) {
        EXPECT_EQ(said, "");
        EXPECT_FALSE(SamePicture(icons::Pixmap("toolbar", 1, 16), icons::Neutral(16)));
        EXPECT_FALSE(SamePicture(icons::Pixmap("error", 2, 32), icons::Neutral(32)));
    }
    icons::SetUpFrom(icons::DefaultSearchPaths());
}

// ---- on a dark palette ------------------------------------------------------------

// The mean lightness (0 black to 255 white) of a picture's visible pixels.
int Lightness(const QPixmap& pm) {
    const QImage image = ImageOf(pm);
    int64_t sum = 0, weight = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            sum += static_cast<int64_t>(c.lightness()) * c.alpha();
            weight += c.alpha();
        }
    return weight ? static_cast<int>(sum / weight) : 0;
}

// The theme suits the palette: Breeze's line pictures are dark, its dark
// variant's light, so on a dark window the tools stay visible.
TEST(PicturesOnADarkPalette, TheThemeFollowsThePalette) {
    for (const char* theme : {"breeze", "breeze-dark", "Adwaita"})
        if (!QFileInfo::exists(QString("/usr/share/icons/%1/index.theme").arg(theme)))
            GTEST_SKIP() << "no " << theme << " here";
    const QPalette before = QApplication::palette();
    const QPalette dark(QColor(49, 54, 59)), light(QColor(239, 240, 241));
    const struct {
        const QPalette* palette;
        const char* platformTheme;  // what the desktop chose
        const char* theme;
        bool lightPictures;
    } cases[] = {
        {&light, "", "breeze", false},          {&dark, "", "breeze-dark", true},
        {&dark, "breeze", "breeze-dark", true}, {&dark, "breeze-dark", "breeze-dark", true},
        {&light, "Adwaita", "Adwaita", false},  {&dark, "hicolor", "breeze-dark", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.platformTheme) + (c.palette == &dark ? " on dark" : " on light"));
        QApplication::setPalette(*c.palette);
        icons::SetUpFrom(icons::DefaultSearchPaths(), c.platformTheme);
        EXPECT_EQ(icons::ThemeName(), c.theme);
        if (std::string_view(c.theme).starts_with("breeze")) {
            const int lightness = Lightness(icons::Render(icons::FindMeaning("cmd.refresh"), 22, 1.0));
            EXPECT_EQ(lightness > 128, c.lightPictures) << lightness;
        }
    }
    QApplication::setPalette(before);
    icons::SetUpFrom(icons::DefaultSearchPaths());
}

// ---- the frame ---------------------------------------------------------------------

QImage IconImage(const QIcon& icon, int px) { return ImageOf(icon.pixmap(QSize(px, px))); }

class FramePictures : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!icons::ThemeReadable()) GTEST_SKIP() << "no readable icon theme here";
    }
    Console console_;
};

TEST_F(FramePictures, TheToolIdLayoutShowsPicturesByCommand) {
    frmMain& frame = console_.StartAndLogOn();
    auto* main = qobject_cast<QMainWindow*>(qtview::WindowOf(frame));
    ASSERT_NE(main, nullptr);
    // The main window carries the program's icon.
    EXPECT_EQ(IconImage(main->windowIcon(), 32), IconImage(icons::ProgramIcon(), 32));
    // Every button of the command bars shows its command's picture.
    for (const char* barName : {"Main", "EditSimple", "EditExtensions"}) {
        auto* bar = main->findChild<QToolBar*>(barName);
        ASSERT_NE(bar, nullptr) << barName;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator()) continue;
            const icons::Meaning* m = icons::ToolMeaning(a->objectName().toStdString());
            ASSERT_NE(m, nullptr) << a->objectName().toStdString();
            EXPECT_EQ(IconImage(a->icon(), 16), ImageOf(icons::Render(m, 16))) << m->id;
        }
    }
    // The navigation pane's nodes by their meanings (folders, machines, databases...).
    auto* pane = qobject_cast<QTreeWidget*>(qtview::WidgetOf(frame.TreeViews[0]));
    ASSERT_NE(pane, nullptr);
    ASSERT_GT(pane->topLevelItemCount(), 0);
    int withPicture = 0;
    for (QTreeWidgetItemIterator it(pane); *it; ++it)
        if (!(*it)->icon(0).isNull()) {
            ++withPicture;
            EXPECT_NE(IconImage((*it)->icon(0), 16), ImageOf(icons::Neutral(16)))
                << (*it)->text(0).toStdString();
        }
    EXPECT_GT(withPicture, 0);
    EXPECT_TRUE(SaveScreenshot(frame, "pictures_frame"));
    for (const char* menu : {"ID_mnuFILE", "ID_mnuVIEW", "ID_mnuSYSTEM", "ID_mnuWINDOW", "ID_mnuHELP"}) {
        EXPECT_TRUE(WithMenuOpen(frame, menu, [&](QMenu& m) {
            EXPECT_TRUE(SaveScreenshot(&m, std::string("pictures_menu_") + menu));
        })) << menu;
    }
    // The Edit menu's entries carry their commands' pictures.
    QAction* cut = MenuEntry(frame, "ID_mnuEDIT", "ID_EDIT_CUT");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(IconImage(cut->icon(), 16), ImageOf(icons::Render(icons::FindMeaning("cmd.cut"), 16)));
}

TEST_F(FramePictures, TheClassicLayoutShowsItsToolbarImagesAndMenuBitmaps) {
    console_.UseClassicLayout();
    frmMain& frame = console_.StartAndLogOn();
    auto* main = qobject_cast<QMainWindow*>(qtview::WindowOf(frame));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(IconImage(main->windowIcon(), 32), IconImage(icons::ProgramIcon(), 32));
    auto* toolbar = qobject_cast<QToolBar*>(qtview::WidgetOf(*frame.Toolbar));
    ASSERT_NE(toolbar, nullptr);
    int buttons = 0;
    const QImage neutral = ImageOf(icons::Neutral(16));
    for (QAction* a : toolbar->actions()) {
        if (a->isSeparator()) continue;
        ++buttons;
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
        EXPECT_NE(IconImage(a->icon(), 16), neutral) << a->text().toStdString();
    }
    EXPECT_EQ(buttons, 24);
    // The ten menu bitmaps, each its command's picture.
    for (const frame::MenuIcon& icon : frame::kMenuIcons) {
        QAction* a = qtview::ActionOf(frame.Menu(std::string(icon.Item)));
        ASSERT_NE(a, nullptr) << icon.Item;
        const icons::Meaning* m = icons::MeaningOf("menus", icon.Image);
        ASSERT_NE(m, nullptr) << icon.Item;
        EXPECT_EQ(IconImage(a->icon(), 16), ImageOf(icons::Render(m, 16))) << icon.Item;
    }
    // The navigation pane: the person opens the policies folder, which shows open.
    auto* pane = qobject_cast<QTreeWidget*>(qtview::WidgetOf(frame.TreeViews[0]));
    ASSERT_NE(pane, nullptr);
    const auto found = pane->findItems("Policies", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    found[0]->setExpanded(true);
    Pump();
    EXPECT_EQ(IconImage(found[0]->icon(0), 16),
              ImageOf(icons::Render(icons::FindMeaning("folder.open"), 16)));
    EXPECT_TRUE(SaveScreenshot(frame, "pictures_frame_classic"));
    for (const char* menu : {"mnuEdit", "mnuView", "mnuHelp"}) {
        QAction* title = qtview::ActionOf(frame.Menu(menu));
        ASSERT_TRUE(title && title->menu()) << menu;
        QMenu* m = title->menu();
        m->popup(main->mapToGlobal(QPoint(20, 40)));
        ASSERT_TRUE(PumpUntil([m] { return m->isVisible(); })) << menu;
        EXPECT_TRUE(SaveScreenshot(m, std::string("pictures_classic_menu_") + menu));
        m->close();
        Pump();
    }
}

}  // namespace
}  // namespace qtconsole
