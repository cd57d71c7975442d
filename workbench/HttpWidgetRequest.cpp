// The request side of the workbench: request panel, parameter table, dispatch,
// response display and the clipboard actions.
#include "workbench/HttpWidget.h"

#include "common/Services.h"
#include "workbench/CurlCommand.h"
#include "workbench/QueryText.h"
#include "workbench/RequestRules.h"
#include "workbench/ResponseBodyView.h"
#include "workbench/ResponseFormat.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace brontel {

namespace {

constexpr qint64 kReadBufferBytes = 1024 * 1024;

// Shown while the method takes a body; onMethodChanged puts it back after a method without one.
const QString kBodyPlaceholder = QStringLiteral("{\"key\": \"value\"}");

// The two looks of the send button: blue when a click sends, red (kSendBusy) when a click cancels
// the request in flight.
const QString kSendIdle = QStringLiteral(
    "QPushButton { background: #1E4D7B; color: white; font-weight: 700; font-size: 13px; border: none; "
    "border-radius: 4px; } QPushButton:hover { background: #2563EB; }");
const QString kSendBusy = QStringLiteral(
    "QPushButton { background: #EF4444; color: white; font-weight: 700; font-size: 13px; border: none; "
    "border-radius: 4px; } QPushButton:hover { background: #F87171; }");

} // namespace

// Builds the editors that the rest of the class reads: method, URL, parameters, headers and body.
// The order matters in places: onMethodChanged needs m_bodyEdit, and buildParamsPage needs
// m_requestTabs as its parent.
QWidget* HttpWidget::buildRequestPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* row = new QHBoxLayout;
    m_methodCombo = new QComboBox(panel);
    m_methodCombo->setObjectName(QStringLiteral("methodCombo"));
    // Filling an empty combo box selects its first entry and emits currentIndexChanged. The items
    // go in before the connection below, since onMethodChanged would otherwise run while
    // m_bodyEdit is not built yet.
    m_methodCombo->addItems({QStringLiteral("GET"), QStringLiteral("POST"), QStringLiteral("PUT"),
                             QStringLiteral("DELETE"), QStringLiteral("PATCH"), QStringLiteral("HEAD"),
                             QStringLiteral("OPTIONS")});
    m_methodCombo->setFixedSize(90, 34);
    m_methodCombo->setStyleSheet(QStringLiteral(
        "QComboBox { font-weight: 700; font-size: 13px; color: #10B981; background: #0D1622; border: 1px "
        "solid "
        "#1E3A5F; border-radius: 4px; padding: 4px 2px 4px 6px; }QComboBox:hover { border-color: #60A5FA; "
        "}QComboBox "
        "QAbstractItemView { background: #0D1622; color: #F1F5F9; selection-background-color: #1E3A5F; }"));
    connect(m_methodCombo, &QComboBox::currentIndexChanged, this, [this] { onMethodChanged(); });
    row->addWidget(m_methodCombo);

    m_urlEdit = new QLineEdit(QStringLiteral("https://%1/get").arg(services::echoHost()), panel);
    m_urlEdit->setObjectName(QStringLiteral("urlEdit"));
    m_urlEdit->setFixedHeight(34);
    m_urlEdit->setPlaceholderText(QStringLiteral("输入 URL..."));
    m_urlEdit->setStyleSheet(QStringLiteral(
        "QLineEdit { background: #0D1622; border: 1px solid #1E3A5F; border-radius: 4px; padding: 4px 12px; "
        "font-size: 13px; color: #F1F5F9; } QLineEdit:focus { border-color: #60A5FA; }"));
    row->addWidget(m_urlEdit, 1);

    m_sendButton = new QPushButton(QStringLiteral("发送"), panel);
    m_sendButton->setObjectName(QStringLiteral("accentButton"));
    m_sendButton->setFixedSize(72, 34);
    m_sendButton->setStyleSheet(kSendIdle);
    // Button and Enter key share sendRequest, so while a request is in flight either one cancels
    // it instead of starting another.
    connect(m_sendButton, &QPushButton::clicked, this, &HttpWidget::sendRequest);
    connect(m_urlEdit, &QLineEdit::returnPressed, this, &HttpWidget::sendRequest);
    row->addWidget(m_sendButton);

    m_sslCheck = new QCheckBox(QStringLiteral("SSL"), panel);
    m_sslCheck->setObjectName(QStringLiteral("sslCheck"));
    // Checked means that peer verification is off: sendRequest then sets VerifyNone. Unchecked
    // leaves Qt's default in place.
    m_sslCheck->setChecked(false);
    row->addWidget(m_sslCheck);

    auto* curlButton = new QPushButton(QStringLiteral("cURL"), panel);
    curlButton->setObjectName(QStringLiteral("curlButton"));
    curlButton->setFixedHeight(34);
    curlButton->setFixedWidth(64);
    curlButton->setToolTip(QStringLiteral("复制等效 curl 命令"));
    curlButton->setStyleSheet(QStringLiteral(
        "QPushButton { background: #1E2D3D; color: #94A3B8; border: 1px solid #2A3A4A; border-radius: 4px; "
        "font-size: 11px; } QPushButton:hover { background: #2A3A4A; color: #F1F5F9; }"));
    connect(curlButton, &QPushButton::clicked, this, &HttpWidget::copyAsCurl);
    row->addWidget(curlButton);
    layout->addLayout(row);

    m_requestTabs = new QTabWidget(panel);
    m_requestTabs->setObjectName(QStringLiteral("requestTabs"));
    m_requestTabs->addTab(buildParamsPage(), QStringLiteral("Params"));

    m_headersEdit = new QTextEdit(m_requestTabs);
    m_headersEdit->setObjectName(QStringLiteral("headersEdit"));
    m_headersEdit->setPlaceholderText(
        QStringLiteral("Content-Type: application/json\nAuthorization: Bearer {{token}}"));
    m_headersEdit->setStyleSheet(QStringLiteral("QTextEdit { background: #0A1018; border: 1px solid #1E2D3D; "
                                                "color: #F1F5F9; font-family: Consolas; }"));
    // Real text, unlike the placeholder: it is sent as a header until the user changes it.
    m_headersEdit->setPlainText(QStringLiteral("Content-Type: application/json"));
    m_requestTabs->addTab(m_headersEdit, QStringLiteral("Headers"));

    m_bodyEdit = new QPlainTextEdit(m_requestTabs);
    m_bodyEdit->setObjectName(QStringLiteral("bodyEdit"));
    m_bodyEdit->setPlaceholderText(kBodyPlaceholder);
    m_bodyEdit->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #0A1018; border: 1px solid "
                                             "#1E2D3D; color: #F1F5F9; font-family: Consolas; "
                                             "font-size: 12px; }"));
    m_requestTabs->addTab(m_bodyEdit, QStringLiteral("Body"));
    layout->addWidget(m_requestTabs, 1);
    return panel;
}

// Recolours the combo box and opens or closes the body editor. Text already typed stays in a
// disabled editor; sendRequest leaves it out for such methods, and it is used again once the
// method takes a body.
void HttpWidget::onMethodChanged()
{
    const QString method = m_methodCombo->currentText();
    const QString color = dispatch::methodColor(method);
    // setStyleSheet replaces the whole sheet, so the parts that do not depend on the colour have
    // to be repeated with it.
    m_methodCombo->setStyleSheet(
        QStringLiteral(
            "QComboBox { font-weight: 700; font-size: 13px; color: %1; background: #0D1622; border: "
            "1px solid #1E3A5F; border-radius: 4px; padding: 4px 2px 4px 6px; }QComboBox:hover { "
            "border-color: #60A5FA; }QComboBox QAbstractItemView { background: #0D1622; color: "
            "#F1F5F9; }")
            .arg(color));

    const bool withoutBody = dispatch::hasNoBody(method);
    m_bodyEdit->setEnabled(!withoutBody);
    m_bodyEdit->setPlaceholderText(withoutBody ? QStringLiteral("此方法不支持 Body") : kBodyPlaceholder);
}

// ---- Parameter table -------------------------------------------------------

QWidget* HttpWidget::buildParamsPage()
{
    auto* page = new QWidget(m_requestTabs);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_paramsTable = new QTableWidget(0, 3, page);
    m_paramsTable->setObjectName(QStringLiteral("paramsTable"));
    m_paramsTable->setHorizontalHeaderLabels(
        {QStringLiteral("Key"), QStringLiteral("Value"), QStringLiteral("Type")});
    QHeaderView* header = m_paramsTable->horizontalHeader();
    // Key and Value share the free width; stretching the last section as well would override the
    // fixed 90 pixels of the type column.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    header->resizeSection(2, 90);
    m_paramsTable->verticalHeader()->setVisible(false);
    m_paramsTable->setStyleSheet(QStringLiteral(
        "QTableWidget { background: #0A1018; border: 1px solid #1E2D3D; gridline-color: #1E2D3D; color: "
        "#F1F5F9; "
        "font-size: 12px; }QTableWidget::item { padding: 2px 4px; }QTableWidget::item:selected { background: "
        "#1E3A5F; }QHeaderView::section { background: #0D1622; color: #94A3B8; border: none; border-bottom: "
        "1px "
        "solid #1E2D3D; padding: 4px 8px; font-weight: 600; }"));
    layout->addWidget(m_paramsTable);

    auto* buttons = new QHBoxLayout;
    auto* addButton = new QPushButton(QStringLiteral("+ 添加参数"), page);
    addButton->setObjectName(QStringLiteral("addParamButton"));
    addButton->setFixedHeight(24);
    auto* removeButton = new QPushButton(QStringLiteral("- 删除选中"), page);
    removeButton->setObjectName(QStringLiteral("removeParamButton"));
    removeButton->setFixedHeight(24);
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Hidden and not in the layout: it holds the query text that syncParamsToEdit derives from the
    // table and that sendRequest adds to the URL. It must exist before cellChanged is connected,
    // since the slot writes to it.
    m_paramsEdit = new QTextEdit(page);
    m_paramsEdit->setObjectName(QStringLiteral("paramsEdit"));
    m_paramsEdit->setVisible(false);
    m_paramsEdit->setPlaceholderText(QStringLiteral("key1=value1&key2=value2"));

    // The first row goes in before the connection, so setting its items does not trigger a sync.
    appendParamRow(QString(), QString());
    connect(m_paramsTable, &QTableWidget::cellChanged, this, &HttpWidget::syncParamsToEdit);
    connect(addButton, &QPushButton::clicked, this, &HttpWidget::addParamRow);
    connect(removeButton, &QPushButton::clicked, this, &HttpWidget::removeParamRow);
    return page;
}

// Adds a row at the end, with the type selector at Text. Once cellChanged is connected, both
// setItem calls run syncParamsToEdit; at the first of them the value item does not exist yet,
// which the sync reads as an empty string.
void HttpWidget::appendParamRow(const QString& key, const QString& value)
{
    const int row = m_paramsTable->rowCount();
    m_paramsTable->setRowCount(row + 1);
    m_paramsTable->setItem(row, 0, new QTableWidgetItem(key));
    m_paramsTable->setItem(row, 1, new QTableWidgetItem(value));

    // No parent is given because setCellWidget makes the table the owner.
    auto* type = new QComboBox;
    type->addItems({QStringLiteral("Text"), QStringLiteral("File")});
    type->setStyleSheet(
        QStringLiteral("QComboBox { background: #0A1018; color: #F1F5F9; border: none; font-size: 12px; }"));
    m_paramsTable->setCellWidget(row, 2, type);
    // Rows above may be removed later: look the selector's row up at the time of the change.
    connect(type, &QComboBox::currentTextChanged, this, [this, type](const QString& text) {
        // A selector created in row 3 sits in row 2 after row 1 is removed. Comparing widget
        // pointers finds it there, where a captured row number would change the wrong row.
        for (int r = 0; r < m_paramsTable->rowCount(); ++r) {
            if (m_paramsTable->cellWidget(r, 2) == type) {
                onParamTypeChanged(r, text);
                return;
            }
        }
    });
}

void HttpWidget::addParamRow()
{
    appendParamRow(QString(), QString());
}

void HttpWidget::removeParamRow()
{
    const int row = m_paramsTable->currentRow();
    // currentRow() is -1 without a current cell. The last remaining row is kept, so there is still
    // one to type into.
    if (row < 0 || m_paramsTable->rowCount() < 2)
        return;
    m_paramsTable->removeRow(row);
    // Removing a row emits no cellChanged, so without this call the hidden text would keep the
    // removed pair.
    syncParamsToEdit();
}

// Swaps what stands in the value cell: a file button for File, the plain item for Text. The item
// stays in the cell under the button and goes on holding the value, so switching back to Text
// shows a chosen path as editable text.
void HttpWidget::onParamTypeChanged(int row, QString type)
{
    if (type == QLatin1String("File")) {
        auto* button = new QPushButton(QStringLiteral("选择文件"), m_paramsTable);
        button->setFixedHeight(22);
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: #1E3A5F; color: #60A5FA; border: none; border-radius: "
                           "3px; font-size: 11px; "
                           "padding: 0 6px; } QPushButton:hover { background: #2563EB; color: white; }"));
        // The item pointer still fits when rows above are removed and this one moves up; a row
        // number would not.
        QTableWidgetItem* valueItem = m_paramsTable->item(row, 1);
        connect(button, &QPushButton::clicked, this, [this, valueItem] { chooseParamFile(valueItem); });
        m_paramsTable->setCellWidget(row, 1, button);
        return;
    }
    m_paramsTable->removeCellWidget(row, 1);
    if (!m_paramsTable->item(row, 1))
        m_paramsTable->setItem(row, 1, new QTableWidgetItem(QString()));
}

// Stores the chosen path as the item's text. The item may have been deleted while the dialog was
// open, so its pointer is merely compared with the table's items until a match shows that it still
// exists; without a match the path is dropped.
void HttpWidget::chooseParamFile(QTableWidgetItem* valueItem)
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择文件"), QString(),
                                                      QStringLiteral("所有文件(*)"));
    // An empty path means that the dialog was cancelled; the old value stays.
    if (path.isEmpty() || !valueItem)
        return;
    // The dialog ran an event loop; make sure the item is still in the table.
    for (int r = 0; r < m_paramsTable->rowCount(); ++r) {
        if (m_paramsTable->item(r, 1) == valueItem) {
            valueItem->setText(path);
            syncParamsToEdit();
            return;
        }
    }
}

// Rebuilds the whole hidden query text from the table. It works one way: text put into
// m_paramsEdit directly does not reach the table and is overwritten by the next sync.
void HttpWidget::syncParamsToEdit()
{
    QList<query::Pair> rows;
    for (int r = 0; r < m_paramsTable->rowCount(); ++r) {
        const QTableWidgetItem* key = m_paramsTable->item(r, 0);
        // A cell that was not filled has no item. Without a key item the row is skipped; without a
        // value item the value counts as empty.
        if (!key)
            continue;
        const QTableWidgetItem* value = m_paramsTable->item(r, 1);
        rows.append({key->text(), value ? value->text() : QString()});
    }
    m_paramsEdit->setPlainText(query::join(rows));
}

// ---- Dispatch ---------------------------------------------------------------

QString HttpWidget::applyVariables(const QString& text) const
{
    return dispatch::applyVariables(text, services::echoHost());
}

void HttpWidget::setSendButtonBusy(bool busy)
{
    m_sendButton->setText(QStringLiteral("发送"));
    m_sendButton->setStyleSheet(busy ? kSendBusy : kSendIdle);
}

// Sends the request the editors describe, or cancels the one in flight. m_currentReply is non-null
// while a request runs and so decides between the two. The answer comes in through takeBody, piece
// by piece, and ends in onReplyFinished.
void HttpWidget::sendRequest()
{
    if (m_currentReply) {
        // onReplyFinished clears m_currentReply during abort(), so the pointer needed for
        // deleteLater() is kept here first.
        QNetworkReply* reply = m_currentReply;
        reply->abort(); // finishes the reply, and onReplyFinished records it, during this call
        reply->deleteLater();
        m_currentReply = nullptr;
        setSendButtonBusy(false);
        return;
    }

    // Variables are replaced after trimming. An empty result ends the call before the display or
    // any request state has changed.
    QString url = applyVariables(m_urlEdit->text().trimmed());
    if (url.isEmpty())
        return;

    const QString method = m_methodCombo->currentText();
    const bool withoutBody = dispatch::hasNoBody(method);
    m_bodyEdit->setEnabled(!withoutBody);

    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    // setRawHeader replaces a header of the same name. Coming first, this is a default that a
    // User-Agent entry from the headers editor overrides; of two entries with the same name the
    // later one wins.
    request.setRawHeader("User-Agent", "Corvantis-HTTP/1.0");
    const QList<QPair<QString, QString>> headers = dispatch::headerLines(m_headersEdit->toPlainText());
    for (const auto& [name, value] : headers)
        request.setRawHeader(name.toUtf8(), value.toUtf8());

    QByteArray body;
    if (!withoutBody)
        body = applyVariables(m_bodyEdit->toPlainText()).toUtf8();

    // The hidden editor is the source here, not the table. Just the URL is replaced, so the
    // headers set above stay, and withQuery starts from the text whose variables are already
    // filled in.
    const QString queryText = m_paramsEdit->toPlainText().trimmed();
    if (!queryText.isEmpty())
        request.setUrl(QUrl(dispatch::withQuery(url, queryText), QUrl::TolerantMode));

    if (m_sslCheck->isChecked()) {
        QSslConfiguration ssl = request.sslConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
        request.setSslConfiguration(ssl);
        // The manager keeps connections open and hands them to later
        // requests for the same host and port, whatever their verification
        // mode; the name to verify is part of what it matches them by.
        // Naming it here puts unverified requests in connection pools of
        // their own, so a connection opened without verification is never
        // reused for a request that asks for it. Verified requests keep the
        // default (no name), so their redirects to other hosts are checked
        // against those hosts; an unverified request's redirect carries this
        // name along, which nothing checks.
        request.setPeerVerifyName(request.url().host());
    }

    m_statusLabel->setText(QStringLiteral("请求中.."));
    m_statusLabel->setStyleSheet(QStringLiteral("font-size: 15px; color: #F59E0B; font-weight: 700;"));
    m_timeLabel->setText(QString());
    m_sizeLabel->setText(QString());
    setSendButtonBusy(true);
    // A large body of the previous response may still be arriving in the view.
    m_bodyView->stop();
    m_headersView->stop();

    // Started right before dispatch and read in onReplyFinished, so the time shown runs to the end
    // of the body, not to its first byte. PATCH and OPTIONS have no call of their own below and go
    // out through sendCustomRequest.
    m_elapsed.start();
    if (method == QLatin1String("GET"))
        m_currentReply = m_network->get(request);
    else if (method == QLatin1String("POST"))
        m_currentReply = m_network->post(request, body);
    else if (method == QLatin1String("PUT"))
        m_currentReply = m_network->put(request, body);
    else if (method == QLatin1String("DELETE"))
        m_currentReply = m_network->deleteResource(request);
    else if (method == QLatin1String("HEAD"))
        m_currentReply = m_network->head(request);
    else
        m_currentReply = m_network->sendCustomRequest(request, method.toUtf8(), body);

    // Fresh totals for this reply: a count or limit flag left from the previous one would cut its
    // body short in takeBody.
    m_receivedBody.clear();
    m_receivedBytes = 0;
    m_bodyOverLimit = false;
    // The lambdas below keep this pointer, so that takeBody can tell a late signal of an earlier
    // reply from one of the current reply.
    QNetworkReply* reply = m_currentReply;
    // Data comes from the network thread in pieces no larger than this, and
    // the network thread waits while this much is unread: without a bound a
    // fast server hands over tens of megabytes at once.
    reply->setReadBufferSize(kReadBufferBytes);
    // metaDataChanged comes when the headers are in, so too large an announced length can be
    // noticed before body bytes are read.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { takeBody(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { takeBody(reply); });
}

// Moves what has arrived into m_receivedBody and applies the size limit. Reading also empties the
// reply's buffer; without that, a body larger than the buffer would stall.
void HttpWidget::takeBody(QNetworkReply* reply)
{
    // Skips signals of a reply that is no longer current, and data that comes between reaching the
    // limit and the queued abort.
    if (reply != m_currentReply || m_bodyOverLimit)
        return;
    // The announced length is only a claim: it is never used to allocate,
    // only to stop at once a body that would be over the limit anyway.
    const qint64 limit = response::maxBodyBytes();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    bool overLimit = announced.isValid() && announced.toLongLong() > limit;
    if (!overLimit && reply->bytesAvailable() > 0) {
        QByteArray piece = reply->readAll();
        // With a limit of 100, 90 bytes received and a piece of 25, the piece is cut to 10 and the
        // total is exactly 100. A body that ends at 100 is not over the limit, as the comparison
        // is strict.
        if (m_receivedBytes + piece.size() > limit) {
            piece.truncate(limit - m_receivedBytes);
            overLimit = true;
        }
        // Counted before the move, after which the size of piece can no longer be relied on. The
        // pieces stay separate in the list, so a large body is not copied into one block.
        m_receivedBytes += piece.size();
        m_receivedBody.append(std::move(piece));
    }
    if (overLimit) {
        // Set before the abort is queued: it stops further reading, and onReplyFinished uses it to
        // tell this stop from a cancellation by the user.
        m_bodyOverLimit = true;
        // Stopped once the reply's own signal has returned: aborting inside it
        // leaves the network layer to report a second error for the reply.
        // onReplyFinished runs during the abort and keeps what arrived.
        QMetaObject::invokeMethod(
            this,
            [this, reply = QPointer<QNetworkReply>(reply)] {
                // By the time this runs the reply may be deleted, which QPointer shows as null, or
                // finished, with another request perhaps under way. In either case there is
                // nothing left to abort.
                if (reply && reply == m_currentReply)
                    reply->abort();
            },
            Qt::QueuedConnection);
    }
}

// Settles the body, fills the labels and views, adds a history entry and releases the reply,
// whether the request succeeded, failed or was stopped. For a user's cancellation it runs inside
// abort() in sendRequest.
void HttpWidget::onReplyFinished(QNetworkReply* reply)
{
    // A cancelled reply yields nothing; one stopped at the size limit keeps
    // what had arrived.
    const bool current = reply == m_currentReply;
    // The flag describes the current request, so it is not applied to another reply, and it is
    // read before the block below resets it.
    const bool overLimit = current && m_bodyOverLimit;
    // abort() reports OperationCanceledError for a user's cancellation and for a stop at the limit
    // alike; overLimit separates them.
    const bool cancelled = reply->error() == QNetworkReply::OperationCanceledError && !overLimit;
    QList<QByteArray> body;
    if (current) {
        // From here no request counts as in flight: takeBody ignores late signals, and the next
        // click sends.
        m_currentReply = nullptr;
        if (!cancelled)
            body = std::move(m_receivedBody);
        // A moved-from list has no defined content, so it gets a known empty one. After a
        // cancellation this drops what had arrived.
        m_receivedBody = QList<QByteArray>();
        m_bodyOverLimit = false;
    }
    // Picks up bytes that takeBody has not read yet. Over the limit the rest is left unread on
    // purpose.
    if (!cancelled && !overLimit && reply->isOpen())
        body.append(reply->readAll());
    qint64 size = 0;
    for (const QByteArray& piece : std::as_const(body))
        size += piece.size();

    const qint64 ms = m_elapsed.elapsed();
    m_timeLabel->setText(QStringLiteral("%1 ms").arg(ms));

    // Without an HTTP answer, as after a failed connection, the attribute is unset and toInt()
    // gives 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Here a 200 is styled as 0, while a 404 keeps its own style.
    if (overLimit) {
        // Not a complete answer, whatever its status: never shown as a success.
        m_statusLabel->setStyleSheet(response::statusStyleSheet(status >= 400 ? status : 0));
        m_statusLabel->setText(
            QStringLiteral("%1 %2").arg(status).arg(response::overLimitMessage(response::maxBodyBytes())));
    } else {
        m_statusLabel->setStyleSheet(response::statusStyleSheet(status));
        // Qt reports 4xx and 5xx answers as errors, so they take the second branch; a 204 reads
        // "204 OK". The status is filled in first, so a percent sign in the error text is not
        // taken for a placeholder.
        if (reply->error() == QNetworkReply::NoError)
            m_statusLabel->setText(QStringLiteral("%1 OK").arg(status));
        else
            m_statusLabel->setText(QStringLiteral("%1 %2").arg(status).arg(reply->errorString()));
    }

    m_headersView->show(response::headerText(reply->rawHeaderPairs()).toUtf8());

    m_sizeLabel->setText(response::sizeText(size));
    m_bodyView->show(body);

    // The editors' texts go in as they stand now, with variables not replaced. Cancelled and
    // failed requests are recorded as well.
    HistoryEntry entry;
    entry.method = m_methodCombo->currentText();
    entry.url = m_urlEdit->text();
    entry.body = m_bodyEdit->toPlainText().toUtf8();
    entry.headers = m_headersEdit->toPlainText();
    entry.params = m_paramsEdit->toPlainText();
    entry.statusCode = status;
    entry.elapsedMs = ms;
    entry.sizeBytes = size;
    entry.timestamp = QDateTime::currentDateTime();
    addToHistory(entry);

    setSendButtonBusy(false);
    // Deferred because this can run inside the reply's own abort(), where deleting it at once
    // would pull the object from under the call.
    reply->deleteLater();
}

// ---- Clipboard ----------------------------------------------------------------

void HttpWidget::copyResponse()
{
    // The view is the source because m_receivedBody has been emptied by the time a response is
    // displayed.
    QGuiApplication::clipboard()->setText(m_bodyView->text(), QClipboard::Clipboard);
}

// Collects the editors' text as typed, with no applyVariables call here. The SSL box maps to
// insecure, the same mapping importCommand uses in the other direction.
void HttpWidget::copyAsCurl()
{
    curl::Request request;
    request.method = m_methodCombo->currentText();
    request.url = m_urlEdit->text();
    request.headers = m_headersEdit->toPlainText();
    request.body = m_bodyEdit->toPlainText();
    request.insecure = m_sslCheck->isChecked();
    QGuiApplication::clipboard()->setText(curl::build(request), QClipboard::Clipboard);
}

} // namespace brontel
