#include "gui/widgets/LazyPage.h"

#include "gui/i18n/Retranslate.h"

#include <QEvent>
#include <QVBoxLayout>

#include <utility>

namespace brontel {

LazyPage::LazyPage(Builder build, QWidget* parent) : QWidget(parent), m_build(std::move(build))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QWidget* LazyPage::content()
{
    if (m_content)
        return m_content;
    // The builder is let go once used: what it captured is not kept.
    m_content = std::exchange(m_build, nullptr)(this);
    // Its texts are written in Chinese; later switches reach it with the
    // rest of the window.
    retranslateWidgetTree(m_content);
    layout()->addWidget(m_content);
    if (isVisible()) {
        // Made while the page is being shown: its children missed the show,
        // and its place is set before the page's next frame.
        m_content->show();
        layout()->activate();
    }
    emit built(m_content);
    return m_content;
}

bool LazyPage::event(QEvent* event)
{
    if (event->type() == QEvent::Show)
        content();
    return QWidget::event(event);
}

} // namespace brontel
