/*
 * Turns what the save, local-file and archive code reports into one line of text in the
 * interface's language. The functions keep no state and ask LanguageManager on each call, so
 * calling again after a change of language gives the new words. The longer lines are gathered as a
 * list of parts and joined last, so a part with nothing to say leaves no stray separator.
 */
#include "gui/words/FileWords.h"

#include "core/i18n/LanguageManager.h"

#include <QFileInfo>

namespace brontel::words {

QString writeFault(const save::WriteFault& fault)
{
    const LanguageManager& lm = LanguageManager::instance();
    // There is no default case: None, and a value outside the list, end at the empty string below.
    switch (fault.kind) {
    case save::WriteFault::None:
        break;
    case save::WriteFault::NoSpace:
        return lm.translate(QStringLiteral("磁盘空间不足"));
    case save::WriteFault::ReadOnly:
        return lm.translate(QStringLiteral("文件系统是只读的"));
    case save::WriteFault::Denied:
        return lm.translate(QStringLiteral("没有写入权限"));
    case save::WriteFault::NoFolder:
        return lm.translate(QStringLiteral("文件夹不存在"));
    case save::WriteFault::NotFolder:
        return lm.translate(QStringLiteral("路径中有一段不是文件夹"));
    case save::WriteFault::Other:
        return fault.systemText;
    }
    return QString();
}

namespace {

// "path", "path → where it leads" or "path (not there)".
QString readName(const localfiles::Read& read)
{
    const LanguageManager& lm = LanguageManager::instance();
    // Tested first: an empty `resolved` would also differ from the absolute path below and give an
    // arrow that points at nothing.
    if (read.resolved.isEmpty())
        return lm.translate(QStringLiteral("%1（不存在）")).arg(read.path);
    // The path is made absolute before comparing, so being relative earns no arrow by itself: in
    // /work, "a.txt" resolved to /work/a.txt stays "a.txt", while a link that leads to /etc/hosts
    // shows both.
    if (QFileInfo(read.path).absoluteFilePath() != read.resolved)
        return QStringLiteral("%1 → %2").arg(read.path, read.resolved);
    return read.path;
}

} // namespace

QString localReads(const QList<localfiles::Read>& reads, const QString& proxy)
{
    const LanguageManager& lm = LanguageManager::instance();
    const QString comma = lm.pick(QStringLiteral("、"), QStringLiteral(", "));
    QStringList parts;
    if (!reads.isEmpty()) {
        QStringList named;
        for (const localfiles::Read& read : reads)
            named << readName(read);
        parts << lm.translate(QStringLiteral("读取本地文件：%1")).arg(named.join(comma));
    }
    if (!proxy.isEmpty())
        parts << lm.translate(QStringLiteral("经代理：%1")).arg(proxy);
    // With no reads and no proxy the list is empty, and so is the result.
    return parts.join(lm.pick(QStringLiteral("；"), QStringLiteral("; ")));
}

QString consentQuestion(const QList<localfiles::Read>& reads)
{
    const LanguageManager& lm = LanguageManager::instance();
    QStringList named;
    for (const localfiles::Read& read : reads)
        named << readName(read);
    return lm.translate(QStringLiteral("此请求将读取并发送 %1。这些文件不是你在本机选的：确定发送吗？"))
        .arg(named.join(lm.pick(QStringLiteral("、"), QStringLiteral(", "))));
}

QString importedArchive(const QString& name, int count, const har::ReadNotes& notes)
{
    const LanguageManager& lm = LanguageManager::instance();
    const QString comma = lm.pick(QStringLiteral("、"), QStringLiteral(", "));
    QStringList parts{lm.translate(QStringLiteral("已从 %1 导入 %2 条")).arg(name).arg(count)};
    if (notes.held > 0)
        parts << lm.translate(QStringLiteral("%1 条已在历史中")).arg(notes.held);
    if (!notes.leftOut.isEmpty())
        parts << lm.translate(QStringLiteral("归档中没有这些请求头的值，未导入：%1"))
                     .arg(notes.leftOut.join(comma));
    if (notes.contradicted > 0) {
        QStringList differed;
        // The three known words become translatable names; another word goes to translate as it
        // came.
        for (const QString& what : notes.differed)
            differed << lm.translate(what == QLatin1String("method")  ? QStringLiteral("请求方法")
                                     : what == QLatin1String("body")  ? QStringLiteral("请求体")
                                     : what == QLatin1String("files") ? QStringLiteral("文件")
                                                                      : what);
        parts << lm.translate(QStringLiteral("%1 条的附加字段与其请求不符，已按请求导入：%2"))
                     .arg(notes.contradicted)
                     .arg(differed.join(comma));
    }
    // With a count of 3 and `held` at 2: "已从 a.har 导入 3 条；2 条已在历史中".
    return parts.join(lm.pick(QStringLiteral("；"), QStringLiteral("; ")));
}

} // namespace brontel::words
