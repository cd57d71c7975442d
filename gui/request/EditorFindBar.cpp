#include "gui/request/EditorFindBar.h"

#include "core/i18n/LanguageManager.h"
#include "gui/i18n/Wording.h"
#include "gui/request/RequestEditors.h"
#include "gui/widgets/FindRow.h"
#include "gui/widgets/SoftLines.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>

namespace brontel {

EditorFindBar::EditorFindBar(BodyEdit* editor, QWidget* parent) : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("bodyFindBar"));
    const FindRow row = makeFindRow(this, QStringLiteral("bodyFind"));
    m_field = row.field;
    m_field->installEventFilter(this);
    m_count = row.count;
    m_case = row.matchCase;
    m_case->installEventFilter(this);
    QPushButton* up = row.previous;
    QPushButton* down = row.next;
    QPushButton* shut = row.close;

    // Typing keeps the match that grows under the cursor.
    connect(m_field, &QLineEdit::textChanged, this, [this] { find(selectionStart(), true); });
    // A change of case sensitivity starts at the current match too, so it stays selected if it
    // still fits.
    connect(m_case, &QCheckBox::toggled, this, [this] { find(selectionStart(), true); });
    connect(up, &QPushButton::clicked, this, &EditorFindBar::previous);
    connect(down, &QPushButton::clicked, this, &EditorFindBar::next);
    connect(shut, &QPushButton::clicked, this, &EditorFindBar::close);
    hide();
}

// The bar is shown before it takes the focus, and a term left from last time is searched at once.
void EditorFindBar::open()
{
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    find(selectionStart(), true);
}

void EditorFindBar::close()
{
    hide();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void EditorFindBar::next()
{
    // One past the current start, so the same match is not found again, yet one overlapping it is:
    // "aa" in "aaaa" is found at 0, 1 and 2.
    find(selectionStart() + 1, true);
}

void EditorFindBar::previous()
{
    find(selectionStart(), false);
}

qsizetype EditorFindBar::selectionStart() const
{
    return softlines::textPosition(m_editor->document(), m_editor->textCursor().selectionStart());
}

Qt::CaseSensitivity EditorFindBar::sensitivity() const
{
    return m_case->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

void EditorFindBar::find(qsizetype from, bool forward)
{
    const QString term = m_field->text();
    const QString text = m_editor->text();
    if (term.isEmpty()) {
        wording::setText(m_count, nullptr);
        m_count->clear();
        return;
    }
    qsizetype at = -1;
    if (forward) {
        at = text.indexOf(term, from, sensitivity());
        if (at < 0)
            at = text.indexOf(term, 0, sensitivity());
    } else {
        at = from > 0 ? text.lastIndexOf(term, from - 1, sensitivity()) : -1;
        if (at < 0)
            at = text.lastIndexOf(term, -1, sensitivity());
    }
    if (at < 0) {
        wording::setText(m_count, [] { return LanguageManager::instance().translate(QStringLiteral("无匹配")); });
        return;
    }
    // The match selected in the document, where the text's positions sit
    // after the editor's own breaks.
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(softlines::documentPosition(m_editor->document(), at));
    cursor.setPosition(softlines::documentPosition(m_editor->document(), at + term.size()),
                       QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
    m_editor->ensureCursorVisible();
    const qsizetype before = QStringView(text).left(at + term.size() - 1).count(term, sensitivity());
    const QString count = QStringLiteral("%1/%2").arg(before + 1).arg(QStringView(text).count(term, sensitivity()));
    wording::setText(m_count, [count] { return count; });
}

bool EditorFindBar::eventFilter(QObject* watched, QEvent* event)
{
    // The condition tests whether takeFindKey gave an answer, not what it was: an answer of false
    // is returned as well, and only no answer goes on to the base class.
    if (const std::optional<bool> stops = takeFindKey(*this, event, true, watched == m_field))
        return *stops;
    return QWidget::eventFilter(watched, event);
}

} // namespace brontel
