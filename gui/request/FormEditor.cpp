/*
 * Converts between a list of multipart parts and the rows of a FieldTable. setParts fills the
 * table and parts reads it back, with no copy kept in between, so the table is the only state. An
 * edit still open in a cell is not yet in the table; commitEdit has to run before parts if it is
 * to count.
 */
#include "gui/request/FormEditor.h"

#include "gui/request/FieldTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brontel {

namespace {
// The first column after FieldTable's own three, 0 to 2.
constexpr int kPartType = 3;
} // namespace

FormEditor::FormEditor(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_table = new FieldTable({QStringLiteral("Key"), QStringLiteral("Value"), QStringLiteral("Type"),
                              QStringLiteral("Content-Type")},
                             this);
    m_table->setObjectName(QStringLiteral("formTable"));
    layout->addWidget(m_table);

    QHBoxLayout* buttons = m_table->makeButtons(this, QStringLiteral("+ 添加字段"), QStringLiteral("Field"));
    // Where the request's Content-Type comes from, and what an empty type
    // cell does.
    auto* note = new QLabel(
        QStringLiteral(
            "以 multipart/form-data 发送（替代表头中的 Content-Type）；文件的 Content-Type 留空时按文件猜测"),
        this);
    note->setObjectName(QStringLiteral("formNote"));
    note->setStyleSheet(QStringLiteral("color: #64748B; font-size: 11px;"));
    note->setWordWrap(true);
    buttons->addWidget(note, 1);
    layout->addLayout(buttons);

    m_table->appendRow({});
}

QList<multipart::Part> FormEditor::parts() const
{
    QList<multipart::Part> parts;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        multipart::Part part;
        part.name = m_table->text(r, FieldTable::kKey);
        // A row without a key is left out even if it has a value, which also drops the empty
        // starting row.
        if (part.name.isEmpty())
            continue;
        part.value = m_table->text(r, FieldTable::kValue);
        part.file = m_table->isFile(r);
        // A type of blanks only becomes empty, the same as none; key and value keep their blanks.
        part.type = m_table->text(r, kPartType).trimmed();
        parts.append(part);
    }
    return parts;
}

void FormEditor::setParts(const QList<multipart::Part>& parts)
{
    m_table->setRowCount(0);
    // The texts skip the Text/File column: appendRow puts the third one, the type, into column 3.
    for (const multipart::Part& part : parts)
        m_table->appendRow({part.name, part.value, part.type}, part.file);
    if (parts.isEmpty())
        m_table->appendRow({});
}

void FormEditor::commitEdit()
{
    m_table->commitEdit();
}

} // namespace brontel
