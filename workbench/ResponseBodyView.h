#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

class QTextDocument;
class QTextEdit;
class QThread;

namespace brontel {

// Puts a response body into the read-only body view without freezing the
// window, however large the body:
// - up to 1 MB the text (indented when JSON) is set at once;
// - larger bodies are parsed, indented and laid into a document on a worker
//   thread; the first screenful is shown as soon as it is written, and the
//   finished document replaces it in the view;
// - beyond 16 MB the view shows the first 16 MB of the raw text and a line
//   saying the body was cut; text() still gives the whole body.
class ResponseBodyView : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kShowAtOnceLimit = 1024 * 1024;
    static constexpr qsizetype kShownLimit = 16 * 1024 * 1024;

    ResponseBodyView(QTextEdit* view, QObject* parent);
    ~ResponseBodyView() override;

    // Replaces what the view shows with the body's text.
    void show(const QByteArray& body);
    // Stops a display still in progress; what is shown stays.
    void stop();
    // The whole text of the last body, whatever part of it the view holds.
    QString text() const;
    bool isShowing() const { return m_showing; }

    // The line that ends the view of a body over kShownLimit.
    static QString cutNotice(qint64 bodyBytes);

signals:
    // The first screenful of the body is in the view.
    void firstScreenShown();
    // The whole body is in the view.
    void shown();

private:
    void startWorker(const QByteArray& body);
    void showFirstScreen(quint64 generation, const QString& text);
    void adopt(quint64 generation, QTextDocument* document, const QString& text);

    QTextEdit* m_view;
    QByteArray m_body;
    QString m_text; // the whole text shown; for a cut body text() decodes m_body instead
    bool m_showing = false;
    bool m_firstShown = false;
    bool m_cut = false;
    quint64 m_generation = 0;
    // The generation workers compare against, to stop early when outdated.
    std::shared_ptr<std::atomic<quint64>> m_current;
    QList<QPointer<QThread>> m_workers;
};

} // namespace brontel
