#include "gui/widgets/SoftLines.h"

#include "core/display/DisplayText.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>

namespace brontel::softlines {

namespace {

constexpr int kSoftProperty = QTextFormat::UserProperty + 0x51f7;

QTextBlockFormat formatFor(bool soft)
{
    QTextBlockFormat format;
    if (soft)
        format.setProperty(kSoftProperty, true);
    return format;
}

// The text of document positions [from, to), soft breaks left out.
QString textBetween(const QTextDocument* document, int from, int to)
{
    QString out;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from && !isSoft(block))
            out += QLatin1Char('\n');
        const int start = std::max(from - block.position(), 0);
        const int end = std::min(to - block.position(), block.length() - 1);
        if (end > start)
            out += QStringView(block.text()).sliced(start, end - start);
    }
    return out;
}

// Line separators read as line ends, non-breaking spaces as spaces, as the
// toolkit's plain text gives them.
QString asTyped(QString text)
{
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

} // namespace

bool isSoft(const QTextBlock& block)
{
    return block.blockFormat().boolProperty(kSoftProperty);
}

QString text(const QTextDocument* document)
{
    // The raw text holds a paragraph separator at each break; the soft
    // ones are dropped, the others become line ends.
    const QString raw = document->toRawText();
    QString out;
    out.reserve(raw.size());
    qsizetype from = 0;
    for (QTextBlock block = document->begin().next(); block.isValid(); block = block.next()) {
        const qsizetype separator = block.position() - 1;
        out += QStringView(raw).sliced(from, separator - from);
        if (!isSoft(block))
            out += QLatin1Char('\n');
        from = separator + 1;
    }
    out += QStringView(raw).sliced(from);
    if (out.endsWith(QChar::ParagraphSeparator)) // the document's own last separator
        out.chop(1);
    return asTyped(std::move(out));
}

QString selectedText(const QTextCursor& selection)
{
    if (!selection.hasSelection())
        return QString();
    return asTyped(textBetween(selection.document(), selection.selectionStart(), selection.selectionEnd()));
}

Feeder::Feeder(const QTextCursor& at, QString text, const display::LineMeasure& measure, bool joinPrevious)
    : m_cursor(at), m_text(std::move(text)), m_measure(measure), m_started(joinPrevious)
{
    m_cursor.setKeepPositionOnInsert(false); // the cursor moves on with what it adds
    m_cursor.clearSelection();
    m_currentSoft = isSoft(m_cursor.block());
    qreal widest = std::max({m_measure.wide, m_measure.emoji, m_measure.other});
    for (const qreal advance : m_measure.ascii)
        widest = std::max(widest, advance);
    m_fitsAtOnce = m_measure.measures() && widest > 0 ? qsizetype(m_measure.room / widest) / 2 : 0;
}

void Feeder::add(QString& batch, bool soft)
{
    m_blockLines = 0;
    m_blockChars = 0;
    m_madeSoft = m_madeSoft || soft;
    // A break of the current block's kind goes in with the text; a change
    // of kind needs a block of its own.
    if (soft == m_currentSoft) {
        batch += QChar::ParagraphSeparator;
        return;
    }
    if (!batch.isEmpty())
        m_cursor.insertText(batch);
    batch.clear();
    m_cursor.insertBlock(formatFor(soft));
    m_currentSoft = soft;
}

bool Feeder::feed(qint64 budgetNs)
{
    QElapsedTimer clock;
    clock.start();
    if (m_started)
        m_cursor.joinPreviousEditBlock();
    else
        m_cursor.beginEditBlock();
    m_started = true;
    QString batch;
    const QChar* text = m_text.constData();
    const qsizetype size = m_text.size();
    while (m_at < size && (batch.size() < 64 || clock.nsecsElapsed() < budgetNs)) {
        // The line's end: "\n", "\r\n", "\r", or a paragraph or line separator.
        // (Found once for a line broken into many soft paragraphs.)
        if (m_lineEnd < m_at) {
            m_lineEnd = m_at;
            while (m_lineEnd < size) {
                const char16_t c = text[m_lineEnd].unicode();
                if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
                    break;
                ++m_lineEnd;
            }
        }
        const qsizetype end = m_lineEnd;
        const QStringView line(text + m_at, end - m_at);
        const qsizetype fit = line.size() <= m_fitsAtOnce ? line.size() : display::fitting(line, m_measure);
        batch += line.first(fit);
        m_at += fit;
        m_blockChars += fit;
        if (fit < line.size()) {
            add(batch, true);
        } else if (end < size) {
            // Short lines share a paragraph, parted by line separators: a
            // paragraph costs more to make than a character.
            if (++m_blockLines < display::kLinesPerBlock && m_blockChars < display::kBlockChars)
                batch += QChar::LineSeparator;
            else
                add(batch, false);
            m_at = end + (text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n' ? 2 : 1);
        }
        if (batch.size() > 8 * 1024) {
            m_cursor.insertText(batch);
            batch.clear();
        }
    }
    if (!batch.isEmpty())
        m_cursor.insertText(batch);
    m_cursor.endEditBlock();
    return done();
}

qsizetype textPosition(const QTextDocument* document, int position)
{
    // Each soft break before the position is a character of the document
    // that the text does not have.
    qsizetype soft = 0;
    for (QTextBlock block = document->begin().next(); block.isValid() && block.position() <= position;
         block = block.next())
        soft += isSoft(block) ? 1 : 0;
    return position - soft;
}

int documentPosition(const QTextDocument* document, qsizetype textPosition)
{
    qsizetype soft = 0;
    for (QTextBlock block = document->begin().next(); block.isValid(); block = block.next()) {
        if (block.position() - (soft + (isSoft(block) ? 1 : 0)) > textPosition)
            break;
        soft += isSoft(block) ? 1 : 0;
    }
    return int(std::min<qsizetype>(textPosition + soft, document->characterCount() - 1));
}

bool handleKey(QTextCursor& cursor, const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        // A new line, never a continuation of the one it was typed in.
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.insertBlock(formatFor(false));
        cursor.endEditBlock();
        return true;
    }
    if (modifiers != Qt::NoModifier || cursor.hasSelection())
        return false;
    if (event->key() == Qt::Key_Backspace && cursor.atBlockStart() && isSoft(cursor.block())) {
        QTextCursor before(cursor);
        before.movePosition(QTextCursor::PreviousCharacter);
        if (before.atBlockStart())
            return false; // an empty soft block: the break goes
        before.deletePreviousChar();
        return true;
    }
    if (event->key() == Qt::Key_Delete && cursor.atBlockEnd() && cursor.block().next().isValid() &&
        isSoft(cursor.block().next())) {
        QTextCursor after(cursor);
        after.movePosition(QTextCursor::NextCharacter);
        if (after.atBlockEnd())
            return false;
        after.deleteChar();
        return true;
    }
    return false;
}

} // namespace brontel::softlines
