// The regional date settings and the regional defaults of the weekday and month names.

#include "widgets/RegionalSettings.h"

#include <QApplication>
#include <QTest>

// Checks how a short date format becomes a DatePattern and a DateDelimiter, that reading the
// system locale stores such a pair process-wide, and that day and month names follow a given
// locale. The format and name tests pass their input in directly and so do not depend on the
// machine. The process-wide test does depend on the system locale, which is why main() fixes it
// before the application object exists.
class TestRegionalSettings : public QObject
{
    Q_OBJECT

private slots:
    void settingsFromTheShortDateFormat_data();
    void settingsFromTheShortDateFormat();
    void readingSetsTheProcessWideSettings();
    void namesComeFromTheLocale_data();
    void namesComeFromTheLocale();
};

void TestRegionalSettings::settingsFromTheShortDateFormat_data()
{
    // The pattern keeps the order and the letter counts of the format, in lower case and with '/'
    // between the parts whatever the separator; the separator itself is reported in the delimiter.
    // So "yyyy-MM-dd" gives "yyyy/mm/dd" and '-'.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<char>("delimiter");
    QTest::newRow("US") << "M/d/yy"
                        << "m/d/yy" << '/';
    QTest::newRow("German") << "dd.MM.yyyy"
                            << "dd/mm/yyyy" << '.';
    QTest::newRow("ISO") << "yyyy-MM-dd"
                         << "yyyy/mm/dd" << '-';
    // Blanks are dropped from the separator, so ". " counts as the single character '.'.
    QTest::newRow("blanks around the separator") << "d. M. yyyy"
                                                 << "d/m/yyyy" << '.';
    QTest::newRow("trailing separator") << "yy. M. d."
                                        << "yy/m/d" << '.';
    // A separator of two characters does not fit a char: the order of the parts is kept and only
    // the delimiter falls back to '/'.
    QTest::newRow("two-character separator") << "dd--MM--yyyy"
                                             << "dd/mm/yyyy" << '/';
    // From here on the format cannot be expressed as three numbers, and pattern and delimiter both
    // fall back, to "m/d/yy" and '/'.
    QTest::newRow("month names") << "d MMM yyyy"
                                 << "m/d/yy" << '/';
    QTest::newRow("weekday names") << "dddd, d MMMM yyyy"
                                   << "m/d/yy" << '/';
    QTest::newRow("quoted text") << "dd 'de' MM yyyy"
                                 << "m/d/yy" << '/';
    QTest::newRow("two numbers only") << "dd.MM"
                                      << "m/d/yy" << '/';
    QTest::newRow("none") << ""
                          << "m/d/yy" << '/';
}

void TestRegionalSettings::settingsFromTheShortDateFormat()
{
    QFETCH(QString, format);
    QFETCH(QString, pattern);
    QFETCH(char, delimiter);
    const tallix::DateSettings settings = dateSettingsFromFormat(format);
    QCOMPARE(QString::fromStdString(settings.DatePattern), pattern);
    QCOMPARE(settings.DateDelimiter, delimiter);
}

void TestRegionalSettings::readingSetsTheProcessWideSettings()
{
    // main() makes the system locale German, whose short date format is "dd.MM.yy".
    QCOMPARE(QLocale::system().name(), QStringLiteral("de_DE"));
    // Starts from a pair that differs from the expected one in both members, so a reading that
    // stored nothing could not pass.
    tallix::ScopedDateSettings restore(tallix::DateSettings {"x", '#'});
    readRegionalDateSettings();
    QCOMPARE(QString::fromStdString(tallix::dateSettings().DatePattern), QStringLiteral("dd/mm/yy"));
    QCOMPARE(tallix::dateSettings().DateDelimiter, '.');
}

void TestRegionalSettings::namesComeFromTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<QString>("march");
    QTest::addColumn<QString>("september");
    QTest::newRow("C") << QLocale::c() << QStringList {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"}
                       << "March"
                       << "September";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                            << QStringList {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"} << "März"
                            << "September";
    // The nominative, not the genitive of a date.
    QTest::newRow("Polish") << QLocale(QLocale::Polish, QLocale::Poland)
                            << QStringList {"po", "wt", "śr", "cz", "pt", "so", "ni"} << "marzec"
                            << "wrzesień";
}

void TestRegionalSettings::namesComeFromTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, days);
    QFETCH(QString, march);
    QFETCH(QString, september);
    // Days count from 1 for Monday, as in Qt, while the list counts from 0.
    for (int d = 1; d <= 7; ++d)
        QCOMPARE(regionalDayName(locale, d), days.at(d - 1));
    QCOMPARE(regionalMonthName(locale, 3), march);
    QCOMPARE(regionalMonthName(locale, 9), september);
    // A number outside 1 to 7 or 1 to 12 gives an empty name.
    QVERIFY(regionalDayName(locale, 0).isEmpty());
    QVERIFY(regionalMonthName(locale, 13).isEmpty());
}

// Written out because QTEST_MAIN leaves no place to set the environment before it creates the
// application. LC_ALL takes precedence over LANG and the single LC_ variables, so setting it alone
// is enough.
int main(int argc, char *argv[])
{
    // One system locale whatever the machine's: the toolkit reads it from the environment.
    qputenv("LC_ALL", "de_DE.UTF-8");
    QApplication app(argc, argv);
    TestRegionalSettings test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_regionalsettings.moc"
