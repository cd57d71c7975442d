/*
 * Switches the texts of a widget tree to their translations and back. retranslateWidgetTree reads
 * the language once, and treatWidget then picks a treatment for each descendant by its class. The
 * first switch to English stores the original text in a dynamic property on the widget itself, and
 * leaving English reads it back from there. A stored original is not overwritten, so repeated
 * English passes keep it.
 */
#include "i18n/Retranslate.h"

#include "i18n/LanguageManager.h"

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

// An unset property reads as an empty string, so "never stored" and "stored empty" count as the
// same.
bool isStored(const QObject* object, const char* property)
{
    return !object->property(property).toString().isEmpty();
}

// The common rule for one text: returns the text to show, or a null string
// when the widget's text stays as it is.
QString retranslated(QObject* object, const QByteArray& property, const QString& current, bool english)
{
    if (current.isEmpty())
        return QString();
    // On a second English pass current is already the translation; storing it then would lose the
    // original.
    if (english) {
        if (!isStored(object, property.constData()))
            object->setProperty(property.constData(), current);
        return LanguageManager::instance().translate(current);
    }
    // Empty when nothing was stored, which callers take as "leave the text alone".
    return object->property(property.constData()).toString();
}

// Labels that hold just one of these symbols, or two spaces, are neither stored nor translated.
bool isUntouchedLabelText(const QString& text)
{
    return text == QStringLiteral("◆") || text == QStringLiteral("  ") || text == QStringLiteral("●") ||
           text == QStringLiteral("○");
}

template <typename Widget, typename Getter, typename Setter>
void treatText(Widget* widget, const char* property, bool english, Getter get, Setter set)
{
    const QString text = retranslated(widget, property, (widget->*get)(), english);
    if (!text.isEmpty())
        (widget->*set)(text);
}

void treatButtonText(QAbstractButton* button, bool english)
{
    const QString current = button->text();
    if (current.isEmpty())
        return;
    if (english) {
        rememberOriginalText(button, current);
        button->setText(LanguageManager::instance().translate(current));
    } else if (isStored(button, "origText")) {
        button->setText(button->property("origText").toString());
    }
}

void treatComboBox(QComboBox* combo, bool english)
{
    // A combo box of 19 items is still treated; one of 20 is left alone in both directions.
    if (combo->count() > 19)
        return;
    for (int i = 0; i < combo->count(); ++i) {
        // Originals are keyed by position (item 3 is kept in origItem3), so items must keep their
        // places between the switch to English and the switch back.
        const QByteArray property = QStringLiteral("origItem%1").arg(i).toUtf8();
        const QString current = combo->itemText(i);
        if (current.isEmpty())
            continue;
        if (english) {
            if (!isStored(combo, property.constData()))
                combo->setProperty(property.constData(), current);
            const QString translated = LanguageManager::instance().translate(current);
            if (translated != current)
                combo->setItemText(i, translated);
        } else if (isStored(combo, property.constData())) {
            combo->setItemText(i, combo->property(property.constData()).toString());
        }
    }
}

void treatTabWidget(QTabWidget* tabs, bool english)
{
    for (int i = 0; i < tabs->count(); ++i) {
        // Keyed by tab position, as the items of a combo box are.
        const QByteArray property = QStringLiteral("tab%1").arg(i).toUtf8();
        const QString text = retranslated(tabs, property, tabs->tabText(i), english);
        if (!text.isEmpty())
            tabs->setTabText(i, text);
    }
}

void treatWidget(QWidget* widget, bool english)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QString current = label->text();
        if (current.isEmpty() || isUntouchedLabelText(current))
            return;
        if (english) {
            rememberOriginalText(label, current);
            label->setText(LanguageManager::instance().translate(current));
        } else if (isStored(label, "origText")) {
            label->setText(label->property("origText").toString());
        }
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        treatButtonText(button, english);
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        treatButtonText(check, english);
    } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        treatButtonText(radio, english);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        const QString current = group->title();
        if (current.isEmpty())
            return;
        if (english) {
            rememberOriginalText(group, current);
            group->setTitle(LanguageManager::instance().translate(current));
        } else if (isStored(group, "origText")) {
            group->setTitle(group->property("origText").toString());
        }
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        treatTabWidget(tabs, english);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        // For editors only the placeholder changes; what the user typed is not touched.
        treatText(plain, "origPH", english, &QPlainTextEdit::placeholderText, &QPlainTextEdit::setPlaceholderText);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        treatText(line, "origPH", english, &QLineEdit::placeholderText, &QLineEdit::setPlaceholderText);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        treatComboBox(combo, english);
    }
}

} // namespace

void rememberOriginalText(QObject* object, const QString& text)
{
    // The first text stored wins, so callers may call this on every pass.
    if (!isStored(object, "origText"))
        object->setProperty("origText", text);
}

void retranslateWidgetTree(QWidget* root)
{
    const bool english = LanguageManager::instance().language() == 1;
    // The search is recursive but leaves out root itself, which is why the window title is handled
    // separately below.
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        treatWidget(widget, english);
    const QString title = retranslated(root, "origTitle", root->windowTitle(), english);
    if (!title.isEmpty())
        root->setWindowTitle(title);
}

} // namespace brontel
