/*
 * Prepares text for a text view and computes what copying it back gives. normalizedLineEnds() and
 * copiedText() work on a whole string, CopyText does the same on pieces. Shaper::add() cuts its
 * input into runs at line ends; append() puts them on lines by character count, or
 * appendMeasured() by drawn width, and endLine() writes the separators. Text gathers in m_open
 * until closeSlice() moves it to m_done, from where take() hands it out. finish() must come before
 * the last take(), or the end of the text is missing.
 */
#include "core/display/DisplayText.h"

namespace brontel::display {

namespace {

// Unicode noncharacters that Qt's text documents use as frame marks.
constexpr char16_t kBeginningOfFrame = 0xfdd0;
constexpr char16_t kEndOfFrame = 0xfdd1;

bool isLineEnd(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator ||
           c == kBeginningOfFrame || c == kEndOfFrame;
}

} // namespace

QString normalizedLineEnds(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue; // the "\n" ends the line
        out += isLineEnd(c) ? QChar(u'\n') : QChar(c);
    }
    return out;
}

QString copiedText(QStringView text)
{
    QString out = normalizedLineEnds(text);
    out.replace(QChar::Nbsp, QLatin1Char(' '));
    return out;
}

void CopyText::add(QStringView piece)
{
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const char16_t c = piece[i].unicode();
        // The "\n" for a "\r" is written at once, so a "\n" right after it must be dropped. The
        // flag outlives the call, and an empty piece leaves it alone: "a\r", "", "\nb" gives
        // "a\nb".
        if (m_pendingCr) {
            m_pendingCr = false;
            if (c == u'\n') {
                // The "\r" before it was the line end.
                runStart = i + 1;
                continue;
            }
        }
        if (!isLineEnd(c) && c != QChar::Nbsp)
            continue;
        m_text += piece.sliced(runStart, i - runStart);
        m_text += c == QChar::Nbsp ? QChar(u' ') : QChar(u'\n');
        m_pendingCr = c == u'\r';
        runStart = i + 1;
    }
    m_text += piece.sliced(runStart);
}

void Shaper::add(QStringView piece)
{
    if (piece.isEmpty())
        return; // a "\r" that ended the last piece may still meet its "\n"
    qsizetype from = 0;
    if (m_pendingCr) {
        m_pendingCr = false;
        if (!piece.isEmpty() && piece[0] == u'\n')
            from = 1; // the rest of a "\r\n" whose "\r" ended the last piece
    }
    qsizetype runStart = from;
    for (qsizetype i = from; i < piece.size(); ++i) {
        const char16_t c = piece[i].unicode();
        if (!isLineEnd(c))
            continue;
        append(piece.sliced(runStart, i - runStart));
        endLine(false);
        // A line end counts as one character, "\r\n" included, which keeps textChars() equal to
        // the length normalizedLineEnds() would give.
        ++m_textChars;
        if (c == u'\r') {
            if (i + 1 == piece.size())
                m_pendingCr = true;
            else if (piece[i + 1] == u'\n')
                ++i;
        }
        runStart = i + 1;
    }
    append(piece.sliced(runStart));
}

void Shaper::append(QStringView run)
{
    if (m_measure.measures()) {
        appendMeasured(run);
        return;
    }
    while (!run.isEmpty()) {
        // A full line is broken when more text arrives for it, not when it fills up. Exactly
        // kLongestLine characters followed by a real line end therefore get no display-only break.
        if (m_lineChars >= kLongestLine)
            endLine(true);
        qsizetype take = std::min(run.size(), kLongestLine - m_lineChars);
        // A surrogate pair stays on one line.
        if (take < run.size() && run[take - 1].isHighSurrogate())
            take += take > 1 ? -1 : 1;
        m_open.text += run.first(take);
        // More of this line follows: it is full, whatever was taken.
        m_lineChars = take < run.size() ? kLongestLine : m_lineChars + take;
        m_blockChars += take;
        m_position += take;
        m_textChars += take;
        run = run.sliced(take);
        if (m_open.text.size() >= kSliceChars)
            closeSlice();
    }
}

void Shaper::appendMeasured(QStringView run)
{
    // Counted on arrival, since held text reaches m_open later, perhaps in another call.
    m_textChars += run.size();
    while (!run.isEmpty()) {
        // m_held is the whole visual line so far, from its first character. fitting() can thus
        // measure from x = 0, with tab stops in the right place.
        if (m_held.isEmpty()) {
            const qsizetype fit = fitting(run, m_measure);
            if (fit == run.size()) {
                m_held = run.toString();
                return;
            }
            place(run.first(fit));
            endLine(true);
            run = run.sliced(fit);
            continue;
        }
        // What is held fits; with the run's next characters it may not.
        const qsizetype heldSize = m_held.size();
        const QString joined = m_held + run.first(std::min(run.size(), m_measure.mostChars + 1));
        const qsizetype fit = fitting(joined, m_measure);
        if (fit == joined.size()) {
            m_held = joined; // all of the run, since no line fits more than mostChars
            return;
        }
        // The break may fall inside the held text. With room for 5, "abc d" held and "efgh" added,
        // fitting() gives 4: "abc " is placed, "d" stays held for the next line, and the next pass
        // joins it to "defgh".
        if (fit <= heldSize) {
            place(QStringView(m_held).first(fit));
            m_held.remove(0, fit);
        } else {
            place(m_held);
            place(run.first(fit - heldSize));
            run = run.sliced(fit - heldSize);
            m_held.clear();
        }
        endLine(true);
    }
}

void Shaper::place(QStringView text)
{
    m_open.text += text;
    m_position += text.size();
    m_blockChars += text.size();
    if (m_open.text.size() >= kSliceChars)
        closeSlice();
}

void Shaper::placeHeld()
{
    if (m_held.isEmpty())
        return;
    place(m_held);
    m_held.clear();
}

void Shaper::endLine(bool displayOnly)
{
    // At a display-only break the text still held belongs to the next line, so it must not be
    // placed here.
    if (!displayOnly)
        placeHeld();
    // Recorded before m_position moves on, so it is the position of the separator itself, counted
    // from the start of the document and not of the slice.
    if (displayOnly)
        m_open.breaks.append(m_position);
    ++m_blockLines;
    // "\n" starts a new paragraph, a line separator stays in the current one. A display-only break
    // can become either, so the breaks list, not the character, tells it from a real line end.
    if (m_blockChars >= kBlockChars || m_blockLines >= kLinesPerBlock) {
        m_open.text += QLatin1Char('\n');
        m_blockChars = 0;
        m_blockLines = 0;
    } else {
        m_open.text += QChar::LineSeparator;
    }
    ++m_position;
    m_lineChars = 0;
    if (m_open.text.size() >= kSliceChars)
        closeSlice();
}

void Shaper::closeSlice()
{
    if (m_open.text.isEmpty())
        return;
    m_done.append(std::move(m_open));
    m_open = Slice();
}

void Shaper::finish()
{
    m_pendingCr = false;
    // Held text has to go into the open slice before that slice is closed.
    placeHeld();
    closeSlice();
}

QList<Slice> Shaper::take()
{
    QList<Slice> done;
    done.swap(m_done);
    return done;
}

} // namespace brontel::display
