#pragma once

#include "workbench/DisplayText.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QJsonDocument;

namespace brontel::display {

// The most text the body view shows; a longer body (or a JSON body whose
// indented text is longer) shows its first part and a line saying so.
constexpr qsizetype kShownLimit = 16 * 1024 * 1024;

// The line that ends the view of a body over kShownLimit.
QString cutNotice(qint64 bodyBytes);
// The line that ends the view of a JSON body whose indented text is longer
// than kShownLimit.
QString indentCutNotice();

// The text copying gives for a body, worked out in one go: the indented
// JSON when it is JSON (and `indentJson`) and its text fits the limit, the
// body as text otherwise.
QString copyTextOf(const QByteArray& body, bool indentJson);

// The text shown for a small body when it is cheap to work out at once: the
// body as text, or its indented JSON when that is at most 8 × `limit`
// characters; nothing when the indented text is longer (deep nesting
// indents a few kilobytes into megabytes).
std::optional<QString> smallText(const QByteArray& body, bool indentJson, qsizetype limit);

// Where a ShownTextJob hands its results. Called on the thread that runs
// the job.
class ShownTextSink
{
public:
    virtual ~ShownTextSink() = default;
    // More slices of the text to show, in order. `restart`: what was handed
    // over before is not the start of the text after all (JSON the parser
    // refused once its top was shown); the view starts again with these.
    // False once the results are no longer wanted: the job ends.
    virtual bool deliver(QList<Slice> slices, bool restart) = 0;
    // The whole text was handed over. `cut`: the text shown is not all of
    // it. `copyText`: what copying the view gives (empty when cut).
    virtual void finish(bool cut, const QString& copyText) = 0;
    // Looked at between pieces of work: true ends the job early.
    virtual bool stopped() const = 0;
};

// Works out the text the body view shows for one body and hands it over in
// slices: the top of an indented JSON document first (long before the
// whole document is parsed), then the rest; a body over kShownLimit is cut
// there with a notice. Runs in one go on the caller's thread: the view runs
// it on a worker thread, tests run it directly.
class ShownTextJob
{
public:
    ShownTextJob(QByteArray body, bool indentJson) : m_body(std::move(body)), m_indentJson(indentJson) {}

    void run(ShownTextSink& sink);

private:
    bool flush(ShownTextSink& sink);
    bool addBytes(ShownTextSink& sink, QByteArrayView bytes);
    bool addText(ShownTextSink& sink, QStringView text);
    void done(ShownTextSink& sink, bool cut, const QString& copyText);
    void runCut(ShownTextSink& sink);
    void runIndented(ShownTextSink& sink, const QJsonDocument& doc, QString top);

    QByteArray m_body;
    bool m_indentJson;
    Shaper m_shaper;
    bool m_restart = false;
};

} // namespace brontel::display
