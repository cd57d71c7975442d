#include "gui/i18n/Wording.h"

#include "core/i18n/LanguageManager.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTextEdit>

namespace brontel::wording {

namespace {

// One wording: a child of the object whose text it words, named after the
// text's key.
class Wording final : public QObject
{
    Q_OBJECT

public:
    Wording(QObject* owner, const QString& name) : QObject(owner) { setObjectName(name); }

    std::function<void()> reword;
};

QString nameOf(const QString& key)
{
    return QStringLiteral("wording:") + key;
}

Wording* find(const QObject* owner, const QString& key)
{
    return owner->findChild<Wording*>(nameOf(key), Qt::FindDirectChildrenOnly);
}

// Keeps `reword` under `key` (taking the place of the one kept there), or,
// when it is empty, ends the wording kept there.
void keep(QObject* owner, const QString& key, std::function<void()> reword)
{
    Wording* wording = find(owner, key);
    if (!reword) {
        delete wording;
        return;
    }
    if (!wording)
        wording = new Wording(owner, nameOf(key));
    wording->reword = std::move(reword);
}

// Sets the text now with `set`, a setter of the widget's, and keeps doing
// so at every switch.
template <typename Widget>
void setAndKeep(Widget* widget, const QString& key, Words words, void (Widget::*set)(const QString&))
{
    if (!words) {
        keep(widget, key, nullptr);
        return;
    }
    auto reword = [widget, words = std::move(words), set] { (widget->*set)(words()); };
    reword();
    keep(widget, key, std::move(reword));
}

Words catalogued(const char* chinese)
{
    return [chinese] { return LanguageManager::instance().translate(QString::fromUtf8(chinese)); };
}

} // namespace

void setText(QLabel* label, Words words)
{
    setAndKeep(label, QStringLiteral("text"), std::move(words), &QLabel::setText);
}

void setText(QAbstractButton* button, Words words)
{
    setAndKeep(button, QStringLiteral("text"), std::move(words), &QAbstractButton::setText);
}

void setToolTip(QWidget* widget, Words words)
{
    setAndKeep(widget, QStringLiteral("toolTip"), std::move(words), &QWidget::setToolTip);
}

void setPlaceholder(QLineEdit* edit, Words words)
{
    setAndKeep(edit, QStringLiteral("placeholder"), std::move(words), &QLineEdit::setPlaceholderText);
}

void setPlaceholder(QPlainTextEdit* edit, Words words)
{
    setAndKeep(edit, QStringLiteral("placeholder"), std::move(words), &QPlainTextEdit::setPlaceholderText);
}

void setPlaceholder(QTextEdit* edit, Words words)
{
    setAndKeep(edit, QStringLiteral("placeholder"), std::move(words), &QTextEdit::setPlaceholderText);
}

void setTabText(QTabWidget* tabs, int index, Words words)
{
    const QString key = QStringLiteral("tab%1").arg(index);
    if (!words) {
        keep(tabs, key, nullptr);
        return;
    }
    auto reword = [tabs, index, words = std::move(words)] { tabs->setTabText(index, words()); };
    reword();
    keep(tabs, key, std::move(reword));
}

void setText(QLabel* label, const char* chinese)
{
    setText(label, catalogued(chinese));
}

void setText(QAbstractButton* button, const char* chinese)
{
    setText(button, catalogued(chinese));
}

void setToolTip(QWidget* widget, const char* chinese)
{
    setToolTip(widget, catalogued(chinese));
}

void setPlaceholder(QLineEdit* edit, const char* chinese)
{
    setPlaceholder(edit, catalogued(chinese));
}

void setPlaceholder(QTextEdit* edit, const char* chinese)
{
    setPlaceholder(edit, catalogued(chinese));
}

void setText(QLabel* label, std::nullptr_t)
{
    setText(label, Words());
}

void setText(QAbstractButton* button, std::nullptr_t)
{
    setText(button, Words());
}

void setToolTip(QWidget* widget, std::nullptr_t)
{
    setToolTip(widget, Words());
}

void follow(QObject* owner, const char* key, std::function<void()> reword)
{
    keep(owner, QString::fromLatin1(key), std::move(reword));
}

void reword(QObject* root)
{
    // Collected first: a wording may set, replace or end others as it runs.
    QList<QPointer<Wording>> wordings;
    for (Wording* wording : root->findChildren<Wording*>())
        wordings.append(wording);
    for (const QPointer<Wording>& wording : std::as_const(wordings)) {
        if (!wording)
            continue;
        // A copy: the wording may end or replace itself as it runs.
        const std::function<void()> reword = wording->reword;
        reword();
    }
}

bool owns(const QObject* object, const QString& key)
{
    return find(object, key) != nullptr;
}

} // namespace brontel::wording

#include "Wording.moc"
