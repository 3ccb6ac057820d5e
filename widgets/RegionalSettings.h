#pragma once
// The user's regional date settings, read from Qt's system locale.

#include "points/dates.h"

#include <QLocale>
#include <QString>

// Sets the process-wide DatePattern and DateDelimiter from the system locale's short date
// format; "m/d/yy" and '/' where it gives none. Start-up calls it once before any window.
void readRegionalDateSettings();

// The date settings that a Qt short date format ("dd.MM.yyyy") stands for: the separator when
// it is one character, and the pattern with '/' for each separator ("dd/mm/yyyy"). A format
// with other elements than day, month and year numbers gives the fallbacks.
tallix::DateSettings dateSettingsFromFormat(const QString &qtShortDateFormat);

// The defaults of the field's names: the first two characters of the locale's abbreviated
// weekday name (weekday 1 = Monday), its full month name cut to 15 characters; the English
// name where the locale gives an empty one.
QString regionalDayName(const QLocale &locale, int weekday);
QString regionalMonthName(const QLocale &locale, int month);
