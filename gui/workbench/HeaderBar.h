#pragma once

#include <QFrame>

class QComboBox;

namespace brontel {

// The bar across the top of the window: "◆", the title and the version, the
// banner, the language selector and "📖 文档", which opens the documentation.
class HeaderBar : public QFrame
{
    Q_OBJECT

public:
    explicit HeaderBar(QWidget* parent = nullptr);

    QComboBox* languageSelector() const { return m_language; }

private:
    QComboBox* m_language;
};

} // namespace brontel
