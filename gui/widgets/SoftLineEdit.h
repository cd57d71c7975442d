#pragma once

#include "gui/widgets/SoftLines.h"
#include "gui/widgets/ViewMeasure.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTextDocument>
#include <QTimer>

#include <limits>
#include <memory>
#include <vector>

namespace brontel {

// An editor (QPlainTextEdit or QTextEdit) that takes text of any size and
// shape without holding the window: long lines are kept as soft paragraphs
// (see softlines), and a large paste or text goes in a few milliseconds at
// a time. Copy, cut and drag leave the soft breaks out; text() is the text
// as typed.
template <class Edit> class SoftLineEdit : public Edit
{
public:
    // A resize waits this long for the next before long lines are broken
    // again for the new width.
    static constexpr int kReflowDelayMs = 150;
    // Text up to this size goes in at once.
    static constexpr qsizetype kAtOnce = 64 * 1024;
    // Time each step of a larger text takes before the window runs again.
    static constexpr qint64 kStepNs = 8 * 1000 * 1000;

    explicit SoftLineEdit(QWidget* parent = nullptr) : Edit(parent)
    {
        m_step.setInterval(0);
        QObject::connect(&m_step, &QTimer::timeout, this, [this] { step(); });
        m_reflow.setSingleShot(true);
        m_reflow.setInterval(kReflowDelayMs);
        QObject::connect(&m_reflow, &QTimer::timeout, this, [this] { reflow(); });
        QObject::connect(this->document(), &QTextDocument::contentsChanged, this,
                         [this] { m_textValid = false; });
    }

    // The text as typed, line ends as "\n" (what is still being added too).
    QString text() const
    {
        if (m_feeder) {
            const QTextCursor at = m_feeder->cursor();
            QTextCursor before(this->document());
            before.setPosition(at.position(), QTextCursor::KeepAnchor);
            QTextCursor after(at);
            after.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            return softlines::selectedText(before) + m_feeder->rest() + softlines::selectedText(after);
        }
        if (!m_textValid) {
            m_text = softlines::text(this->document());
            m_textValid = true;
        }
        return m_text;
    }

    // Replaces the text; the undo history starts anew.
    void setText(const QString& text)
    {
        stopAdding();
        this->document()->setUndoRedoEnabled(false);
        this->document()->clear();
        this->document()->setUndoRedoEnabled(true);
        m_hasSoft = false;
        add(QTextCursor(this->document()), text, false);
    }

    // Whether text is still being added.
    bool isAdding() const { return m_feeder != nullptr; }

    // Keys typed while a paste goes in wait for it (the window stays free);
    // before the text is read for what it holds, they land: the paste goes
    // in whole first, then they do.
    void settle()
    {
        if (!m_waitingKeys.empty())
            finishAdding();
    }

protected:
    display::LineMeasure measure() const
    {
        return viewMeasure(this, this->document(), this->tabStopDistance());
    }
    qreal room() const { return lineRoom(this, this->document()); }

    void keyPressEvent(QKeyEvent* event) override
    {
        // A key goes after a text still going in, as in any editor: during a
        // paste it waits for the paste's end, where the cursor lands (the
        // cursor is only where the paste has reached); during another
        // text's loading, the rest goes in first.
        if (m_feeder && m_moveCursor) {
            m_waitingKeys.push_back(std::make_unique<QKeyEvent>(event->type(), event->key(),
                                                                event->modifiers(), event->text(),
                                                                event->isAutoRepeat(), event->count()));
            event->accept();
            return;
        }
        finishAdding();
        QTextCursor cursor = this->textCursor();
        if (!this->isReadOnly() && softlines::handleKey(cursor, event)) {
            this->setTextCursor(cursor);
            this->ensureCursorVisible();
            event->accept();
            return;
        }
        Edit::keyPressEvent(event);
    }

    void inputMethodEvent(QInputMethodEvent* event) override
    {
        if (!event->commitString().isEmpty() || !event->preeditString().isEmpty())
            finishAdding();
        Edit::inputMethodEvent(event);
    }

    QMimeData* createMimeDataFromSelection() const override
    {
        auto* mime = new QMimeData;
        mime->setText(softlines::selectedText(this->textCursor()));
        return mime;
    }

    void insertFromMimeData(const QMimeData* source) override
    {
        if (this->isReadOnly() || !source || !source->hasText())
            return;
        // A paste still going in goes in whole first.
        finishAdding();
        QTextCursor cursor = this->textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.endEditBlock();
        add(cursor, source->text(), true);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        Edit::resizeEvent(event);
        reflowLater();
    }

    void showEvent(QShowEvent* event) override
    {
        Edit::showEvent(event);
        reflowLater();
    }

private:
    // Soft paragraphs made for another width (or by count, while the editor
    // was hidden) are made again for this one.
    void reflowLater()
    {
        if (m_hasSoft && room() != m_room)
            m_reflow.start();
    }

    void reflow()
    {
        if (m_feeder) {
            m_reflow.start(); // after what is going in
            return;
        }
        if (!m_hasSoft || room() == m_room)
            return;
        const QString whole = text();
        const QTextCursor cursor = this->textCursor();
        const qsizetype at = softlines::textPosition(this->document(), cursor.position());
        QTextCursor all(this->document());
        // One edit with the last: an undo never stops at a reflow.
        all.joinPreviousEditBlock();
        all.select(QTextCursor::Document);
        all.removeSelectedText();
        all.setBlockFormat(QTextBlockFormat());
        all.endEditBlock();
        m_hasSoft = false;
        m_placeAt = at;
        add(all, whole, false, true);
    }

    void add(const QTextCursor& at, const QString& text, bool joinLast, bool joinPrevious = false)
    {
        const display::LineMeasure lines = measure();
        m_room = lines.room;
        m_feeder = std::make_unique<softlines::Feeder>(at, text, lines, joinPrevious);
        m_moveCursor = joinLast;
        if (text.size() <= kAtOnce) {
            m_feeder->feed(std::numeric_limits<qint64>::max());
            finish();
            return;
        }
        step();
        if (m_feeder)
            m_step.start();
    }

    void step()
    {
        if (m_feeder && m_feeder->feed(kStepNs))
            finish();
    }

    void finish()
    {
        m_step.stop();
        m_hasSoft = m_hasSoft || m_feeder->madeSoft();
        if (m_moveCursor) {
            this->setTextCursor(m_feeder->cursor());
            this->ensureCursorVisible();
        } else if (m_placeAt >= 0) {
            QTextCursor cursor(this->document());
            cursor.setPosition(softlines::documentPosition(this->document(), m_placeAt));
            this->setTextCursor(cursor);
            this->ensureCursorVisible();
        } else {
            this->setTextCursor(QTextCursor(this->document())); // at the top
        }
        m_placeAt = -1;
        m_feeder.reset();
        m_textValid = false;
        // The keys typed meanwhile, in order, where the paste ended.
        std::vector<std::unique_ptr<QKeyEvent>> keys;
        keys.swap(m_waitingKeys);
        for (const std::unique_ptr<QKeyEvent>& key : keys)
            keyPressEvent(key.get());
    }

    void finishAdding()
    {
        if (m_feeder) {
            m_feeder->feed(std::numeric_limits<qint64>::max());
            finish();
        }
    }

    // What is not in yet is dropped (a new text replaces it).
    void stopAdding()
    {
        m_waitingKeys.clear();
        m_step.stop();
        m_feeder.reset();
        m_placeAt = -1;
        m_textValid = false;
    }

    std::unique_ptr<softlines::Feeder> m_feeder;
    std::vector<std::unique_ptr<QKeyEvent>> m_waitingKeys;
    QTimer m_step;
    QTimer m_reflow;
    qreal m_room = 0;         // the room of a line the soft paragraphs were made for
    bool m_hasSoft = false;   // whether any were made since the text was set
    qsizetype m_placeAt = -1; // where the cursor goes once a reflow is done
    mutable QString m_text;
    mutable bool m_textValid = false;
    bool m_moveCursor = false;
};

} // namespace brontel
