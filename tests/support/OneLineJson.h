#pragma once

#include <QString>

namespace testsupport {

// JSON on one line, with CJK, emoji and spaces in its strings, of about
// `chars` characters: a body that is all one long line.
inline QString oneLineJson(qsizetype chars)
{
    QString text = QStringLiteral("[");
    for (int i = 0; text.size() < chars; ++i)
        text += QStringLiteral("{\"id\":%1,\"名前\":\"中文 😀 text\",\"tags\":[\"a\",\"b\"]},").arg(9007199254740000LL + i);
    text.chop(1);
    return text + QLatin1Char(']');
}

} // namespace testsupport
