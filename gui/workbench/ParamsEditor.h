#pragma once

#include "core/http/QueryText.h"

#include <QList>
#include <QWidget>

class QTableWidget;
class QTextEdit;

namespace brontel {

class FieldTable;

// The Params page: a table of query parameters (key, value, and a Text/File
// type whose File choice puts a file chooser in the value cell), the buttons
// that add and remove rows, and the never-shown query text, derived from the
// rows whenever they change (query::join).
class ParamsEditor : public QWidget
{
    Q_OBJECT

public:
    explicit ParamsEditor(QWidget* parent = nullptr);

    QTableWidget* table() const;
    // The query text joined from the rows.
    QTextEdit* queryEdit() const { return m_query; }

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
