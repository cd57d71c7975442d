#pragma once

#include <QStringList>
#include <QTableWidget>

class QHBoxLayout;
class QPushButton;

namespace brontel {

// A table of named fields, one a row: key, value, a Text/File type whose
// File choice puts a file chooser in the value cell (the value is then the
// chosen path), and any further text columns after the type.
class FieldTable : public QTableWidget
{
    Q_OBJECT

public:
    static constexpr int kKey = 0;
    static constexpr int kValue = 1;
    static constexpr int kType = 2;

    // `headers`: the key's, the value's, the type's, then the further columns'.
    FieldTable(const QStringList& headers, QWidget* parent = nullptr);

    // Adds a row: the key, the value (a path for a file), then the further
    // columns' texts.
    void appendRow(const QStringList& texts, bool file = false);
    // The text of a cell ("" for none), and whether the row is a file's.
    QString text(int row, int column) const;
    bool isFile(int row) const;
    // Drops the current row; the last row stays.
    void removeCurrentRow();
    // Ends an edit still open in a cell, keeping what was typed.
    void commitEdit();
    // The row under the table: `addText` ("+ 添加参数") adding a row and
    // "- 删除选中" removing the current one, named "add<name>Button" and
    // "remove<name>Button"; more may follow them in the row.
    QHBoxLayout* makeButtons(QWidget* page, const QString& addText, const QString& name);

signals:
    // A cell's text, a row, or a row's type changed.
    void fieldsChanged();

private:
    void typeChanged(int row, bool file);
    void chooseFile(QTableWidgetItem* valueItem);
    void showChosen(QPushButton* button, const QString& path);
};

} // namespace brontel
