/*
 * Turns the system locale's short date format into the process-wide date pattern and delimiter,
 * and supplies day and month names with English fallbacks. The parser walks the format once,
 * splitting it into runs of equal letters and the text between them, and writes its result only
 * when the whole format qualifies. The name functions keep no state and take the locale from the
 * caller.
 */
#include "widgets/RegionalSettings.h"

#include "points/dateentry.h"

#include <QStringList>

namespace {

QString english(std::string_view name)
{
    // A string_view need not end in a null character, so the length is passed along.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

bool isDateLetter(QChar c)
{
    return c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y');
}

} // namespace

tallix::DateSettings dateSettingsFromFormat(const QString &format)
{
    tallix::DateSettings settings; // "m/d/yy" and '/'
    std::string pattern;
    QStringList separators; // the texts between the numbers
    QString pending;
    bool supported = !format.isEmpty();
    int fields = 0;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c.isLetter() || c == QLatin1Char('\'')) {
            qsizetype run = 1;
            while (i + run < format.size() && format.at(i + run) == c)
                ++run;
            // Names of days and months, times, eras and quoted text are not date numbers.
            if (!isDateLetter(c) || (c != QLatin1Char('y') && run > 2) || run > 4)
                supported = false;
            // Text before the first number is dropped here, and text after the last never reaches
            // the list: "yyyy. MM. dd." yields ". " twice.
            if (fields > 0)
                separators.append(pending);
            pending.clear();
            if (fields > 0)
                pattern += '/';
            // The cast may mangle a letter outside Latin-1, but such a run has already cleared
            // supported, so the pattern is discarded.
            pattern.append(static_cast<std::size_t>(run), static_cast<char>(c.toLower().unicode()));
            ++fields;
            i += run;
        } else {
            pending += c;
            ++i;
        }
    }
    if (!supported || fields != 3)
        return settings;
    settings.DatePattern = pattern;
    if (!separators.isEmpty()) {
        // Only the first separator counts, without its spaces: ". " gives '.'. For "yyyyMMdd" it
        // is empty, so '/' stays while the pattern becomes "yyyy/mm/dd".
        const QString separator = separators.first().trimmed();
        const QChar s = separator.isEmpty() ? QChar() : separator.at(0);
        if (separator.size() == 1 && s.unicode() > 32 && s.unicode() < 127 && !s.isDigit())
            settings.DateDelimiter = static_cast<char>(s.unicode());
    }
    return settings;
}

void readRegionalDateSettings()
{
    tallix::dateSettings()
        = dateSettingsFromFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
}

QString regionalDayName(const QLocale &locale, int weekday)
{
    // This check also keeps weekday - 1 within 0 to 6 for the English table.
    if (weekday < 1 || weekday > 7)
        return QString();
    QString name = locale.dayName(weekday, QLocale::ShortFormat); // Qt counts Monday as 1 too
    if (name.isEmpty())
        name = english(tallix::kEnglishDayNames[static_cast<std::size_t>(weekday - 1)]);
    return name.left(2);
}

QString regionalMonthName(const QLocale &locale, int month)
{
    if (month < 1 || month > 12)
        return QString();
    // The standalone form: the nominative where a language declines month names.
    QString name = locale.standaloneMonthName(month, QLocale::LongFormat);
    if (name.isEmpty())
        name = english(tallix::kEnglishMonthNames[static_cast<std::size_t>(month - 1)]);
    return name.left(15);
}
