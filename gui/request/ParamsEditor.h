#pragma once

#include "core/query/QueryText.h"

#include <QList>
#include <QWidget>

class QTableWidget;
class QTextEdit;

namespace brontel {

class FieldTable;

// The Params page: a table of query parameters (key, value, and a Text/File
// type whose File choice puts a file chooser in the value cell) and the
// buttons that add and remove rows. The rows are the model: the query is
// joined from them. The never-shown query text holder follows the rows
// whenever they change and is never read back.
class ParamsEditor : public QWidget
{
    Q_OBJECT

public:
    explicit ParamsEditor(QWidget* parent = nullptr);

    QTableWidget* table() const;
    // The never-shown holder of the query text, kept in step with the rows.
    QTextEdit* queryEdit() const { return m_query; }
    // The query the rows give (query::join).
    QString query() const;

    // The rows as typed (key and value; rows without a key item left out).
    QList<query::Pair> rows() const;
    // Replaces the rows; none gives one empty row.
    void setRows(const QList<query::Pair>& rows);
    // Ends an edit still open in a cell, keeping what was typed.
    void commitEdit();

private:
    void sync();

    FieldTable* m_table;
    QTextEdit* m_query;
};

} // namespace brontel
