#pragma once

#include "core/options/RequestOptions.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QSpinBox;

namespace brontel {

// The Options page: how this request goes (redirects, time limits, the
// HTTP version, the proxy, a CA file, a client certificate), each setting
// one curl flag. Nothing is stored: the options go with the request, into
// the history and the curl command.
class OptionsEditor : public QWidget
{
    Q_OBJECT

public:
    explicit OptionsEditor(QWidget* parent = nullptr);

    // The options as set; a time that is not a number of seconds reads -1.
    RequestOptions options() const;
    // A time limit as typed that is not a number of seconds (the first
    // such); empty when both read.
    QString badTime() const;
    void setOptions(const RequestOptions& options);

signals:
    void optionsChanged();

private:
    QLineEdit* fileRow(QGridLayout* grid, int row, const QString& label, const char* name);
    void showProxy();

    QCheckBox* m_follow;
    QSpinBox* m_maxRedirects;
    QCheckBox* m_httpsToHttp;
    QLineEdit* m_connectTimeout;
    QLineEdit* m_totalTimeout;
    QComboBox* m_version;
    QComboBox* m_proxy;
    QLineEdit* m_proxyUrl;
    QLineEdit* m_proxyUser;
    QLineEdit* m_caFile;
    QLineEdit* m_certFile;
    QLineEdit* m_keyFile;
};

} // namespace brontel
