// Drawing the table's meanings: the theme read from the program's own search
// path, the state overlays, the neutral picture, the program's own icon.
#include "qt/Icons.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "qt/ProgramIcon.h"
#include "rt/Printable.h"

namespace qtview::icons {
namespace {

// Filled by Choose and read by the other functions here. setUp means that a choice was made, even
// a failed one; readable is true only when a theme was found and Qt can read SVG. name can
// therefore be set while readable is false.
struct ThemeState {
    bool setUp = false;
    bool readable = false;
    QString name;
};

ThemeState& Theme() {
    static ThemeState state;
    return state;
}

// The keys hold meaning, size and scale but no theme, so Choose must empty the cache or pictures
// of the previous theme would still be served.
QHash<QString, QPixmap>& Cache() {
    static QHash<QString, QPixmap> cache;
    return cache;
}

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

QStringList DefaultSearchPaths() {
    QStringList paths;
    // The program's own prefix first (bin/../share/icons), then the XDG data folders.
    if (QCoreApplication::instance())
        paths << QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/icons");
    const QString home = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + "/.local/share");
    paths << home + "/icons";
    // The isEmpty test covers both an unset variable and one set to nothing.
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty()) dirs = "/usr/local/share:/usr/share";
    for (const QString& d : dirs.split(':', Qt::SkipEmptyParts)) paths << QDir::cleanPath(d + "/icons");
    // The first occurrence stays, so the order of preference holds. A program in /usr/bin yields
    // /usr/share/icons at the front, and the same folder from the default XDG list is dropped;
    // cleanPath makes the two strings equal.
    paths.removeDuplicates();
    return paths;
}

namespace {

// A theme counts only where its index.theme exists. An empty path list gives false, which is how a
// caller can ask for no theme at all.
bool ThemeIn(const QStringList& paths, const QString& theme) {
    return std::any_of(paths.begin(), paths.end(),
                       [&](const QString& p) { return QFileInfo::exists(p + '/' + theme + "/index.theme"); });
}

// The icon theme the platform chose (a desktop's own, or qt6ct's), before ours replaces it.
const QString& PlatformTheme() {
    // Saved on the first call, because after Choose has run QIcon::themeName() reports the theme
    // set there and not the platform's.
    static const QString name = QIcon::themeName();
    return name;
}

// Qt 6.4 gives no colour-scheme hint: a dark window colour is a dark scheme.
bool DarkPalette() { return QGuiApplication::palette().color(QPalette::Window).lightness() < 128; }

// The themes to try, best first: the platform's own where it is a Breeze or
// Adwaita variant that suits the palette, then Breeze in the palette's
// variant, then Adwaita (whose pictures are in colour).
QStringList Candidates(const QString& platform) {
    const bool dark = DarkPalette();
    QStringList themes;
    const bool variant = platform.startsWith(QLatin1String("breeze"), Qt::CaseInsensitive) ||
                         platform.startsWith(QLatin1String("adwaita"), Qt::CaseInsensitive);
    if (variant && (!dark || platform.contains(QLatin1String("dark"), Qt::CaseInsensitive)))
        themes << platform;
    themes << (dark ? QStringLiteral("breeze-dark") : QStringLiteral("breeze")) << QStringLiteral("Adwaita");
    if (dark) themes << QStringLiteral("breeze");
    // With the platform on breeze-dark and a dark palette the list is breeze-dark, breeze-dark,
    // Adwaita, breeze, which shrinks to breeze-dark, Adwaita, breeze. Plain breeze stays last, a
    // fallback for when neither of the others is installed.
    themes.removeDuplicates();
    return themes;
}

// The state is reset before any search, so both early returns leave readable false and ThemeIcon
// gives null icons. setUp becomes true even on failure, which keeps EnsureSetUp from searching
// again and repeating the message at every picture.
void Choose(const QStringList& paths, const QString& platform) {
    ThemeState& t = Theme();
    t.setUp = true;
    t.readable = false;
    t.name.clear();
    Cache().clear();
    // Qt gets the same folders that ThemeIn checks, so a theme found below is one that QIcon can
    // load.
    QIcon::setThemeSearchPaths(paths);
    const QStringList themes = Candidates(platform);
    QStringList found;
    for (const QString& name : themes)
        if (ThemeIn(paths, name)) found << name;
    if (found.isEmpty()) {
        QIcon::setThemeName("hicolor");
        std::cerr << "vrdgui50: no Breeze or Adwaita icon theme in "
                  << rt::Printable(paths.join(':').toStdString())
                  << ": the console shows plain pictures (install breeze-icon-theme)." << std::endl;
        return;
    }
    // Set before the SVG check, so ThemeName() still reports the theme found when the plugin is
    // missing and ThemeReadable() is false.
    t.name = found.front();
    QIcon::setThemeName(t.name);
    // The second theme found supplies icon names that the first lacks.
    QIcon::setFallbackThemeName(found.size() > 1 ? found[1] : QStringLiteral("hicolor"));
    if (!QImageReader::supportedImageFormats().contains("svg")) {
        std::cerr << "vrdgui50: Qt's SVG image plugin is missing: the console shows plain pictures "
                     "(install libqt6svg6)."
                  << std::endl;
        return;
    }
    t.readable = true;
}

// Runs the default choice only if none was made yet; an earlier SetUpFrom therefore stays in
// force.
void EnsureSetUp() {
    if (!Theme().setUp) Choose(DefaultSearchPaths(), PlatformTheme());
}

// Without a GUI application the cast gives null and the scale is 1.
qreal Scale() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app ? std::max<qreal>(1.0, app->devicePixelRatio()) : 1.0;
}

// Returns a null icon when no theme is readable or no name is found, and Render then draws the
// neutral tile. Empty names are skipped because the array has two slots even for a meaning with
// fewer names.
QIcon ThemeIcon(const Meaning& m) {
    if (!Theme().readable) return {};
    for (std::string_view name : m.names) {
        if (!name.empty() && QIcon::hasThemeIcon(Q(name))) return QIcon::fromTheme(Q(name));
    }
    return {};
}

// The picture where no meaning (or no theme) gives one: a plain pale tile.
void DrawNeutral(QPainter& p, qreal s) {
    // At s = 16 the margin is 2, which leaves a 12 by 12 tile with a pen of width 1.
    const qreal m = s / 8.0;
    const QRectF r(m, m, s - 2 * m, s - 2 * m);
    p.setPen(QPen(QColor(150, 156, 163), std::max(1.0, s / 16.0)));
    p.setBrush(QColor(226, 229, 233));
    p.drawRoundedRect(r, s / 6.0, s / 6.0);
}

void DrawProgramIcon(QPainter& p, int s) {
    QByteArray svg(kProgramIconSvg);
    QBuffer buffer(&svg);
    QImageReader reader(&buffer, "svg");
    // Must be set before read(), so that the vector picture is drawn at the target size and not
    // resized as a bitmap afterwards.
    reader.setScaledSize(QSize(s, s));
    const QImage image = reader.read();
    if (image.isNull()) {
        DrawNeutral(p, s);
        return;
    }
    p.drawImage(QRect(0, 0, s, s), image);
}

void DrawCheck(QPainter& p, Overlay o, int s) {
    QStyleOptionButton opt;
    // At s = 16 the box is 13 pixels, placed at offset 1. The minimum of 8 cannot exceed the
    // picture, since Render never passes an s below 8.
    const int box = std::max(8, s * 13 / 16);
    opt.rect = QRect((s - box) / 2, (s - box) / 2, box, box);
    opt.state = QStyle::State_Enabled | (o == Overlay::CheckOn        ? QStyle::State_On
                                         : o == Overlay::CheckPartial ? QStyle::State_NoChange
                                                                      : QStyle::State_Off);
    // The check box comes from the widget style, so it needs a QApplication; without one nothing
    // is drawn and the picture stays transparent.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p);
}

// The state badge, in the lower right corner over the theme icon.
void DrawOverlay(QPainter& p, Overlay o, qreal s) {
    if (o == Overlay::None) return;
    // At s = 16 this rounds 8.96 to 9, so the disc covers 7 to 16 in both directions. Whole pixels
    // keep its edges on the grid.
    const qreal d = std::round(s * 0.56);
    const QRectF disc(s - d, s - d, d, d);
    const QPointF c = disc.center();
    const qreal r = d / 2.0;
    const qreal w = std::max(1.2, d / 7.0);
    QColor fill;
    switch (o) {
        case Overlay::Running:
        case Overlay::Loaded:
        case Overlay::Add:
            fill = QColor(39, 174, 96);
            break;
        case Overlay::Stopped:
        case Overlay::Error:
        case Overlay::Remove:
            fill = QColor(218, 68, 83);
            break;
        case Overlay::NoAgent:
        case Overlay::Inactive:
            fill = QColor(112, 125, 133);
            break;
        case Overlay::Realtime:
            fill = QColor(230, 126, 34);
            break;
        // Remote and the progress steps get blue. The check states do not arrive here, as Render
        // sends them to DrawCheck.
        default:
            fill = QColor(41, 128, 185);
            break;
    }
    p.setPen(QPen(Qt::white, std::max(1.0, s / 24.0)));
    // Progress steps take a white disc, because their pie is drawn in the fill colour and would
    // vanish on it. The range test relies on Progress1 to Progress5 standing together in the enum.
    p.setBrush(o >= Overlay::Progress1 && o <= Overlay::Progress5 ? QColor(Qt::white) : fill);
    p.drawEllipse(disc);
    const QPen glyph(Qt::white, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(glyph);
    p.setBrush(Qt::NoBrush);
    // Glyph points in halves of the disc's radius from its centre.
    const qreal g = r * 0.5;
    // At s = 16 the centre is 11.5 and g is 2.25, so at(1, 0) is the point (13.75, 11.5).
    auto at = [&](qreal x, qreal y) { return QPointF(c.x() + g * x, c.y() + g * y); };
    auto line = [&](qreal x1, qreal y1, qreal x2, qreal y2) { p.drawLine(at(x1, y1), at(x2, y2)); };
    // Replaces the glyph pen with none, so a line() after it in the same case would draw nothing.
    auto solid = [&](std::initializer_list<QPointF> points) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF(QList<QPointF>(points)));
    };
    switch (o) {
        case Overlay::Running:
            solid({at(-0.7, -1), at(1, 0), at(-0.7, 1)});
            break;
        case Overlay::Stopped:
            solid({at(-0.8, -0.8), at(0.8, -0.8), at(0.8, 0.8), at(-0.8, 0.8)});
            break;
        case Overlay::NoAgent:
        case Overlay::Remove:
            line(-1, 0, 1, 0);
            break;
        case Overlay::Add:
            line(-1, 0, 1, 0);
            line(0, -1, 0, 1);
            break;
        case Overlay::Remote:
            line(-0.8, 0.8, 0.8, -0.8);
            line(-0.1, -0.8, 0.8, -0.8);
            line(0.8, -0.8, 0.8, 0.1);
            break;
        case Overlay::Loaded:
            p.drawPolyline(QPolygonF(QList<QPointF>{at(-1, 0), at(-0.25, 0.75), at(1, -0.7)}));
            break;
        case Overlay::Error:
            line(-0.8, -0.8, 0.8, 0.8);
            line(-0.8, 0.8, 0.8, -0.8);
            break;
        case Overlay::Realtime:
            solid({at(0.25, -1.05), at(-0.6, 0.15), at(0.05, 0.15), at(-0.25, 1.05), at(0.6, -0.15),
                   at(-0.05, -0.15)});
            break;
        case Overlay::Inactive:
            line(-0.45, -0.8, -0.45, 0.8);
            line(0.45, -0.8, 0.45, 0.8);
            break;
        default: {
            // A pie that fills by fifths from twelve o'clock, clockwise.
            const int fifths = static_cast<int>(o) - static_cast<int>(Overlay::Progress1) + 1;
            // The step number comes from the distance to Progress1, so the five values must stay
            // in order. The inset leaves a white rim around the pie.
            const QRectF pie = disc.adjusted(d * 0.14, d * 0.14, -d * 0.14, -d * 0.14);
            // The outline shows the whole circle, so the part not yet filled can be seen.
            p.setPen(QPen(fill, std::max(1.0, d / 10.0)));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(pie);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            // drawPie counts in sixteenths of a degree, anticlockwise from three o'clock: 90 * 16
            // is twelve o'clock and a negative span runs clockwise. Progress2 spans -2 * 72 * 16 =
            // -2304, or 144 degrees.
            if (fifths >= 5)
                p.drawEllipse(pie);
            else
                p.drawPie(pie, 90 * 16, -fifths * 72 * 16);
            break;
        }
    }
}

}  // namespace

void SetUp() { EnsureSetUp(); }

// Chooses again on each call, unlike SetUp, which does nothing once a choice was made.
void SetUpFrom(const QStringList& searchPaths) { Choose(searchPaths, PlatformTheme()); }

void SetUpFrom(const QStringList& searchPaths, const QString& platformTheme) {
    Choose(searchPaths, platformTheme);
}

bool ThemeReadable() {
    EnsureSetUp();
    return Theme().readable;
}

QString ThemeName() {
    EnsureSetUp();
    return Theme().name;
}

QPixmap Render(const Meaning* m, int sizePx) { return Render(m, sizePx, Scale()); }

// The other picture functions end up here. Set-up comes before the cache lookup because Choose
// clears the cache.
QPixmap Render(const Meaning* m, int sizePx, qreal scale) {
    EnsureSetUp();
    // Clamped before the key is built, so sizes 0 and 8 share one cache entry.
    sizePx = std::clamp(sizePx, 8, 256);
    scale = std::clamp<qreal>(scale, 1.0, 4.0);
    const QString key =
        (m ? Q(m->id) : QStringLiteral("-")) + '@' + QString::number(sizePx) + 'x' + QString::number(scale);
    auto it = Cache().find(key);
    if (it != Cache().end()) return *it;

    // Device pixels: 16 at scale 1.25 gives 20.
    const int s = static_cast<int>(std::lround(sizePx * scale));
    QImage image(s, s, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is turned into a pixmap below.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!m) {
            DrawNeutral(p, s);
        } else if (m->program) {
            DrawProgramIcon(p, s);
        } else if (m->overlay >= Overlay::CheckOff) {
            // The comparison relies on the check states being last in Overlay; a new badge has to
            // go before CheckOff or it would be drawn as a check box.
            DrawCheck(p, m->overlay, s);
        } else {
            const QIcon base = ThemeIcon(*m);
            const QPixmap pm = base.isNull() ? QPixmap()
                                             : base.pixmap(QSize(sizePx, sizePx), scale,
                                                           m->dimmed ? QIcon::Disabled : QIcon::Normal);
            if (pm.isNull())
                DrawNeutral(p, s);
            else
                p.drawPixmap(QRect(0, 0, s, s), pm);
            // Drawn over the neutral tile too, so states can still be told apart without a theme.
            DrawOverlay(p, m->overlay, s);
        }
    }
    QPixmap out = QPixmap::fromImage(image);
    // Makes the 20 device pixels of the example count as 16 logical ones.
    out.setDevicePixelRatio(scale);
    Cache().insert(key, out);
    return out;
}

QPixmap Neutral(int sizePx) { return Render(nullptr, sizePx); }

QPixmap Pixmap(std::string_view source, int32_t index, int sizePx) {
    return Render(MeaningOf(source, index), sizePx);
}

// The disabled look of a picture: grey and faint, whatever its colours. The style's
// own mapping leaves dark line pictures nearly as they are, so a disabled tool
// looked usable.
QPixmap DisabledLook(const QPixmap& normal) {
    // This format is not premultiplied, so the grey can be written without scaling it by the
    // alpha.
    QImage grey = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Maps black to 128 and white to 255, so dark lines turn mid-grey; an opaque pixel's
            // alpha falls from 255 to 85.
            const int g = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]) / 3);
        }
    }
    QPixmap out = QPixmap::fromImage(grey);
    // Both looks need the same ratio, or the disabled picture would show at another size.
    out.setDevicePixelRatio(normal.devicePixelRatio());
    return out;
}

QIcon Icon(const Meaning* meaning, int sizePx) {
    QIcon icon;
    for (int px : {16, 22, 32, sizePx}) {
        const QPixmap normal = Render(meaning, px);
        icon.addPixmap(normal, QIcon::Normal);
        // An explicit disabled picture keeps QIcon from deriving one through the style.
        icon.addPixmap(DisabledLook(normal), QIcon::Disabled);
    }
    return icon;
}

QIcon ToolIcon(std::string_view toolId, int32_t pictureIndex) {
    // A positive index wins over the tool ID, and one without a meaning shows the neutral picture.
    // A tool ID without a meaning gives a null icon instead.
    if (pictureIndex > 0) return Icon(MeaningOf("tools", pictureIndex));
    const Meaning* m = ToolMeaning(toolId);
    return m ? Icon(m) : QIcon();
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int px : {16, 22, 32, 48, 64, 128}) icon.addPixmap(Render(FindMeaning("program"), px));
    return icon;
}

}  // namespace qtview::icons
