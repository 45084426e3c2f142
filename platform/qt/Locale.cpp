// The user's regional formats, taken from QLocale into the runtime's Locale:
// the named formats "Short Date", "Long Date" and "Long Time", the names of
// months and days, the decimal point and thousands separator, the date
// separator and the order a date of three numbers is read in.
#include <QLocale>
#include <QString>

#include "qt/Common.h"
#include "qt/QtView.h"
#include "rt/Format.h"

namespace qtview {

namespace {

// A QLocale date or time format in the runtime's picture syntax. Qt's h is a
// 24-hour hour unless the format shows AM/PM; time zones and milliseconds
// are left out; other letters are quoted text.
std::string Picture(const QString& format) {
    const std::u16string f = format.toStdU16String();
    const bool twelveHour = format.contains(QLatin1String("AP"), Qt::CaseInsensitive) ||
                            format.contains(QLatin1Char('a'), Qt::CaseSensitive) ||
                            format.contains(QLatin1Char('A'), Qt::CaseSensitive);
    std::string out;
    std::string literal;
    auto flush = [&] {
        if (literal.empty()) return;
        out += '\'';
        out += literal;
        out += '\'';
        literal.clear();
    };
    for (size_t i = 0; i < f.size();) {
        const char16_t c = f[i];
        size_t n = 1;
        while (i + n < f.size() && f[i + n] == c) ++n;
        const std::string run(n, static_cast<char>(c));
        switch (c) {
            case u'd':
            case u'M':
            case u'm':
            case u's':
                flush();
                out += run.substr(0, std::min<size_t>(n, c == u'd' || c == u'M' ? 4 : 2));
                break;
            case u'y':
                flush();
                out += n >= 4 ? "yyyy" : "yy";
                break;
            case u'h':
            case u'H':
                flush();
                out += std::string(std::min<size_t>(n, 2), twelveHour && c == u'h' ? 'h' : 'H');
                break;
            case u'A':
            case u'a':
                flush();
                out += "tt";
                if (i + 1 < f.size() && (f[i + 1] == u'P' || f[i + 1] == u'p')) ++n;
                break;
            case u't':
            case u'z':
                // A time zone or milliseconds: left out with the blank before it.
                flush();
                while (!out.empty() && out.back() == ' ') out.pop_back();
                break;
            case u'\'': {
                // Quoted text; '' is one quote.
                size_t j = i + 1;
                std::u16string text;
                for (; j < f.size(); ++j) {
                    if (f[j] == u'\'') {
                        if (j + 1 < f.size() && f[j + 1] == u'\'') {
                            text += u'\'';
                            ++j;
                            continue;
                        }
                        break;
                    }
                    text += f[j];
                }
                if (j == i + 1 && j < f.size()) text.assign(1, u'\'');
                literal += QString::fromStdU16String(text).toStdString();
                n = j + 1 - i;
                break;
            }
            default:
                if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
                    literal += run;
                } else {
                    flush();
                    out += QString(QChar(c)).repeated(static_cast<qsizetype>(n)).toStdString();
                }
        }
        i += n;
    }
    flush();
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

rt::Locale FromQt(const QLocale& q) {
    rt::Locale l = rt::Locale::EnUS();
    for (int m = 1; m <= 12; ++m) {
        l.monthNames[m - 1] = q.monthName(m, QLocale::LongFormat).toStdString();
        l.monthAbbrevs[m - 1] = q.monthName(m, QLocale::ShortFormat).toStdString();
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d;  // Qt counts from Monday
        l.dayNames[d] = q.dayName(qtDay, QLocale::LongFormat).toStdString();
        l.dayAbbrevs[d] = q.dayName(qtDay, QLocale::ShortFormat).toStdString();
    }
    l.shortDate = Picture(q.dateFormat(QLocale::ShortFormat));
    l.longDate = Picture(q.dateFormat(QLocale::LongFormat));
    l.longTime = Picture(q.timeFormat(QLocale::LongFormat));
    l.shortTime = Picture(q.timeFormat(QLocale::ShortFormat));
    if (!q.amText().isEmpty()) l.am = q.amText().toStdString();
    if (!q.pmText().isEmpty()) l.pm = q.pmText().toStdString();
    // Numbers as the locale writes them, and dates of three numbers read in its order.
    l.decimalPoint = q.decimalPoint().toStdString();
    l.thousandsSeparator = q.groupSeparator().toStdString();
    if (!q.currencySymbol().isEmpty()) l.currencySymbol = q.currencySymbol().toStdString();
    const QString shortDate = q.dateFormat(QLocale::ShortFormat);
    const qsizetype day = shortDate.indexOf(u'd'), month = shortDate.indexOf(u'M'),
                    year = shortDate.indexOf(u'y');
    if (day >= 0 && month >= 0 && year >= 0) {
        l.dateOrder = year < month  ? rt::Locale::DateOrder::YearMonthDay
                      : day < month ? rt::Locale::DateOrder::DayMonthYear
                                    : rt::Locale::DateOrder::MonthDayYear;
    }
    for (const QChar c : shortDate)
        if (!c.isLetter() && c != u'\'' && !c.isSpace()) {
            l.dateSeparator = QString(c).toStdString();
            break;
        }
    return l;
}

QLocale& Shown() {
    static QLocale shown(QLocale::English, QLocale::UnitedStates);
    return shown;
}

}  // namespace

namespace detail {
QLocale ShownLocale() { return Shown(); }
}  // namespace detail

rt::Locale LocaleNamed(const std::string& name) { return FromQt(QLocale(QString::fromStdString(name))); }

bool UseUserLocale() {
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C) return false;
    rt::SetCurrentLocale(FromQt(system));
    Shown() = system;
    return true;
}

}  // namespace qtview
