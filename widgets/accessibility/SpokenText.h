#pragma once
// A text as assistive technology is given it: whole. The bus that carries it to a screen reader
// ends a text at its first NUL character ("'5" of "'5<NUL>E' is not a valid integer value."),
// while the toolkit draws a NUL as the symbol for null; that symbol takes its place, one
// character for one, so that offsets stay those of the text.

#include <QString>

inline QString spokenText(QString text)
{
    return text.replace(QChar(u'\u0000'), QChar(u'\u2400'));
}
