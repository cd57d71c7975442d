/*
 * Builds the lines the body view adds itself: a notice for a body cut short, and the text that
 * stands in for a binary body. Both look their words up in the language catalogue on each call, so
 * the result follows the current language.
 */
#include "gui/words/ViewWords.h"

#include "core/display/HexDump.h"
#include "core/i18n/LanguageManager.h"
#include "core/response/ResponseFormat.h"

// Each text one literal, as the catalogue holds it.
// clang-format off
namespace brontel::words {

QString truncationNotice(display::Truncation truncation, qint64 bodyBytes)
{
    const LanguageManager& lm = LanguageManager::instance();
    QString notice;
    if (truncation == display::Truncation::Size) {
        // The two-argument arg() fills %1 and %2 together; the second arg() then takes the lowest
        // number left, %3, the exact byte count.
        notice = lm.translate(QStringLiteral("[响应体过大：仅显示前 %1，完整大小 %2（%3 字节）；复制响应得到显示的部分，完整内容请保存响应]"))
                     .arg(response::sizeText(display::kShownLimit), response::sizeText(bodyBytes))
                     .arg(bodyBytes);
    } else if (truncation == display::Truncation::Indent) {
        notice = lm.translate(QStringLiteral("[缩进后的 JSON 过长：仅显示前 %1；选 Raw 可看到并查找整个响应体，复制响应可得到完整的原始内容]"))
                     .arg(response::sizeText(display::kShownLimit));
    } else {
        // A truncation of another kind gives an empty string, so the result can be appended
        // untested.
        return QString();
    }
    return QLatin1Char('\n') + notice + QLatin1Char('\n');
}

QString binaryText(QByteArrayView first, qint64 total, const QString& note)
{
    const LanguageManager& lm = LanguageManager::instance();
    QString text;
    if (!note.isEmpty())
        text += note + QLatin1Char('\n');
    // With 16 of 100 bytes in hand the words say how much is shown; when first holds all of total
    // they leave that out.
    if (first.size() < total) {
        text +=
            lm
                .translate(QStringLiteral(
                    "[二进制内容，%1（%2 字节）：以下是前 %3 的十六进制；保存响应 (Ctrl+S) 可得到全部内容]"))
                .arg(response::sizeText(total))
                .arg(total)
                .arg(response::sizeText(first.size()));
    } else {
        text +=
            lm.translate(QStringLiteral(
                             "[二进制内容，%1（%2 字节）：以下是十六进制；保存响应 (Ctrl+S) 可得到原始字节]"))
                .arg(response::sizeText(total))
                .arg(total);
    }
    return text + QLatin1String("\n\n") + display::hexDump(first);
}

} // namespace brontel::words
// clang-format on
