#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace brontel::httpfile {

struct File;

// Why a variable cannot be filled.
struct VariableFault
{
    enum Kind {
        None,
        Loop,     // its value names itself, directly or through others
        TooLarge, // filled, it would be larger than kLargestValue
        TooDeep,  // it names others more than kDeepest levels down
    };
    Kind kind = None;
    QString name; // the variable the fault lies in (one a value names may inherit it)

    explicit operator bool() const { return kind != None; }
    bool operator==(const VariableFault& other) const { return kind == other.kind && name == other.name; }
};

// The variables of a .http file (and those given, which the file's own
// override), each value's placeholders filled from the others. Filling is
// bounded before anything is built: a value that names itself is a loop, a
// value larger than kLargestValue once filled, or all of them together
// larger than kLargestTotal, is too large; such variables are not filled
// but kept as faults, and so is every variable that names one.
//     @a = {{a}}{{a}}      ->  faults["a"] = {Loop, "a"}
//     @b = x{{a}}          ->  faults["b"] = {Loop, "a"}
//     @c = {{d}}!  @d = 1  ->  values["c"] = "1!"
struct Variables
{
    static constexpr qsizetype kLargestValue = 1024 * 1024;
    static constexpr qsizetype kLargestTotal = 64 * 1024 * 1024;
    static constexpr int kDeepest = 64;

    QHash<QString, QString> values;
    QHash<QString, VariableFault> faults;

    bool isEmpty() const { return values.isEmpty() && faults.isEmpty(); }
};

Variables variables(const File& file, const QHash<QString, QString>& given = {});

// `text` with each {{name}} that `values` defines replaced; the names it
// does not define are left as typed and listed in `undefined` (once each).
QString substitute(const QString& text, const QHash<QString, QString>& values,
                   QStringList* undefined = nullptr);

// `text` filled from `variables`, as substitute() does. A placeholder of a
// variable with a fault, or a text that would grow by more than
// Variables::kLargestTotal, sets `fault` and gives `text` back as it is.
QString fill(const QString& text, const Variables& variables, QStringList* undefined, VariableFault* fault);

} // namespace brontel::httpfile
