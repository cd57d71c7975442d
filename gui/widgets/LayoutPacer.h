#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QAbstractTextDocumentLayout;
class QTextEdit;

namespace brontel {

// Lays out the text of a QTextEdit in the background in small steps.
//
// Given a long text at once (setPlainText, setDocument, or a new width on a
// resize), Qt lays out its top and then the rest from a timer, in steps that
// double up to 200,000 characters: over 100 ms each for text in many
// scripts. The pacer takes those timer steps over and lays the text out a
// few milliseconds at a time instead. Until the layout reaches the end the
// vertical scroll bar reaches only as far as the text laid out, so no
// scroll asks for the rest at once; it grows as the layout goes on.
class LayoutPacer : public QObject
{
    Q_OBJECT

public:
    explicit LayoutPacer(QTextEdit* view);

    // Follows the view's document: called after setDocument.
    void follow();
    // Whether the layout has reached the end of the text (or nothing lays
    // it out: the view has not been shown).
    bool isDone() const;
    // How much of the text is laid out, in percent.
    int percentDone() const;
    // Whether steps of the layout are being taken now.
    bool isRunning() const { return m_timer.isActive(); }

signals:
    // A step of the layout was taken (or the text changed).
    void progressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step();
    void limitScrollBar(qreal laidOutBottom);

    QTextEdit* m_view;
    QPointer<QAbstractTextDocumentLayout> m_layout;
    QTimer m_timer;
    int m_next = 0; // document position of the first block not laid out yet
};

} // namespace brontel
