/*
 * Keeps what name() was last given and builds the label's words from it each time they are asked
 * for, so the note can follow the language.
 */
#include "gui/response/LocalReadsNote.h"

#include "gui/i18n/Wording.h"
#include "gui/widgets/WorkbenchStyles.h"
#include "gui/words/FileWords.h"

namespace brontel {

LocalReadsNote::LocalReadsNote(QWidget* parent) : StatusLabel(QString(), parent)
{
    setObjectName(QStringLiteral("localReadsLabel"));
    setStyleSheet(styles::kStatusBusy);
    hide();
    wording::setText(this, [this] { return words(); });
}

void LocalReadsNote::name(const QList<localfiles::Read>& reads, const QString& proxy)
{
    m_reads = reads;
    m_proxy = proxy;
    // Either a file or a proxy is enough to show the note.
    setVisible(!m_reads.isEmpty() || !m_proxy.isEmpty());
    wording::reword(this);
}

QString LocalReadsNote::words() const
{
    return words::localReads(m_reads, m_proxy);
}

} // namespace brontel
