/*
 * Turns a recorded exchange into the words of its page: titled sections for every request sent,
 * the options, the redirects, the body's size, the timing and TLS. pageSections drives it; it
 * returns nothing for an unrecorded exchange or one without hops, and the helpers below rely on
 * that check because they read hops by index or take the last one. The helpers end their lines
 * with "\n", so their results can simply be added together. Text is looked up in the interface's
 * language at each call, and bytes from the request or answer pass through visible() before they
 * are shown.
 */
#include "gui/words/ExchangeText.h"

#include "core/display/HexDump.h"
#include "core/encoding/Encoding.h"
#include "core/i18n/LanguageManager.h"
#include "core/i18n/ToolkitText.h"
#include "core/response/ResponseFormat.h"
#include "gui/words/StatusWords.h"

#include <QLocale>

namespace brontel::words {

using namespace exchange;

namespace {

// The Chinese literal is handed over with its %1 still in place and callers fill it afterwards, so
// a translation must keep the same placeholders. Rewording a literal also changes what is looked
// up.
QString tr(const char* chinese)
{
    return LanguageManager::instance().translate(QString::fromUtf8(chinese));
}

// Bytes as text: UTF-8 when they are valid UTF-8 (what the editors send for
// text typed in them), Latin-1 otherwise; control characters other than tab
// and line end shown as "\xNN".
QString visible(const QByteArray& bytes)
{
    const QString text = encoding::utf8OrLatin1(bytes);
    QString out;
    out.reserve(text.size());
    // A carriage return is escaped too: its code 13 is padded to two hex digits and shows as
    // "\x0d".
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString bodyPreview(const QByteArray& body)
{
    const QByteArray first = body.left(kBodyPreviewBytes);
    // A character cut at the preview's end is not what makes a body binary.
    const QByteArray whole = first.size() < body.size() ? first.left(first.size() - 3) : first;
    // A zero byte is valid UTF-8, so the replacement character alone would not reveal it; it needs
    // a test of its own to count as binary.
    const bool text =
        QString::fromUtf8(whole).indexOf(QChar::ReplacementCharacter) < 0 && !whole.contains('\0');
    QString out = text ? visible(first) : display::hexDump(first);
    // What follows must start on its own line, so a line end is added only where the preview lacks
    // one.
    if (!out.endsWith(QLatin1Char('\n')))
        out += QLatin1Char('\n');
    // The note gives the bytes shown, not the body's size: a body of 5,000 bytes says 2,048 here,
    // and one of 2,048 or fewer gets no note.
    if (first.size() < body.size())
        out += tr("（只显示前 %1 字节）").arg(first.size()) + QLatin1Char('\n');
    return out;
}

// Method, target and version, parted by spaces as in HTTP/1.1. An unknown version leaves a remark
// in its place, so that the line doesn't suggest one.
QString requestLine(const SentRequest& request)
{
    const QString version =
        request.version.isEmpty() ? tr("（HTTP 版本未知）") : QString::fromLatin1(request.version);
    return visible(request.method) + QLatin1Char(' ') + visible(request.target) + QLatin1Char(' ') + version +
           QLatin1Char('\n');
}

// Whether the request went, and how much of its body.
QString sendingNote(const Exchange& exchange, const Hop& hop, bool last)
{
    const qint64 size = hop.request.wholeBodySize();
    // Negative times mean "not reported". A reported send or first byte shows that the request
    // went, and so does a later hop, since the redirect leading there was this request's answer.
    if (hop.sentUs >= 0 || hop.firstByteUs >= 0 || !last)
        return QString();
    // An answer, or a body stopped at the size limit, also shows that the request reached the
    // server, even where no time was reported.
    if (exchange.answered() || exchange.outcome == Outcome::Stopped)
        return QString();
    // Only a true part is given as a fraction, such as 1000 / 4000. With nothing sent, or with all
    // of it counted but no send reported, the general note below is used.
    if (size > 0 && hop.bodyBytesSent > 0 && hop.bodyBytesSent < size)
        return tr("（请求体只发出了 %1 / %2 字节）").arg(hop.bodyBytesSent).arg(size) + QLatin1Char('\n');
    return tr("（网络层没有报告请求已发出）") + QLatin1Char('\n');
}

// The names are joined in the style of the interface's language: "、" or a comma and a space.
QString names(const QList<QByteArray>& lines)
{
    QStringList out;
    for (const QByteArray& name : lines)
        out.append(visible(name));
    return out.join(LanguageManager::instance().pick(QStringLiteral("、"), QStringLiteral(", ")));
}

// The typed lines a redirected request left out, and why.
QString leftOutText(const Hop& hop)
{
    // The two reasons are independent, so a hop can have both lines, one of them or neither.
    QString text;
    if (!hop.heldBack.isEmpty())
        text += tr("没有带上：%1（只发给输入它们的源：协议、主机和端口相同）").arg(names(hop.heldBack)) +
                QLatin1Char('\n');
    if (!hop.bodyLines.isEmpty())
        text += tr("随请求体去掉：%1（方法改成了 GET）").arg(names(hop.bodyLines)) + QLatin1Char('\n');
    return text;
}

// Header lines, one "Name: value" a line, after `indent`.
QString headerText(const HeaderList& lines, const QString& indent = QString())
{
    QString text;
    for (const auto& [name, value] : lines)
        text += indent + visible(name) + QStringLiteral(": ") + visible(value) + QLatin1Char('\n');
    return text;
}

// The request line and the header lines, and the empty line after them.
QString headText(const SentRequest& request)
{
    return requestLine(request) + headerText(request.lines) + QLatin1Char('\n');
}

// Builds one hop's section from the top down: the head as sent, the way it took, what was left
// out, whether it went, then the body. The proxy sentences say "above", so the head has to come
// before them.
QString requestText(const Exchange& exchange, int index)
{
    const Hop& hop = exchange.hops.at(index);
    const SentRequest& request = hop.request;
    QString text = headText(request);
    const bool given = exchange.options.proxy == RequestOptions::Proxy::Given;
    // An empty tunnel method means that the proxy itself received the request shown. Otherwise the
    // next branch applies and adds the head the proxy was sent to open the tunnel, so at most one
    // of the two texts appears.
    if (!hop.proxy.isEmpty() && hop.tunnel.method.isEmpty()) {
        text += (given ? tr("经代理 %1 发出（选项中的代理）：上面是代理收到的请求。")
                       : tr("经代理 %1 发出（环境变量里的代理）：上面是代理收到的请求。"))
                    .arg(hop.proxy) +
                QLatin1Char('\n');
    }
    if (!hop.tunnel.method.isEmpty()) {
        text +=
            (given
                 ? tr("经代理 %1 的隧道发出（选项中的代理）：上面是服务器在隧道里收到的请求，代理收到的是：")
                 : tr("经代理 %1 "
                      "的隧道发出（环境变量里的代理）：上面是服务器在隧道里收到的请求，代理收到的是："))
                .arg(hop.proxy) +
            QLatin1Char('\n') + headText(hop.tunnel);
    }
    if (hop.http2Avoided)
        text +=
            tr("（走 HTTP/1.1：请求头的值里有 ASCII 以外的字节，网络层的 HTTP/2 写法会把它们的长度写错）") +
            QLatin1Char('\n');
    text += leftOutText(hop);
    text += sendingNote(exchange, hop, index + 1 == exchange.hops.size());
    if (request.body.isEmpty())
        return text + tr("请求体：无") + QLatin1Char('\n');
    // The size comes from wholeBodySize(), while the preview is cut from the bytes held in body.
    text += tr("请求体：%1 字节").arg(request.wholeBodySize()) + QLatin1Char('\n');
    return text + bodyPreview(request.body);
}

QString statusText(const Hop& hop)
{
    // Status 0 stands for a hop that was never answered.
    if (hop.status == 0)
        return tr("没有响应");
    // As the status row words it: HTTP/2 carries no reason phrase.
    return response::statusLine(hop.status, visible(hop.reason));
}

// The protocol belongs to the hop, but verification is a setting of the whole exchange, so its
// wording is the same on each https hop. The protocol reads as unknown when the hop has no TLS
// details.
QString tlsChoice(const Exchange& exchange, const Hop& hop)
{
    const QString protocol = hop.hasTls && !hop.tls.protocol.isEmpty() ? hop.tls.protocol : tr("协议未知");
    return protocol + QStringLiteral(" · ") +
           (exchange.verifyPeer ? tr("验证证书") : tr("不验证证书（已勾选“SSL”）"));
}

QString redirectText(const Exchange& exchange)
{
    QString text;
    // A single answer counts as a chain when it asked for a redirect that was not followed; its
    // header lines are then listed, since they explain the stop.
    const bool chain = exchange.hops.size() > 1 || exchange.redirectStop != RedirectStop::None;
    if (exchange.hops.size() == 1)
        text += tr("没有重定向。") + QLatin1Char('\n');
    for (int i = 0; i < exchange.hops.size(); ++i) {
        const Hop& hop = exchange.hops.at(i);
        text += QStringLiteral("%1. ").arg(i + 1) + hop.url.toDisplayString() + QLatin1Char('\n');
        if (hop.isHttps())
            text += QStringLiteral("   TLS: ") + tlsChoice(exchange, hop) + QLatin1Char('\n');
        text += QStringLiteral("   ") + statusText(hop) + QLatin1Char('\n');
        // Each answer of a chain whole: what asked to go on, and how.
        if (chain)
            text += headerText(hop.answerLines, QStringLiteral("     "));
        if (i + 1 < exchange.hops.size())
            text += QStringLiteral("   → ") +
                    tr("下一个请求：%1").arg(exchange.hops.at(i + 1).url.toDisplayString()) +
                    QLatin1Char('\n');
    }
    // Asked for without `brief`, so a refused step from https to http also tells how to follow it.
    const QString stop = redirectStopText(exchange);
    if (!stop.isEmpty())
        text += stop + QLatin1Char('\n');
    return text + tr("最终 URL：%1").arg(exchange.finalUrl().toDisplayString()) + QLatin1Char('\n');
}

// Zero is a real time, that of handing over the request; only negative values read as not
// reported.
QString moment(const QString& label, qint64 us)
{
    return QStringLiteral("  ") + label + QStringLiteral("  ") + (us < 0 ? tr("未报告") : millis(us)) +
           QLatin1Char('\n');
}

QString hopTiming(const Exchange& exchange, int index)
{
    const Hop& hop = exchange.hops.at(index);
    const bool last = index + 1 == exchange.hops.size();
    QString text = moment(index == 0 ? tr("排队（交给网络层）") : tr("重定向到这里"), hop.startUs);
    // A reused connection has no connecting or handshake of its own, so one line replaces both;
    // otherwise they would read as "not reported". The handshake line is also left out for plain
    // http.
    if (hop.reusedConnection())
        text += QStringLiteral("  ") + tr("复用已打开的连接") + QLatin1Char('\n');
    else
        text += moment(tr("开始连接"), hop.connectingUs);
    if (hop.isHttps() && !hop.reusedConnection())
        text += moment(tr("TLS 握手完成"), hop.encryptedUs);
    text += moment(tr("请求已发出"), hop.sentUs);
    text += moment(tr("响应首字节"), hop.firstByteUs);
    // endUs is worded by what ended the hop: the redirect for an earlier hop, the last byte for a
    // final hop that began to answer, and just the end for one that never did.
    if (!last)
        text += moment(tr("重定向"), hop.endUs);
    else
        text += moment(hop.firstByteUs >= 0 ? tr("响应末字节") : tr("结束"), hop.endUs);
    return text;
}

// Empty for outcomes that need no sentence. Failed leaves the switch for the shared return, which
// gives the error's own text.
QString outcomeText(const Exchange& exchange)
{
    switch (exchange.outcome) {
    case Outcome::Completed:
    case Outcome::HttpError: // the status line says it
        return QString();
    case Outcome::Cancelled:
        return tr("已取消。") + QLatin1Char('\n');
    case Outcome::Stopped:
        return tr("响应体超过大小上限，没有再接收。") + QLatin1Char('\n');
    // With an announced length the sentence is made afresh from the two byte counts; without one,
    // only the stored error text is left to reword.
    case Outcome::Incomplete:
        // Worded from the numbers, in the language now.
        if (exchange.announcedBytes >= 0)
            return words::incomplete(exchange.bodyBytes, exchange.announcedBytes) + QLatin1Char('\n');
        return i18n::toolkit::reworded(exchange.error) + QLatin1Char('\n');
    case Outcome::TimedOut:
        return words::timedOut(exchange.connectLimit, exchange.timeLimitMs) + QLatin1Char('\n');
    case Outcome::HeadTooLarge:
        return words::headTooLarge() + QLatin1Char('\n');
    case Outcome::Failed:
        break;
    }
    return tr("失败：%1").arg(i18n::toolkit::reworded(exchange.error)) + QLatin1Char('\n');
}

QString timingText(const Exchange& exchange)
{
    // The request headings appear only with two or more hops, and the outcome comes once, after
    // the last hop's times.
    QString text = tr("从请求交给网络层时算起：") + QLatin1Char('\n');
    for (int i = 0; i < exchange.hops.size(); ++i) {
        if (exchange.hops.size() > 1)
            text += tr("第 %1 个请求").arg(i + 1) + QLatin1Char('\n');
        text += hopTiming(exchange, i);
    }
    return text + outcomeText(exchange);
}

} // namespace

QString phaseName(Phase::Kind kind)
{
    switch (kind) {
    case Phase::Queued:
        return tr("排队");
    case Phase::Connect:
        return tr("连接");
    case Phase::Send:
        return tr("发送");
    case Phase::Wait:
        return tr("等待响应");
    case Phase::Receive:
        // Receive shares the return after the switch, so the function has a result on every path.
        break;
    }
    return tr("接收");
}

QString redirectStopText(const Exchange& exchange, bool brief)
{
    // The server's Location is quoted and passed through visible(), so an escape byte in it shows
    // as "\x1b".
    const QString location = QStringLiteral("“%1”").arg(visible(exchange.unfollowed));
    switch (exchange.redirectStop) {
    case RedirectStop::None:
        break;
    case RedirectStop::NoLocation:
        return tr("重定向没有 Location，没有跟随。");
    case RedirectStop::BadLocation:
        return tr("Location 不是有效的 URL：%1，没有跟随。").arg(location);
    case RedirectStop::NotHttp:
        return tr("Location 不是 http 或 https：%1，没有跟随。").arg(location);
    case RedirectStop::HttpsToHttp:
        // The short form leaves out the button and the shortcut; this is the one reason whose
        // wording depends on `brief`.
        if (brief)
            return tr("从 https 重定向到 http：%1，默认不跟随。").arg(location);
        return tr("从 https 重定向到 http：%1，默认不跟随（“仍然跟随”或 Ctrl+Shift+Enter 跟随）。")
            .arg(location);
    case RedirectStop::TooMany:
        return tr("已跟随 %1 次重定向，不再跟随：%2。").arg(exchange.maxHops).arg(location);
    case RedirectStop::Off:
        return tr("没有跟随重定向（选项中已关闭）：%1。").arg(location);
    }
    return QString();
}

namespace {

// The last answer's Content-Encoding ("gzip"; empty for none or identity)
// and its Content-Length (-1 when it named none).
std::pair<QString, qint64> coding(const Exchange& exchange)
{
    QString name;
    qint64 length = -1;
    // The hops must not be empty here. Field names match in any letter case, and where a field is
    // repeated its last line counts.
    for (const auto& [field, value] : exchange.hops.constLast().answerLines) {
        if (field.compare("Content-Encoding", Qt::CaseInsensitive) == 0) {
            name = QString::fromLatin1(value.trimmed()).toLower();
        } else if (field.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 n = value.trimmed().toLongLong(&ok);
            // A length that isn't a number, or is negative, becomes -1 and is treated like a
            // missing one.
            length = ok && n >= 0 ? n : -1;
        }
    }
    // "identity" means no coding, so callers need only test for an empty name.
    if (name == QLatin1String("identity"))
        name.clear();
    return {name, length};
}

// "5.1 MB（线上 416 KB，gzip）": the body as received, and what went on the
// wire where it was coded.
QString bodySizeText(const Exchange& exchange)
{
    // A negative count marks a body that was not received to its end, so there is no size to give.
    if (exchange.bodyBytes < 0)
        return tr("没有接收完。") + QLatin1Char('\n');
    const QString size = response::sizeText(exchange.bodyBytes);
    const auto [name, length] = coding(exchange);
    // Without a coding the exact count is given instead of a wire size: 5242880 reads "5,242,880".
    if (name.isEmpty())
        return tr("%1（%2 字节）").arg(size, QLocale(QLocale::English).toString(exchange.bodyBytes)) +
               QLatin1Char('\n');
    // For a coded body, Content-Length counts the coded bytes, so it serves as the size on the
    // wire.
    if (length >= 0)
        return tr("%1（线上 %2，%3）").arg(size, response::sizeText(length), name) + QLatin1Char('\n');
    return tr("%1（%2 解码后；网络层没有报告线上的字节数）").arg(size, name) + QLatin1Char('\n');
}

} // namespace

QString sizeToolTip(const Exchange& exchange)
{
    if (!exchange.recorded || exchange.hops.isEmpty() || exchange.bodyBytes < 0)
        return QString();
    // English grouping whatever the interface's language, in keeping with the "1,024" of the last
    // line.
    const QLocale grouped(QLocale::English);
    QString text = tr("解码后的响应体：%1 字节").arg(grouped.toString(exchange.bodyBytes));
    const auto [name, length] = coding(exchange);
    if (!name.isEmpty())
        text +=
            QLatin1Char('\n') + (length >= 0 ? tr("线上 %1 字节（%2）").arg(grouped.toString(length), name)
                                             : tr("网络层没有报告线上的字节数（%1）").arg(name));
    return text + QLatin1Char('\n') + tr("1 KB = 1,024 字节，1 MB = 1,024 KB");
}

// The request's options set apart from the defaults, and what they did.
QString optionsText(const Exchange& exchange)
{
    const RequestOptions& o = exchange.options;
    // A default-made object supplies the redirect limit to compare with, so a changed default
    // needs no change here.
    const RequestOptions defaults;
    QStringList lines;
    // The limit has no meaning when redirects are off, so it is mentioned only while they are
    // followed.
    if (!o.followRedirects)
        lines << tr("不跟随重定向");
    else if (o.maxRedirects != defaults.maxRedirects)
        lines << tr("最多跟随 %1 次重定向").arg(o.maxRedirects);
    if (o.followRedirects && o.httpsToHttp)
        lines << tr("跟随 https → http");
    // connectLimit tells which limit ran out, so the mark goes on one line: with both limits set
    // and connectLimit true, the connect line gets it and the total line stays plain.
    const bool timedOut = exchange.outcome == Outcome::TimedOut;
    const QString ranOut = tr("（已超时）");
    if (o.connectTimeoutMs > 0)
        lines << tr("连接时限 %1 s").arg(options::secondsText(o.connectTimeoutMs)) +
                     (timedOut && exchange.connectLimit ? ranOut : QString());
    if (o.totalTimeoutMs > 0)
        lines << tr("总时限 %1 s").arg(options::secondsText(o.totalTimeoutMs)) +
                     (timedOut && !exchange.connectLimit ? ranOut : QString());
    if (o.version != RequestOptions::Version::Automatic) {
        // Judged by the last hop's request. The remark is added only when HTTP/2 was asked for and
        // a different, known version was used, such as HTTP/1.1.
        const QByteArray used = exchange.hops.constLast().request.version;
        QString line = o.version == RequestOptions::Version::Http1 ? tr("仅 HTTP/1.1") : tr("仅 HTTP/2");
        if (o.version == RequestOptions::Version::Http2 && !used.isEmpty() && used != "HTTP/2")
            line += tr("：服务器没有提供 HTTP/2，用了 %1").arg(QString::fromLatin1(used));
        lines << line;
    }
    // The remaining proxy choice is the default and adds no line. A given proxy is shown without
    // its user name and password.
    if (o.proxy == RequestOptions::Proxy::None)
        lines << tr("不用代理");
    else if (o.proxy == RequestOptions::Proxy::Given)
        lines << tr("代理：%1").arg(options::proxyUrl(o.proxyUrl).toString(QUrl::RemoveUserInfo));
    if (!o.caFile.isEmpty())
        lines << tr("另信任 CA 文件：%1").arg(o.caFile);
    if (!o.certFile.isEmpty())
        lines << tr("客户端证书：%1").arg(o.certFile);
    if (lines.isEmpty())
        return tr("全部为默认值") + QLatin1Char('\n');
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QList<Section> pageSections(const Exchange& exchange, const Checks& checks)
{
    // This check also covers optionsText and bodySizeText, which take the last hop without looking
    // whether there is one.
    if (!exchange.recorded || exchange.hops.isEmpty())
        return {};
    QList<Section> sections = {{tr("发出的请求"), requestText(exchange, 0)}};
    // Each request a redirect led to, as its server received it.
    for (int i = 1; i < exchange.hops.size(); ++i)
        sections.append({tr("第 %1 个请求（重定向）").arg(i + 1), requestText(exchange, i)});
    sections.append({{tr("选项"), optionsText(exchange)},
                     {tr("重定向"), redirectText(exchange)},
                     {tr("响应体"), bodySizeText(exchange)},
                     {tr("时间"), timingText(exchange)},
                     {QStringLiteral("TLS"), tlsText(exchange, checks)}});
    return sections;
}

// Section texts already end with "\n", so joining with one more makes the blank line: "A\nx\n" and
// "B\ny\n" become "A\nx\n\nB\ny\n".
QString pageText(const QList<Section>& sections)
{
    QStringList parts;
    for (const Section& section : sections)
        parts.append(section.title + QLatin1Char('\n') + section.text);
    return parts.join(QLatin1Char('\n'));
}

} // namespace brontel::words
