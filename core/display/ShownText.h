#pragma once

#include "core/display/DisplayText.h"
#include "core/json/JsonStream.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace brontel::display {

// The most text the body view shows; a longer body (or a JSON body whose
// indented text is longer) shows its first part and a line saying so.
constexpr qsizetype kShownLimit = 16 * 1024 * 1024;

// Whether the view shows all of a body's text, and if not, why not.
enum class Truncation {
    None,
    Size,   // the body is longer than kShownLimit
    Indent, // a JSON body whose indented text is longer than kShownLimit
};

// The length of the longest prefix of `bytes` no longer than `limit` that
// does not end inside a UTF-8 sequence that the bytes after the cut would
// complete: decoding the prefix and the rest apart gives the same text as
// decoding the whole, whatever the bytes (stray continuation bytes too).
qsizetype utf8Cut(QByteArrayView bytes, qsizetype limit);

// The bytes of a body that came in pieces, taken in chunks that each end
// where utf8Cut would cut: decoding the chunks one by one gives the text of
// the whole. With `limit`, only that many bytes are walked (the last chunk
// may end a few bytes short of it, where a sequence would be cut).
class Utf8Chunks
{
public:
    explicit Utf8Chunks(const QList<QByteArray>& pieces, qint64 limit = -1);
    // The next chunk of at most `size` bytes (a few more when a sequence
    // left over from the last chunk comes first); false at the end.
    bool next(QByteArray& chunk, qsizetype size);

private:
    bool peek(char& byte) const;
    const QList<QByteArray>& m_pieces;
    qint64 m_left;
    qsizetype m_piece = 0;
    qsizetype m_offset = 0;
    QByteArray m_carry;
};

qint64 totalSize(const QList<QByteArray>& pieces);
QByteArray joined(const QList<QByteArray>& pieces);

// The text copying gives for a body, worked out in one go: the indented
// JSON when it is JSON (and `indentJson`) and its text fits the limit, the
// body as text otherwise. The body is decoded in `charset` (a name
// encoding::forLabel() names; empty for UTF-8). A body above kShownLimit
// gives the text the view shows of it, its first kShownLimit bytes, decoded
// a chunk at a time into one string, never joined; `stopped` is looked at
// between chunks, and the result is empty when it said stop.
QString copyTextOf(const QList<QByteArray>& body, bool indentJson, const std::function<bool()>& stopped = {},
                   const QByteArray& charset = QByteArray());
inline QString copyTextOf(const QByteArray& body, bool indentJson)
{
    return copyTextOf(QList<QByteArray>{body}, indentJson);
}

// The first `size` bytes of a body that came in pieces (fewer if shorter).
QByteArray firstBytes(const QList<QByteArray>& pieces, qsizetype size);

// The text shown for a small body when it is cheap to work out at once: the
// body as text, or its indented JSON when that is at most 8 × `limit`
// characters; nothing when the indented text is longer (deep nesting
// indents a few kilobytes into megabytes).
std::optional<QString> smallText(const QByteArray& body, bool indentJson, qsizetype limit,
                                 const QByteArray& charset = QByteArray());

// Where a ShownTextJob hands its results. Called on the thread that runs
// the job.
class ShownTextSink
{
public:
    virtual ~ShownTextSink() = default;
    // More slices of the text to show, in order. False once the results are
    // no longer wanted: the job ends.
    virtual bool deliver(QList<Slice> slices) = 0;
    // The whole text was handed over. `truncation`: whether the text shown is all
    // of it (the view adds the notice). `copyText`: what copying the view
    // gives (empty when cut).
    virtual void finish(Truncation truncation, const QString& copyText) = 0;
    // Looked at between pieces of work: true ends the job early.
    virtual bool stopped() const = 0;
};

// Works out the text the body view shows for one body and hands it over in
// slices: an indented JSON document as it is written, its top first; a
// body over kShownLimit is cut there (only that much of it is ever decoded). Runs in one go on the
// caller's thread: the view runs it on a worker thread, tests run it
// directly.
class ShownTextJob
{
public:
    // `charset`: what the body is decoded with (empty for UTF-8).
    // `measure`: the view's, to break long lines where it would wrap them.
    ShownTextJob(QList<QByteArray> body, bool indentJson, QByteArray charset = QByteArray(),
                 const LineMeasure& measure = LineMeasure())
        : m_body(std::move(body)), m_indentJson(indentJson), m_charset(std::move(charset)), m_shaper(measure)
    {}
    ShownTextJob(const QByteArray& body, bool indentJson) : ShownTextJob(QList<QByteArray>{body}, indentJson)
    {}

    void run(ShownTextSink& sink);

private:
    bool flush(ShownTextSink& sink);
    bool addText(ShownTextSink& sink, QStringView text);
    void done(ShownTextSink& sink, Truncation truncation, const QString& copyText);
    void runText(ShownTextSink& sink, Truncation truncation);
    void runIndented(ShownTextSink& sink, const json::Document& doc);

    QList<QByteArray> m_body;
    bool m_indentJson;
    QByteArray m_charset;
    Shaper m_shaper;
};

} // namespace brontel::display
