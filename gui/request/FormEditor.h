#pragma once

#include "core/multipart/Multipart.h"

#include <QList>
#include <QWidget>

namespace brontel {

class FieldTable;

// The Body page's form: a multipart/form-data body as rows of fields (key,
// value or file, Text/File, the part's Content-Type), with the buttons that
// add and remove rows.
class FormEditor : public QWidget
{
    Q_OBJECT

public:
    explicit FormEditor(QWidget* parent = nullptr);

    FieldTable* table() const { return m_table; }
    // The fields with a key, in order.
    QList<multipart::Part> parts() const;
    // Replaces the rows; none gives one empty row.
    void setParts(const QList<multipart::Part>& parts);
    // Ends an edit still open in a cell, keeping what was typed.
    void commitEdit();

private:
    FieldTable* m_table;
};

} // namespace brontel
