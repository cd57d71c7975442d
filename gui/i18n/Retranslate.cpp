#include "gui/i18n/Retranslate.h"

#include "core/i18n/LanguageManager.h"
#include "gui/i18n/Wording.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVariant>

namespace brontel {

namespace {

bool isStored(const QObject* object, const char* property)
{
    return !object->property(property).toString().isEmpty();
}

void rememberUnder(QObject* object, const char* property, const QString& text)
{
    if (!isStored(object, property))
        object->setProperty(property, text);
}

// The Chinese text a widget's current text stands for: the text kept at
// the last switch when the widget still shows that text's translation, the
// catalogue's Chinese for a text that is one of its English rows, the text
// itself otherwise (figures, names, a text the program put there since).
QString sourceOf(const QObject* object, const char* property, const QString& current)
{
    const QString kept = object->property(property).toString();
    const LanguageManager& lm = LanguageManager::instance();
    if (!kept.isEmpty() && (kept == current || lm.translate(kept) == current))
        return kept;
    const QString chinese = lm.chineseOf(current);
    return chinese.isEmpty() ? current : chinese;
}

// The rule shared by every kind: returns the text to show, or an empty string
// when the widget's text stays as it is. The text's Chinese source is kept
// under `property`; in English its translation is shown, in Chinese the
// source. A text the program set after the last switch is its own source:
// a switch never brings back an older text (a figure, a status) in place of
// a newer one.
QString retranslated(QObject* object, const QByteArray& property, const QString& current, bool english)
{
    if (current.isEmpty())
        return QString();
    const QString source = sourceOf(object, property.constData(), current);
    if (english || !object->property(property.constData()).toString().isEmpty() || source != current)
        object->setProperty(property.constData(), source);
    const QString shown = english ? LanguageManager::instance().translate(source) : source;
    return shown == current ? QString() : shown;
}

bool isUntouchedLabelText(const QString& text)
{
    return text == QStringLiteral("◆") || text == QStringLiteral("  ") || text == QStringLiteral("●") ||
           text == QStringLiteral("○");
}

template <typename Widget>
void treatText(Widget* widget, const char* property, bool english, QString (Widget::*get)() const,
               void (Widget::*set)(const QString&))
{
    // A text a wording owns is worded by it, after the tree.
    if (wording::owns(widget, QLatin1String(property) == QLatin1String("origPH") ? QStringLiteral("placeholder")
                                                                                  : QStringLiteral("text")))
        return;
    const QString text = retranslated(widget, property, (widget->*get)(), english);
    if (!text.isEmpty())
        (widget->*set)(text);
}

void treatComboBox(QComboBox* combo, bool english)
{
    if (combo->count() > 19)
        return;
    for (int i = 0; i < combo->count(); ++i) {
        const QString current = combo->itemText(i);
        const QString text =
            retranslated(combo, QStringLiteral("origItem%1").arg(i).toUtf8(), current, english);
        // In English an item is only rewritten when its translation differs.
        if (!text.isEmpty() && !(english && text == current))
            combo->setItemText(i, text);
    }
}

void treatTabWidget(QTabWidget* tabs, bool english)
{
    for (int i = 0; i < tabs->count(); ++i) {
        if (wording::owns(tabs, QStringLiteral("tab%1").arg(i)))
            continue;
        const QString text =
            retranslated(tabs, QStringLiteral("tab%1").arg(i).toUtf8(), tabs->tabText(i), english);
        if (!text.isEmpty())
            tabs->setTabText(i, text);
    }
}

// Each widget gets the treatment of the first kind it is an instance of.
void treatWidget(QWidget* widget, bool english)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (!isUntouchedLabelText(label->text()))
            treatText<QLabel>(label, "origText", english, &QLabel::text, &QLabel::setText);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        treatText<QAbstractButton>(button, "origText", english, &QAbstractButton::text,
                                   &QAbstractButton::setText);
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        treatText<QAbstractButton>(check, "origText", english, &QAbstractButton::text,
                                   &QAbstractButton::setText);
    } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        treatText<QAbstractButton>(radio, "origText", english, &QAbstractButton::text,
                                   &QAbstractButton::setText);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        treatText<QGroupBox>(group, "origText", english, &QGroupBox::title, &QGroupBox::setTitle);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        treatTabWidget(tabs, english);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        treatText<QPlainTextEdit>(plain, "origPH", english, &QPlainTextEdit::placeholderText,
                                  &QPlainTextEdit::setPlaceholderText);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        treatText<QLineEdit>(line, "origPH", english, &QLineEdit::placeholderText,
                             &QLineEdit::setPlaceholderText);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        treatComboBox(combo, english);
    }
}

} // namespace

void rememberOriginalText(QObject* object, const QString& text)
{
    rememberUnder(object, "origText", text);
}

void retranslateWidgetTree(QWidget* root)
{
    const bool english = LanguageManager::instance().isEnglish();
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        treatWidget(widget, english);
    const QString title = retranslated(root, "origTitle", root->windowTitle(), english);
    if (!title.isEmpty())
        root->setWindowTitle(title);
    // Then the texts the program set as it ran.
    wording::reword(root);
}

} // namespace brontel
