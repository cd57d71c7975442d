#pragma once

#include <QObject>
#include <QString>

class QTextEdit;

namespace brontel {

// Puts a response body into the read-only body view.
class ResponseBodyView : public QObject
{
    Q_OBJECT

public:
    ResponseBodyView(QTextEdit* view, QObject* parent);

    // Replaces what the view shows with the body's text (indented when JSON).
    void show(const QByteArray& body);
    // Stops a display still in progress; what is shown stays.
    void stop();
    // The whole text of the last body, whatever part of it the view holds.
    QString text() const;

private:
    QTextEdit* m_view;
};

} // namespace brontel
