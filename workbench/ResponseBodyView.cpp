#include "workbench/ResponseBodyView.h"

#include "workbench/ResponseFormat.h"

#include <QTextEdit>

namespace brontel {

ResponseBodyView::ResponseBodyView(QTextEdit* view, QObject* parent)
    : QObject(parent)
    , m_view(view)
{
}

void ResponseBodyView::show(const QByteArray& body)
{
    m_view->setPlainText(response::bodyText(body));
}

void ResponseBodyView::stop() {}

QString ResponseBodyView::text() const
{
    return m_view->toPlainText();
}

} // namespace brontel
