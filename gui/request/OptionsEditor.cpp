/*
 * Edits a RequestOptions through a page of widgets that hold the only copy of the values.
 * setOptions writes them into the widgets, options builds a fresh value from them, and
 * optionsChanged reports each edit by the user. Time limits are free text, so badTime exists to
 * find one that cannot be parsed before the options are used. Fields that depend on another choice
 * are disabled rather than emptied, so what was typed survives switching back and forth.
 */
#include "gui/request/OptionsEditor.h"

#include "core/i18n/LanguageManager.h"
#include "gui/widgets/WholeItemsComboBox.h"
#include "gui/widgets/WorkbenchStyles.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace brontel {

namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& placeholder)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(placeholder);
    return edit;
}

} // namespace

OptionsEditor::OptionsEditor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("optionsPage"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);

    // Redirects.
    m_follow = new QCheckBox(QStringLiteral("跟随重定向"), this);
    m_follow->setObjectName(QStringLiteral("followRedirectsCheck"));
    m_maxRedirects = new QSpinBox(this);
    m_maxRedirects->setObjectName(QStringLiteral("maxRedirectsSpin"));
    // A value outside 0 to 1000 given to setOptions is brought to the nearer end by the spin box.
    m_maxRedirects->setRange(0, 1000);
    m_httpsToHttp = new QCheckBox(QStringLiteral("跟随 https → http"), this);
    m_httpsToHttp->setObjectName(QStringLiteral("httpsToHttpCheck"));
    auto* redirects = new QHBoxLayout;
    redirects->setSpacing(6);
    redirects->addWidget(m_follow);
    redirects->addSpacing(12);
    redirects->addWidget(new QLabel(QStringLiteral("最多"), this));
    redirects->addWidget(m_maxRedirects);
    redirects->addWidget(new QLabel(QStringLiteral("次"), this));
    redirects->addSpacing(12);
    redirects->addWidget(m_httpsToHttp);
    redirects->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("重定向"), this), 0, 0);
    grid->addLayout(redirects, 0, 1, 1, 3);

    // Time limits, in seconds; empty for none.
    m_connectTimeout = lineEdit(this, "connectTimeoutEdit", QStringLiteral("不限"));
    m_totalTimeout = lineEdit(this, "totalTimeoutEdit", QStringLiteral("不限"));
    for (QLineEdit* edit : {m_connectTimeout, m_totalTimeout})
        edit->setFixedWidth(80);
    auto* times = new QHBoxLayout;
    times->setSpacing(6);
    times->addWidget(new QLabel(QStringLiteral("连接"), this));
    times->addWidget(m_connectTimeout);
    times->addWidget(new QLabel(QStringLiteral("秒，总计"), this));
    times->addWidget(m_totalTimeout);
    times->addWidget(new QLabel(QStringLiteral("秒"), this));
    times->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("时间限制"), this), 1, 0);
    grid->addLayout(times, 1, 1, 1, 3);

    m_version = new WholeItemsComboBox(this);
    m_version->setObjectName(QStringLiteral("versionCombo"));
    // The order must follow RequestOptions::Version, as the index is cast to it and back;
    // inserting or moving an item changes what is stored.
    m_version->addItems({QStringLiteral("自动"), QStringLiteral("仅 HTTP/1.1"), QStringLiteral("仅 HTTP/2")});
    m_version->setSizeAdjustPolicy(QComboBox::AdjustToContents); // whole items in either language
    grid->addWidget(new QLabel(QStringLiteral("HTTP 版本"), this), 2, 0);
    grid->addWidget(m_version, 2, 1);

    m_proxy = new WholeItemsComboBox(this);
    m_proxy->setObjectName(QStringLiteral("proxyCombo"));
    // Bound to the order of RequestOptions::Proxy in the same way, and showProxy compares the
    // index with Given.
    m_proxy->addItems(
        {QStringLiteral("来自环境变量"), QStringLiteral("不用代理"), QStringLiteral("使用此代理")});
    m_proxy->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_proxyUrl = lineEdit(this, "proxyUrlEdit", QStringLiteral("http://host:port"));
    m_proxyUser = lineEdit(this, "proxyUserEdit", QStringLiteral("用户:密码"));
    // Shows the characters while they are being typed and masks them afterwards, as the field
    // holds a password.
    m_proxyUser->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    grid->addWidget(new QLabel(QStringLiteral("代理"), this), 3, 0);
    grid->addWidget(m_proxy, 3, 1);
    grid->addWidget(m_proxyUrl, 3, 2);
    grid->addWidget(m_proxyUser, 3, 3);

    m_caFile = fileRow(grid, 4, QStringLiteral("另信任 CA 文件"), "caFileEdit");
    m_certFile = fileRow(grid, 5, QStringLiteral("客户端证书"), "certFileEdit");
    m_keyFile = fileRow(grid, 6, QStringLiteral("客户端密钥"), "keyFileEdit");
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    // The empty row below the last one takes the spare height, keeping the others together at the
    // top.
    grid->setRowStretch(7, 1);

    // Fills in the defaults before anything is connected, so setOptions has to set the enabled
    // states itself rather than count on the handlers below.
    setOptions(RequestOptions());
    for (QCheckBox* box : {m_follow, m_httpsToHttp})
        connect(box, &QCheckBox::toggled, this, &OptionsEditor::optionsChanged);
    connect(m_follow, &QCheckBox::toggled, this, [this](bool on) {
        m_maxRedirects->setEnabled(on);
        m_httpsToHttp->setEnabled(on);
    });
    connect(m_maxRedirects, &QSpinBox::valueChanged, this, &OptionsEditor::optionsChanged);
    for (QComboBox* combo : {m_version, m_proxy})
        connect(combo, &QComboBox::currentIndexChanged, this, &OptionsEditor::optionsChanged);
    connect(m_proxy, &QComboBox::currentIndexChanged, this, &OptionsEditor::showProxy);
    for (QLineEdit* edit :
         {m_connectTimeout, m_totalTimeout, m_proxyUrl, m_proxyUser, m_caFile, m_certFile, m_keyFile})
        connect(edit, &QLineEdit::textChanged, this, &OptionsEditor::optionsChanged);
}

// Builds one row for a PEM file: the field spans columns 1 and 2, its button sits in column 3 and
// is named after the field, such as "caFileEditChoose". The caller connects the returned field, so
// a path picked in the dialog is reported just as a typed one is.
QLineEdit* OptionsEditor::fileRow(QGridLayout* grid, int row, const QString& label, const char* name)
{
    auto* edit = lineEdit(this, name, QStringLiteral("PEM"));
    auto* choose = new QPushButton(QStringLiteral("选择文件"), this);
    choose->setObjectName(QString::fromLatin1(name) + QStringLiteral("Choose"));
    choose->setStyleSheet(styles::kFileButton);
    choose->setFixedHeight(22);
    connect(choose, &QPushButton::clicked, this, [this, edit] {
        const QString path = QFileDialog::getOpenFileName(
            window(), LanguageManager::instance().translate(QStringLiteral("选择文件")), QString(),
            QStringLiteral("PEM (*.pem *.crt *.cer *.key);;*"));
        // A cancelled dialog gives an empty path and leaves the field as it was.
        if (!path.isEmpty())
            edit->setText(path);
    });
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(edit, row, 1, 1, 2);
    grid->addWidget(choose, row, 3, Qt::AlignLeft);
    return edit;
}

// Address and user can be edited only while the given proxy is chosen; their texts are kept
// otherwise.
void OptionsEditor::showProxy()
{
    const bool given = m_proxy->currentIndex() == int(RequestOptions::Proxy::Given);
    m_proxyUrl->setEnabled(given);
    m_proxyUser->setEnabled(given);
}

RequestOptions OptionsEditor::options() const
{
    RequestOptions options;
    options.followRedirects = m_follow->isChecked();
    options.maxRedirects = m_maxRedirects->value();
    options.httpsToHttp = m_httpsToHttp->isChecked();
    // A text that does not parse gives a negative number, which goes into the options as it is.
    // Callers should ask badTime first.
    options.connectTimeoutMs = options::parseSeconds(m_connectTimeout->text());
    options.totalTimeoutMs = options::parseSeconds(m_totalTimeout->text());
    options.version = RequestOptions::Version(m_version->currentIndex());
    options.proxy = RequestOptions::Proxy(m_proxy->currentIndex());
    // An address left in the disabled fields is not handed out under another proxy choice. The
    // user and password are not trimmed, since blanks may belong to them.
    if (options.proxy == RequestOptions::Proxy::Given) {
        options.proxyUrl = m_proxyUrl->text().trimmed();
        options.proxyUser = m_proxyUser->text();
    }
    options.caFile = m_caFile->text().trimmed();
    options.certFile = m_certFile->text().trimmed();
    // A key has no use without its certificate, so it is returned only along with one, though the
    // field keeps its text.
    options.keyFile = options.certFile.isEmpty() ? QString() : m_keyFile->text().trimmed();
    return options;
}

// Returns the first time limit that fails to parse, as typed, so that it can be quoted to the
// user; the connection's is looked at before the total. Empty when both are fine.
QString OptionsEditor::badTime() const
{
    for (const QLineEdit* edit : {m_connectTimeout, m_totalTimeout}) {
        if (options::parseSeconds(edit->text()) < 0)
            return edit->text();
    }
    return QString();
}

void OptionsEditor::setOptions(const RequestOptions& options)
{
    {
        // Blocks this editor's own signal, not those of the widgets. Their handlers still run, but
        // the optionsChanged each would cause is held back, so listeners never see a half-filled
        // page.
        const QSignalBlocker quiet(this);
        m_follow->setChecked(options.followRedirects);
        m_maxRedirects->setValue(options.maxRedirects);
        m_httpsToHttp->setChecked(options.httpsToHttp);
        // Set directly because toggled is not emitted when the box already had this state.
        m_maxRedirects->setEnabled(options.followRedirects);
        m_httpsToHttp->setEnabled(options.followRedirects);
        m_connectTimeout->setText(options::secondsText(options.connectTimeoutMs));
        m_totalTimeout->setText(options::secondsText(options.totalTimeoutMs));
        m_version->setCurrentIndex(int(options.version));
        m_proxy->setCurrentIndex(int(options.proxy));
        m_proxyUrl->setText(options.proxyUrl);
        m_proxyUser->setText(options.proxyUser);
        m_caFile->setText(options.caFile);
        m_certFile->setText(options.certFile);
        m_keyFile->setText(options.keyFile);
    }
    // Needed for the same reason: choosing the index already current emits nothing, and the fields
    // would keep their old state.
    showProxy();
    // Sent once for the whole set, even if no value differs. It has to come after the block above,
    // where the blocker would swallow it.
    emit optionsChanged();
}

} // namespace brontel
