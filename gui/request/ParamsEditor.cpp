/*
 * Keeps a table of query parameters and a hidden text holder in step. A change the table signals
 * runs sync(), which joins the rows again and overwrites the text. Replacing the rows ends in the
 * same step, so the text follows from the rows and not the other way round.
 */
#include "gui/request/ParamsEditor.h"

#include "gui/request/FieldTable.h"

#include <QHBoxLayout>
#include <QTextEdit>
#include <QVBoxLayout>

namespace brontel {

ParamsEditor::ParamsEditor(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_table = new FieldTable({QStringLiteral("Key"), QStringLiteral("Value"), QStringLiteral("Type")}, this);
    m_table->setObjectName(QStringLiteral("paramsTable"));
    layout->addWidget(m_table);

    QHBoxLayout* buttons = m_table->makeButtons(this, QStringLiteral("+ 添加参数"), QStringLiteral("Param"));
    buttons->addStretch();
    layout->addLayout(buttons);

    m_query = new QTextEdit(this);
    m_query->setObjectName(QStringLiteral("paramsEdit"));
    m_query->setVisible(false);
    m_query->setPlaceholderText(QStringLiteral("key1=value1&key2=value2"));

    m_table->appendRow({});
    connect(m_table, &FieldTable::fieldsChanged, this, &ParamsEditor::sync);
}

QTableWidget* ParamsEditor::table() const
{
    return m_table;
}

QList<query::Pair> ParamsEditor::rows() const
{
    QList<query::Pair> rows;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        // The test is for a key item, not for its text, so a row whose key is still empty is
        // returned too.
        if (m_table->item(r, FieldTable::kKey))
            rows.append({m_table->text(r, FieldTable::kKey), m_table->text(r, FieldTable::kValue)});
    }
    return rows;
}

QString ParamsEditor::query() const
{
    return query::join(rows());
}

void ParamsEditor::setRows(const QList<query::Pair>& rows)
{
    m_table->setRowCount(0);
    for (const query::Pair& row : rows)
        m_table->appendRow({row.first, row.second});
    if (rows.isEmpty())
        m_table->appendRow({});
    // Called here directly, so the text is right without relying on the table to signal rows
    // filled in by code.
    sync();
}

void ParamsEditor::commitEdit()
{
    m_table->commitEdit();
}

void ParamsEditor::sync()
{
    m_query->setPlainText(query());
}

} // namespace brontel
