#pragma once
// The window font for the tests that need it: "MS Sans Serif" 8 pt from the file of Debian's
// fonts-wine package, a bitmap face with a single regular strike.

#include <QFile>
#include <QFont>
#include <QFontDatabase>

#include <optional>

// Empty when the package is not installed or the file does not load.
inline std::optional<QFont> windowBitmapFont()
{
    const QString file = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
    if (!QFile::exists(file) || QFontDatabase::addApplicationFont(file) < 0)
        return std::nullopt;
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    return font;
}
