#include "gui/response/ResponseTextEdit.h"

#include "gui/response/PendingPlace.h"
#include "gui/widgets/LayoutPacer.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace brontel {

ResponseTextEdit::ResponseTextEdit(QWidget* parent)
    : QTextEdit(parent), m_pacer(new LayoutPacer(this)), m_place(new PendingPlace(this, m_pacer))
{
    setReadOnly(true);
    setAcceptRichText(false);
    // A read-only view needs no undo history.
    setUndoRedoEnabled(false);
}

void ResponseTextEdit::keyPressEvent(QKeyEvent* event)
{
    // Home and End, with Ctrl or without, go to the top and the bottom. The
    // bottom of a text still being laid out is gone to once it is there.
    const bool plainOrCtrl = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::ControlModifier;
    if (plainOrCtrl && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        if (event->key() == Qt::Key_End) {
            m_place->showEnd();
        } else {
            m_place->drop();
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        }
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void ResponseTextEdit::mousePressEvent(QMouseEvent* event)
{
    m_place->drop(); // the user went elsewhere
    QTextEdit::mousePressEvent(event);
}

void ResponseTextEdit::showSelection(qsizetype from, qsizetype to)
{
    m_place->show(int(from), int(to));
}

void ResponseTextEdit::setHighlights(QList<std::pair<qsizetype, qsizetype>> ranges)
{
    if (ranges.isEmpty() && m_highlights.isEmpty())
        return;
    m_highlights = std::move(ranges);
    viewport()->update();
}

void ResponseTextEdit::paintEvent(QPaintEvent* event)
{
    if (!m_highlights.isEmpty()) {
        QPainter painter(viewport());
        const QPointF scrolled(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        const QColor colour(QStringLiteral("#854D0E"));
        for (const auto& [from, to] : m_highlights) {
            for (QTextBlock block = document()->findBlock(int(from)); block.isValid() && block.position() < to;
                 block = block.next()) {
                const QTextLayout* layout = block.layout();
                const qsizetype start = std::max<qsizetype>(0, from - block.position());
                const qsizetype end = std::min<qsizetype>(to - block.position(), block.length() - 1);
                for (int i = 0; layout && i < layout->lineCount(); ++i) {
                    const QTextLine line = layout->lineAt(i);
                    const int lineStart = int(std::max<qsizetype>(start, line.textStart()));
                    const int lineEnd = int(std::min<qsizetype>(end, line.textStart() + line.textLength()));
                    if (lineStart >= lineEnd)
                        continue;
                    const qreal x1 = line.cursorToX(lineStart);
                    const qreal x2 = line.cursorToX(lineEnd);
                    painter.fillRect(QRectF(layout->position() + scrolled +
                                                QPointF(std::min(x1, x2), line.y()),
                                            QSizeF(std::abs(x2 - x1), line.height())),
                                     colour);
                }
            }
        }
    }
    QTextEdit::paintEvent(event);
}

void ResponseTextEdit::dropHeldText()
{
    delete m_held;
    m_held = nullptr;
}

void ResponseTextEdit::clearText()
{
    m_place->drop();
    dropHeldText();
    document()->clear();
    m_breaks.clear();
}

namespace {

qsizetype appendTo(QTextDocument* document, QStringView text)
{
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    const qsizetype at = cursor.position();
    cursor.insertText(text.toString());
    return at;
}

// The start of `text` to show ahead of the whole, at most `room`
// characters: whole lines where there are any.
QStringView previewPart(QStringView text, qsizetype room)
{
    if (text.size() <= room)
        return text;
    for (qsizetype i = room; i > 0; --i) {
        if (text[i - 1] == QChar::LineSeparator || text[i - 1] == u'\n')
            return text.first(i);
    }
    return text.first(room - (text[room - 1].isHighSurrogate() ? 1 : 0));
}

} // namespace

qsizetype ResponseTextEdit::appendSlice(const display::Slice& slice)
{
    m_breaks += slice.breaks;
    if (!m_held)
        return appendTo(document(), slice.text);
    if (m_previewRoom > 0) {
        const QStringView part = previewPart(slice.text, m_previewRoom);
        appendTo(document(), part);
        // Once a slice did not fit, the preview is full.
        m_previewRoom = part.size() == slice.text.size() ? m_previewRoom - part.size() : 0;
    }
    return appendTo(m_held, slice.text);
}

void ResponseTextEdit::holdText(qsizetype previewChars)
{
    dropHeldText();
    // A document with no layout: the view's own settings, no undo history.
    const QTextDocument* shown = document();
    m_held = new QTextDocument(this);
    m_held->setUndoRedoEnabled(false);
    m_held->setDefaultFont(shown->defaultFont());
    m_held->setDefaultTextOption(shown->defaultTextOption());
    m_held->setDocumentMargin(shown->documentMargin());
    m_held->setDefaultStyleSheet(shown->defaultStyleSheet());
    m_held->setIndentWidth(shown->indentWidth());
    m_previewRoom = previewChars;
}

void ResponseTextEdit::showHeldText()
{
    if (!m_held)
        return;
    if (m_held->characterCount() == document()->characterCount()) {
        dropHeldText(); // the view shows it all already
        return;
    }
    // A selection the user made meanwhile is kept (the text is the same).
    const QTextCursor was = textCursor();
    const bool selected = was.hasSelection();
    const int anchor = was.anchor(), position = was.position();
    const int scrolledTo = verticalScrollBar()->value(), scrolledAcross = horizontalScrollBar()->value();
    // The view's first document belongs to Qt, which deletes it when it is
    // replaced; the documents held back here are this view's to delete.
    QTextDocument* const previous = document()->parent() == this ? document() : nullptr;
    // The view lays a new document out lazily: the top now, the rest from
    // a timer, a step at a time. End pressed on the top shown so far goes
    // to the end of the whole text once it is laid out.
    const bool toEnd = m_place->wantsEnd();
    m_place->drop();
    setDocument(m_held);
    m_pacer->follow();
    m_held = nullptr;
    delete previous;
    if (selected) {
        QTextCursor cursor(document());
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
    verticalScrollBar()->setValue(scrolledTo);
    horizontalScrollBar()->setValue(scrolledAcross);
    if (toEnd)
        m_place->showEnd();
}

bool ResponseTextEdit::isLaidOut() const
{
    return m_pacer->isDone();
}

qsizetype ResponseTextEdit::documentPosition(qsizetype shown) const
{
    // Break i stands at document position b_i, before the shown character
    // b_i - i: every break at or before a shown character moves it one on.
    qsizetype low = 0, high = m_breaks.size();
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        if (m_breaks.at(mid) - mid <= shown)
            low = mid + 1;
        else
            high = mid;
    }
    return shown + low;
}

qsizetype ResponseTextEdit::shownPosition(qsizetype position) const
{
    return position - (std::lower_bound(m_breaks.cbegin(), m_breaks.cend(), position) - m_breaks.cbegin());
}

qsizetype ResponseTextEdit::endPosition() const
{
    return document()->characterCount() - 1;
}

void ResponseTextEdit::removeFrom(qsizetype position)
{
    QTextCursor cursor(document());
    cursor.setPosition(int(position));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_breaks.erase(std::lower_bound(m_breaks.begin(), m_breaks.end(), position), m_breaks.end());
}

QString ResponseTextEdit::shownText() const
{
    return shownText(0, document()->characterCount() - 1);
}

QString ResponseTextEdit::shownText(qsizetype from, qsizetype to) const
{
    // Read from the blocks, not through a text cursor: a cursor placed in
    // text the layout has not reached yet has it lay out everything before.
    QString out;
    out.reserve(std::max<qsizetype>(0, to - from));
    auto brk = std::lower_bound(m_breaks.cbegin(), m_breaks.cend(), from);
    for (QTextBlock block = document()->findBlock(int(from)); block.isValid() && block.position() < to;
         block = block.next()) {
        const qsizetype start = block.position();
        const QString text = block.text();
        // The block's characters, then its end (a paragraph separator).
        const qsizetype last = std::min(to, start + text.size() + 1);
        for (qsizetype at = std::max(from, start); at < last; ++at) {
            if (brk != m_breaks.cend() && *brk == at) {
                ++brk;
                continue;
            }
            const QChar c = at - start < text.size() ? text.at(at - start) : QChar(QChar::ParagraphSeparator);
            if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
                out += QLatin1Char('\n');
            else if (c == QChar::Nbsp)
                out += QLatin1Char(' ');
            else
                out += c;
        }
    }
    return out;
}

void ResponseTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    if (m_extendMenu)
        m_extendMenu(menu);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMimeData* ResponseTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* mime = new QMimeData;
    mime->setText(shownText(cursor.selectionStart(), cursor.selectionEnd()));
    return mime;
}

} // namespace brontel
