#pragma once

#include "core/localfiles/LocalFiles.h"
#include "gui/widgets/StatusLabel.h"

namespace brontel {

// The amber note beside the status that names what a request put into the
// editors from a file, an archive or a pasted command reads of this
// machine: every local file (with the file a link leads to) and the proxy
// it sets. It stays until another request is put into the editors; hidden
// when there is nothing to name.
class LocalReadsNote : public StatusLabel
{
    Q_OBJECT

public:
    explicit LocalReadsNote(QWidget* parent = nullptr);

    void name(const QList<localfiles::Read>& reads, const QString& proxy);

private:
    QString words() const;

    QList<localfiles::Read> m_reads;
    QString m_proxy;
};

} // namespace brontel
