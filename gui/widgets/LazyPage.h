#pragma once

#include <QWidget>

#include <functional>

namespace brontel {

// A page of a tab widget whose content is made the first time the page is
// shown or its content is asked for: the window's first frame pays only for
// the pages on screen. The content fills the page, and comes up in the
// language shown at the time it is made.
class LazyPage : public QWidget
{
    Q_OBJECT

public:
    // `build` makes the content as a child of the page it is given.
    using Builder = std::function<QWidget*(QWidget* page)>;

    explicit LazyPage(Builder build, QWidget* parent = nullptr);

    // The content, made now unless it was made already.
    QWidget* content();
    bool isBuilt() const { return m_content != nullptr; }

signals:
    // The content was just made (and, when the page is shown, is shown).
    void built(QWidget* content);

protected:
    bool event(QEvent* event) override;

private:
    Builder m_build;
    QWidget* m_content = nullptr;
};

} // namespace brontel
