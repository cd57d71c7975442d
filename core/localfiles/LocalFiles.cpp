/*
 * Lists the local files a request would read, then picks by the request's origin those that need
 * consent, each resolved path once.
 */
#include "core/localfiles/LocalFiles.h"

#include <QDir>
#include <QFileInfo>

namespace brontel::localfiles {

namespace {

Read read(Read::Kind kind, const QString& path)
{
    // Symbolic links are followed here; a file that does not exist gives an empty path, which
    // needingConsent() passes over.
    return {kind, path, QFileInfo(path).canonicalFilePath()};
}

} // namespace

QList<Read> of(const QString& bodyFile, bool sendsForm, const QList<multipart::Part>& form,
               const RequestOptions& options)
{
    QList<Read> reads;
    if (sendsForm) {
        for (const multipart::Part& part : form) {
            if (part.file)
                reads.append(read(Read::FormPart, part.value));
        }
    } else if (!bodyFile.isEmpty()) {
        reads.append(read(Read::Body, bodyFile));
    }
    if (!options.caFile.isEmpty())
        reads.append(read(Read::Authorities, options.caFile));
    if (!options.certFile.isEmpty()) {
        reads.append(read(Read::Certificate, options.certFile));
        // A keyFile without a certFile yields no read.
        if (!options.keyFile.isEmpty())
            reads.append(read(Read::Key, options.keyFile));
    }
    return reads;
}

QSet<QString> needingConsent(const QList<Read>& reads, Origin origin, const QString& folder)
{
    QSet<QString> asked;
    if (origin != Origin::Archive && origin != Origin::HttpFile)
        return asked;
    // The slash keeps /a/bc from counting as inside /a/b. A folder that does not resolve leaves
    // "/" alone, size 1, and then nothing counts as inside.
    const QString inside = QFileInfo(folder).canonicalFilePath() + u'/';
    for (const Read& r : reads) {
        if (!r.sent() || r.resolved.isEmpty())
            continue;
        if (origin == Origin::Archive || inside.size() == 1 || !r.resolved.startsWith(inside))
            asked.insert(r.resolved);
    }
    return asked;
}

} // namespace brontel::localfiles
