#include "gui/request/RequestPanel.h"

#include "core/dispatch/RequestRules.h"
#include "core/encoding/Encoding.h"
#include "core/httpfile/HttpFile.h"
#include "core/i18n/LanguageManager.h"
#include "core/multipart/Multipart.h"
#include "core/query/QueryText.h"
#include "core/services/Services.h"
#include "gui/i18n/Wording.h"
#include "gui/request/EditorFindBar.h"
#include "gui/request/FormEditor.h"
#include "gui/request/OptionsEditor.h"
#include "gui/request/ParamsEditor.h"
#include "gui/request/RequestEditors.h"
#include "gui/request/UrlEdit.h"
#include "gui/widgets/Colours.h"
#include "gui/widgets/LazyPage.h"
#include "gui/widgets/WholeItemsComboBox.h"
#include "gui/widgets/WorkbenchStyles.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <utility>

namespace brontel {

namespace {
const QString kBodyPlaceholder = QStringLiteral("{\"key\": \"value\"}");

// A file's text shown under its note when it is text and this short.
constexpr qint64 kFilePreviewBytes = 1024 * 1024;
} // namespace

RequestPanel::RequestPanel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Each container goes to its place before it is filled: moving a filled
    // widget under a style sheet styles everything in it once more.
    layout->addLayout(buildRequestLine());
    layout->addWidget(buildTabs(), 1);
}

QHBoxLayout* RequestPanel::buildRequestLine()
{
    QWidget* line = this;
    auto* row = new QHBoxLayout;
    m_method = new WholeItemsComboBox(line);
    m_method->setObjectName(QStringLiteral("methodCombo"));
    m_method->addItems(dispatch::methods());
    m_method->setFixedSize(90, 34);
    m_method->setStyleSheet(styles::kMethodFirst);
    connect(m_method, &QComboBox::currentIndexChanged, this, &RequestPanel::methodChanged);
    row->addWidget(m_method);

    m_url = new UrlEdit(QStringLiteral("https://%1/get").arg(services::echoHost()), line);
    m_url->setObjectName(QStringLiteral("urlEdit"));
    m_url->setFixedHeight(34);
    m_url->setPlaceholderText(QStringLiteral("输入 URL..."));
    m_url->setStyleSheet(styles::kUrlEdit);
    row->addWidget(m_url, 1);

    m_send = new QPushButton(QStringLiteral("发送"), line);
    m_send->setObjectName(QStringLiteral("accentButton"));
    m_send->setFixedSize(72, 34);
    m_send->setStyleSheet(styles::kSendIdle);
    // Tool tips are not in the widget tree's retranslation.
    wording::setToolTip(m_send, "发送请求 (Ctrl+Enter)；请求中按 Esc 取消");
    connect(m_send, &QPushButton::clicked, this, &RequestPanel::sendClicked);
    connect(m_url, &QLineEdit::returnPressed, this, &RequestPanel::sendClicked);
    row->addWidget(m_send);

    m_ssl = new QCheckBox(QStringLiteral("SSL"), line);
    m_ssl->setObjectName(QStringLiteral("sslCheck"));
    m_ssl->setChecked(false);
    // The tick means "do not verify": its label alone reads the other way.
    wording::setToolTip(m_ssl, "勾选后不验证 HTTPS 服务器的证书（接受任何证书，如自签名证书）");
    row->addWidget(m_ssl);

    auto* curlButton = new QPushButton(QStringLiteral("cURL"), line);
    curlButton->setObjectName(QStringLiteral("curlButton"));
    curlButton->setFixedHeight(34);
    curlButton->setFixedWidth(64);
    curlButton->setStyleSheet(styles::kCurlButton);
    wording::setToolTip(curlButton, "复制等效 curl 命令");
    connect(curlButton, &QPushButton::clicked, this, &RequestPanel::curlClicked);
    row->addWidget(curlButton);
    return row;
}

QTabWidget* RequestPanel::buildTabs()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("requestTabs"));
    m_params = new ParamsEditor(m_tabs);
    m_tabs->addTab(m_params, QStringLiteral("Params"));

    m_headers = new HeadersEdit(m_tabs);
    m_tabs->addTab(m_headers, QStringLiteral("Headers"));
    m_headers->setObjectName(QStringLiteral("headersEdit"));
    m_headers->setPlaceholderText(
        QStringLiteral("Content-Type: application/json\nAuthorization: Bearer {{token}}"));
    m_headers->setStyleSheet(styles::kHeadersEdit);
    m_headers->setText(QStringLiteral("Content-Type: application/json"));

    // The Body and Options pages are made when first shown or read.
    m_bodyTab = new LazyPage([this](QWidget* page) { return buildBodyPage(page); }, m_tabs);
    m_tabs->addTab(m_bodyTab, QStringLiteral("Body"));
    m_optionsTab = new LazyPage([this](QWidget* page) { return buildOptionsPage(page); }, m_tabs);
    m_tabs->addTab(m_optionsTab, QStringLiteral("选项"));
    showOptionCount();
    m_tabs->setCornerWidget(buildBodyBar(), Qt::TopRightCorner);
    // A file body's note is worded again.
    wording::follow(this, "bodyFile", [this] {
        if (!m_bodyFile.isEmpty())
            showBodyFile();
    });
    return m_tabs;
}

QWidget* RequestPanel::buildOptionsPage(QWidget* page)
{
    // Scrolled when the window is low: the page asks no height of the panel.
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("optionsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_options = new OptionsEditor(scroll);
    scroll->setWidget(m_options);
    connect(m_options, &OptionsEditor::optionsChanged, this, &RequestPanel::showOptionCount);
    return scroll;
}

// content() makes the page on the first call, which sets m_options through buildOptionsPage(), so
// the member may be read only after it. The builder captured a non-const panel, which is why a
// const getter can fill in members.
OptionsEditor* RequestPanel::optionsEditor() const
{
    m_optionsTab->content();
    return m_options;
}

BodyEdit* RequestPanel::bodyEdit() const
{
    m_bodyTab->content();
    return m_body;
}

FormEditor* RequestPanel::formEditor() const
{
    m_bodyTab->content();
    return m_form;
}

// Runs once, from the lazy page, and sets the members that stay null until then. The text page and
// the form are stacked, so switching the mode hides one and keeps what it holds.
QWidget* RequestPanel::buildBodyPage(QWidget* page)
{
    m_bodyPage = new QStackedWidget(page);
    m_bodyPage->setObjectName(QStringLiteral("bodyPage"));
    m_textPage = new QWidget(m_bodyPage);
    m_bodyPage->addWidget(m_textPage);
    auto* textLayout = new QVBoxLayout(m_textPage);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(0);
    m_body = new BodyEdit(m_textPage);
    textLayout->addWidget(m_body, 1);
    m_bodyFind = new EditorFindBar(m_body, m_textPage);
    textLayout->addWidget(m_bodyFind);
    connect(m_body, &BodyEdit::findAsked, m_bodyFind, &EditorFindBar::open);
    m_body->setObjectName(QStringLiteral("bodyEdit"));
    m_body->setPlaceholderText(kBodyPlaceholder);
    m_body->setStyleSheet(styles::kBodyEdit);
    connect(m_body, &BodyEdit::loadFileAsked, this, &RequestPanel::chooseBodyFile);
    connect(m_body, &BodyEdit::fileDropped, this, &RequestPanel::setBodyFile);
    m_form = new FormEditor(m_bodyPage);
    m_bodyPage->addWidget(m_form);
    // As the mode is now. The method's rule is applied at a change of
    // method and at a send, as before the page was made.
    m_bodyPage->setCurrentWidget(sendsForm() ? static_cast<QWidget*>(m_form) : m_textPage);
    return m_bodyPage;
}

QWidget* RequestPanel::buildBodyBar()
{
    // Shown on the Body page only.
    m_bodyBar = new QWidget(m_tabs);
    auto* row = new QHBoxLayout(m_bodyBar);
    row->setContentsMargins(0, 0, 0, 2);
    m_bodyMode = new WholeItemsComboBox(m_bodyBar);
    m_bodyMode->setObjectName(QStringLiteral("bodyModeCombo"));
    m_bodyMode->addItems({QStringLiteral("文本正文"), QStringLiteral("multipart 表单")});
    m_bodyMode->setStyleSheet(styles::kParamType);
    connect(m_bodyMode, &QComboBox::currentIndexChanged, this, [this](int mode) { setSendsForm(mode == 1); });
    row->addWidget(m_bodyMode);
    m_loadFile = new QPushButton(QStringLiteral("从文件载入…"), m_bodyBar);
    m_loadFile->setObjectName(QStringLiteral("loadBodyFileButton"));
    m_loadFile->setStyleSheet(styles::kCurlButton);
    wording::setToolTip(m_loadFile, "把一个文件的字节按原样作为请求体发送（也可以把文件拖到编辑区）");
    connect(m_loadFile, &QPushButton::clicked, this, &RequestPanel::chooseBodyFile);
    row->addWidget(m_loadFile);
    m_dropFile = new QPushButton(QStringLiteral("移除文件"), m_bodyBar);
    m_dropFile->setObjectName(QStringLiteral("dropBodyFileButton"));
    m_dropFile->setStyleSheet(styles::kCurlButton);
    m_dropFile->hide();
    connect(m_dropFile, &QPushButton::clicked, this, &RequestPanel::clearBodyFile);
    row->addWidget(m_dropFile);
    m_bodyBar->setVisible(false);
    connect(m_tabs, &QTabWidget::currentChanged, this,
            [this](int index) { m_bodyBar->setVisible(m_tabs->widget(index) == m_bodyTab); });
    return m_bodyBar;
}

bool RequestPanel::sendsForm() const
{
    return m_bodyMode->currentIndex() == 1;
}

void RequestPanel::setSendsForm(bool form)
{
    // Reached both from the mode box and from code. When code changes the index, the box's signal
    // runs this method once more, nested; there the index is already right, nothing is signalled,
    // and the recursion ends. Both runs set the same state.
    m_bodyMode->setCurrentIndex(form ? 1 : 0);
    // Before the page is made there is nothing to switch: the mode box remembers the choice and
    // buildBodyPage() starts on the matching page.
    if (m_bodyPage)
        m_bodyPage->setCurrentWidget(form ? static_cast<QWidget*>(m_form) : m_textPage);
    m_loadFile->setVisible(!form);
    // The remove button needs both text mode and a file. The file itself stays set while the form
    // is chosen, so switching back to text finds it again.
    m_dropFile->setVisible(!form && !m_bodyFile.isEmpty());
}

void RequestPanel::chooseBodyFile()
{
    const QString path = QFileDialog::getOpenFileName(
        window(), LanguageManager::instance().translate(QStringLiteral("选择作为请求体发送的文件")));
    // A cancelled dialog gives an empty path, and the body stays as it was.
    if (!path.isEmpty())
        setBodyFile(path);
}

void RequestPanel::setBodyFile(const QString& path)
{
    // Checked before anything changes, so a refused file leaves the present body alone.
    // Directories are tested apart because a directory can be readable as well.
    if (!QFileInfo(path).isReadable() || QFileInfo(path).isDir()) {
        emit bodyFileUnreadable(path);
        return;
    }
    // Saved only when no file is set yet. With "abc" typed, then file A, then file B, the editor
    // holds A's note at the second choice; saving again would replace "abc" with that note.
    if (m_bodyFile.isEmpty())
        m_typedBody = bodyEdit()->text();
    // Made absolute, so a later change of the working directory does not point it at another file.
    m_bodyFile = QFileInfo(path).absoluteFilePath();
    showBodyFile();
}

void RequestPanel::showBodyFile()
{
    const QFileInfo info(m_bodyFile);
    const QString type = QMimeDatabase().mimeTypeForFile(info).name();
    const LanguageManager& lm = LanguageManager::instance();
    QString shown =
        lm.translate(QStringLiteral("[文件：%1，%2 字节，%3；按原样发送]"))
            .arg(QDir::toNativeSeparators(m_bodyFile), QLocale(QLocale::English).toString(info.size()), type);
    QFile file(m_bodyFile);
    if (info.size() <= kFilePreviewBytes && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (encoding::isUtf8(bytes))
            shown += QLatin1Char('\n') + QString::fromUtf8(bytes);
    }
    bodyEdit()->setReadOnly(true);
    m_body->setText(shown);
    m_dropFile->show();
}

void RequestPanel::clearBodyFile()
{
    // Without the test, a call with no file set would replace the text being typed with the empty
    // m_typedBody. The exchange also empties the saved copy, so it is given back once.
    if (!m_bodyFile.isEmpty())
        showTypedBody(std::exchange(m_typedBody, QString()));
}

void RequestPanel::showTypedBody(const QString& text)
{
    // Ends the file state as a whole: path, read-only flag, button and shown text change together.
    // m_typedBody is left to the caller; clearBodyFile() has already taken it and setEditors() has
    // cleared it.
    m_bodyFile.clear();
    bodyEdit()->setReadOnly(false);
    m_dropFile->hide();
    m_body->setText(text);
}

QString RequestPanel::headersAsSent() const
{
    const QString typed = m_headers->text();
    if (dispatch::hasNoBody(m_method->currentText()))
        return typed;
    if (sendsForm()) {
        QStringList lines = typed.split(QLatin1Char('\n'));
        lines.removeIf([](const QString& line) {
            const auto sent = dispatch::sentHeaders(line);
            return !sent.isEmpty() &&
                   sent.first().first.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0 &&
                   !multipart::keepsTypedType(sent.first().second);
        });
        return lines.join(QLatin1Char('\n'));
    }
    if (m_bodyFile.isEmpty())
        return typed;
    const auto lines = dispatch::sentHeaders(typed);
    const bool typeGiven = std::any_of(lines.cbegin(), lines.cend(), [](const auto& line) {
        return line.first.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0;
    });
    return typeGiven ? typed
                     : typed + QStringLiteral("\nContent-Type: ") +
                           QMimeDatabase().mimeTypeForFile(m_bodyFile).name();
}

void RequestPanel::methodChanged()
{
    const QString method = m_method->currentText();
    m_method->setStyleSheet(styles::kMethodByColour.arg(colours::forMethod(method)));
    const bool withoutBody = dispatch::hasNoBody(method);
    bodyEdit()->setEnabled(!withoutBody);
    m_form->setEnabled(!withoutBody);
    wording::setPlaceholder(m_body, [withoutBody] {
        return withoutBody ? LanguageManager::instance().translate(QStringLiteral("此方法不支持 Body"))
                           : kBodyPlaceholder;
    });
}

RequestPanel::Capture RequestPanel::capture(const QString& host, const httpfile::Variables& values)
{
    Capture capture;
    // Keys typed during a paste are part of what is read.
    bodyEdit()->settle();
    m_headers->settle();
    capture.request = request(host, values, &capture.undefined, &capture.variableFault);
    capture.editors = editors();
    capture.command = command();
    capture.unsentHeaderLines = dispatch::unsentHeaderLines(m_headers->text());
    return capture;
}

curl::Request RequestPanel::command() const
{
    curl::Request command;
    command.method = m_method->currentText();
    // The query goes with it as it goes on the wire: curl sends the request
    // line the tool sends.
    command.url = dispatch::withQuery(m_url->text(), query::onTheWire(m_params->query().trimmed()));
    command.headers = headersAsSent();
    command.body = bodyEdit()->text();
    command.bodyFile = m_bodyFile;
    command.options = optionsEditor()->options();
    command.sendsForm = sendsForm();
    if (command.sendsForm)
        command.form = m_form->parts();
    command.insecure = m_ssl->isChecked();
    return command;
}

std::optional<net::Request> RequestPanel::request(const QString& host, const httpfile::Variables& values,
                                                  QStringList* undefined, httpfile::VariableFault* fault)
{
    m_params->commitEdit();
    formEditor()->commitEdit();
    // With a .http file open its variables fill every placeholder of the
    // request; else only {{host}} and {{port}}, in the URL and the body.
    const bool fileOpen = !values.isEmpty();
    const auto fill = [&](const QString& text) {
        if (!fileOpen)
            return dispatch::applyVariables(text, host);
        httpfile::VariableFault found;
        const QString filled = httpfile::fill(text, values, undefined, &found);
        if (found && !*fault)
            *fault = found;
        return filled;
    };
    const auto fillAll = [&](const QString& text) { return fileOpen ? fill(text) : text; };
    const QString url = dispatch::withScheme(fill(m_url->text().trimmed()));
    if (url.isEmpty())
        return std::nullopt;
    net::Request request;
    request.method = m_method->currentText();
    const QString queryText = fillAll(m_params->query().trimmed());
    request.url = QUrl(queryText.isEmpty() ? url : dispatch::withQuery(url, queryText), QUrl::TolerantMode);
    for (const auto& [name, value] : dispatch::sentHeaders(fillAll(headersAsSent())))
        request.headers.append({name.toUtf8(), value.toUtf8()});
    if (!dispatch::hasNoBody(request.method) && sendsForm()) {
        request.sendsForm = true;
        request.form = m_form->parts();
        for (multipart::Part& part : request.form) {
            if (!part.file)
                part.value = fill(part.value);
        }
    } else if (!dispatch::hasNoBody(request.method) && !m_bodyFile.isEmpty()) {
        request.bodyFile = m_bodyFile;
    } else if (!dispatch::hasNoBody(request.method))
        request.body = fill(m_body->text()).toUtf8();
    request.insecure = m_ssl->isChecked();
    request.options = optionsEditor()->options();
    return request;
}

HistoryEntry RequestPanel::editors() const
{
    HistoryEntry entry;
    m_bodyTab->content();
    entry.method = m_method->currentText();
    // As sent: a URL without a scheme went to http://; one that starts with
    // a placeholder takes its scheme from the variable.
    entry.url = m_url->text().trimmed().startsWith(QLatin1String("{{")) ? m_url->text()
                                                                        : dispatch::withScheme(m_url->text());
    if (sendsForm()) {
        entry.sendsForm = true;
        entry.form = m_form->parts();
    } else if (m_bodyFile.isEmpty()) {
        entry.body = m_body->text().toUtf8();
    }
    entry.bodyFile = sendsForm() ? QString() : m_bodyFile;
    entry.headers = m_headers->text();
    entry.params = m_params->query();
    entry.paramRows = m_params->rows();
    entry.options = optionsEditor()->options();
    return entry;
}

void RequestPanel::setEditors(const HistoryEntry& entry)
{
    m_bodyTab->content();
    // A method of its own (an archive's PROPFIND, a command's -X PURGE)
    // joins the list, so that what is sent is what was imported.
    if (!entry.method.isEmpty() && m_method->findText(entry.method) < 0)
        m_method->addItem(entry.method);
    m_method->setCurrentText(entry.method);
    m_url->setText(entry.url);
    m_headers->setText(entry.headers);
    m_params->setRows(entry.paramRows); // as typed: a typed "%26" stays "%26"
    m_typedBody.clear();
    if (entry.bodyFile.isEmpty()) {
        showTypedBody(QString::fromUtf8(entry.body));
    } else {
        // Shown even when the file has gone since: sending then says so.
        m_bodyFile = entry.bodyFile;
        showBodyFile();
    }
    m_form->setParts(entry.form);
    setSendsForm(entry.sendsForm);
    optionsEditor()->setOptions(entry.options);
}

void RequestPanel::showOptionCount()
{
    // A page not made yet holds the defaults.
    const int changed = m_options ? options::changed(m_options->options()) : 0;
    wording::setTabText(m_tabs, 3, [changed] {
        const QString title = LanguageManager::instance().translate(QStringLiteral("选项"));
        return changed == 0 ? title : QStringLiteral("%1 (%2)").arg(title).arg(changed);
    });
}

void RequestPanel::setBusy(bool busy)
{
    m_send->setStyleSheet(busy ? styles::kSendBusy : styles::kSendIdle);
}

void RequestPanel::applyBodyRule()
{
    bodyEdit()->setEnabled(!dispatch::hasNoBody(m_method->currentText()));
}

} // namespace brontel
