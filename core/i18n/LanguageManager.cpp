/*
 * Keeps the one interface language of the process and tells registered listeners when it changes.
 * The Chinese texts are the keys: the constructor turns the table into a map to English and a map
 * back, and neither changes afterwards. Callers pass a Chinese text to translate(), or both
 * wordings to pick(), and get the one for the language now; chineseOf() goes back from an English
 * text whatever the language is. setLanguage() stores the new language and then runs the
 * listeners, which have to ask for their texts again, since strings handed out earlier do not
 * change.
 */
#include "core/i18n/LanguageManager.h"

#include <utility>

namespace brontel {

namespace {

// Holds bare pointers to string literals, so the table can be a compile-time constant and no
// QString is made from it before the first call of instance(). A new row needs nothing but its two
// texts, as the constructor reads the whole table.
struct CatalogueRow
{
    // The lookup key, compared character by character: full-width punctuation, the … sign, blanks
    // and %1 all count. A text reworded at its caller must be reworded here too, or it finds no
    // row.
    const char* chinese;
    // Needs the same %1, %2 as the Chinese text, though not in the same order, as QString::arg
    // fills the lowest number first wherever it stands. "已从 %1 导入 %2 条" filled with a.har and 3
    // reads "Imported 3 entries from a.har".
    const char* english;
};

// The catalogue: every Chinese text of the interface that has an English
// form. Rows that map a text to itself keep those texts unchanged in English.
constexpr CatalogueRow kCatalogue[] = {
    {"HTTP调试助手", "HTTP Debug Tool"},
    {"发送", "Send"},
    {"清空", "Clear"},
    {"请求历史", "History"},
    {"右键条目可重命名/固定", "Right-click to rename/pin"},
    {"输入 URL...", "Enter URL..."},
    {"此方法不支持 Body", "No Body for this method"},
    {"复制响应", "Copy Response"},
    {"+ 添加参数", "+ Add Param"},
    {"- 删除选中", "- Remove"},
    {"SSL", "SSL"},
    {"Params", "Params"},
    {"Headers", "Headers"},
    {"Body", "Body"},
    {"key1=value1&key2=value2", "key1=value1&key2=value2"},
    {"GET", "GET"},
    {"POST", "POST"},
    {"PUT", "PUT"},
    {"DELETE", "DELETE"},
    {"PATCH", "PATCH"},
    {"HEAD", "HEAD"},
    {"OPTIONS", "OPTIONS"},
    // Texts the workbench writes while it runs; %1… stand for figures.
    {"响应体超过 %1 上限，已停止接收", "Response body over the %1 limit; stopped receiving"},
    {"[响应体过大：仅显示前 %1，完整大小 %2（%3 字节）；复制响应得到显示的部分，完整内容请保存响应]",
     "[Response body too large: showing the first %1 of %2 (%3 bytes); Copy Response copies what is shown, "
     "Save Response keeps all of it]"},
    {"[缩进后的 JSON 过长：仅显示前 %1；选 Raw 可看到并查找整个响应体，复制响应可得到完整的原始内容]",
     "[Indented JSON too long: showing the first %1; Raw shows and finds the whole body, Copy Response gives "
     "the whole original body]"},
    {"已从 curl 命令导入", "Imported from the curl command"},
    {"已从 curl 命令导入，未导入：%1", "Imported from the curl command; left out: %1"},
    {"从文件载入…", "Load from file…"},
    {"移除文件", "Remove file"},
    {"选择作为请求体发送的文件", "Choose a file to send as the body"},
    {"[文件：%1，%2 字节，%3；按原样发送]", "[File: %1, %2 bytes, %3; sent as it is]"},
    {"把一个文件的字节按原样作为请求体发送（也可以把文件拖到编辑区）",
     "Send a file's bytes as they are as the body (or drop a file on the editor)"},
    {"无法读取请求体文件：%1", "Cannot read the body file: %1"},
    {"超时（连接 %1 s）", "Timed out (connect, %1 s)"},
    {"超时（总计 %1 s）", "Timed out (whole exchange, %1 s)"},
    {"文本正文", "Text body"},
    {"multipart 表单", "Multipart form"},
    {"+ 添加字段", "+ Add field"},
    {"以 multipart/form-data 发送（替代表头中的 Content-Type）；文件的 Content-Type 留空时按文件猜测",
     "Sent as multipart/form-data (in place of the headers' Content-Type); a file's Content-Type is guessed "
     "when left empty"},
    {"无法读取表单中的文件：%1", "Cannot read a file of the form: %1"},
    {"无法读取 curl 命令：引号不成对", "Cannot read the curl command: unbalanced quote"},
    {"无法读取 curl 命令：没有 URL", "Cannot read the curl command: no URL"},
    {"无法读取 curl 命令：%1 缺少参数", "Cannot read the curl command: %1 needs an argument"},
    {"无法读取 curl 命令：只能选择一种请求方法（%1）",
     "Cannot read the curl command: only one request method can be chosen (%1)"},
    {"保存响应…", "Save Response…"},
    {"保存响应", "Save Response"},
    {"保存响应（响应体在上限处被截断，只保存收到的部分）",
     "Save Response (the body was cut at the limit: only what arrived is saved)"},
    {"无法保存响应：%1", "Cannot save the response: %1"},
    {"已保存到 %1", "Saved to %1"},
    {"查找", "Find"},
    {"复制响应体 (Ctrl+Shift+C)", "Copy the response body (Ctrl+Shift+C)"},
    {"无匹配", "No matches"},
    {"响应体已截断：只搜索显示的部分", "Body cut: only the shown part is searched"},
    {"未发送的请求头行：%1（须为“名称: 值”，名称不含空格）",
     "Header lines not sent: %1 (a line reads “Name: value”, no spaces in the name)"},
    {"[二进制内容，%1（%2 字节）：以下是前 %3 的十六进制；保存响应 (Ctrl+S) 可得到全部内容]",
     "[Binary body, %1 (%2 bytes): the first %3 in hex below; Save Response (Ctrl+S) gets all of it]"},
    {"[二进制内容，%1（%2 字节）：以下是十六进制；保存响应 (Ctrl+S) 可得到原始字节]",
     "[Binary body, %1 (%2 bytes), in hex below; Save Response (Ctrl+S) gets the bytes]"},
    {"[图片过大：%1，超过上限 %2，不解码]", "[Picture too large: %1, over the %2 limit; not decoded]"},
    {"[无法显示图片：%1]", "[Cannot show the picture: %1]"},
    {"勾选后不验证 HTTPS 服务器的证书（接受任何证书，如自签名证书）",
     "When ticked, the HTTPS server's certificate is not verified (any certificate is accepted, a "
     "self-signed one too)"},
    {"内容类型是 %1，但响应体不是图片：按文本显示",
     "The content type says %1, but the body is no picture: shown as text"},
    {"按收到的样子显示响应体", "Show the body as it arrived"},
    {"缩进显示 JSON（键已排序）", "Indent JSON (keys sorted)"},
    // Texts the workbench sets as it runs, in menus and in dialogs.
    {"就绪", "Ready"},
    {"请求中..", "Requesting…"},
    {"上传中..", "Uploading…"},
    {"📖 文档", "📖 Docs"},
    {"重命名", "Rename"},
    {"固定", "Pin"},
    {"取消固定", "Unpin"},
    {"名称:", "Name:"},
    {"选择文件", "Choose File"},
    {"所有文件(*)", "All files (*)"},
    {"复制等效 curl 命令", "Copy an equivalent curl command"},
    {"广告加载中...", "Loading ads..."},
    {"图片加载中...", "loading picture..."},
    {"正在排版… %1%", "Laying out… %1%"},
    {"正在排版… %1%，排到后就跳过去", "Laying out… %1%; the view goes there once it is laid out"},
    {"发送请求 (Ctrl+Enter)；请求中按 Esc 取消",
     "Send the request (Ctrl+Enter); Esc cancels a running request"},
    {"交换", "Exchange"},
    {"复制本页", "Copy page"},
    {"[二进制请求体，%1 字节]", "[Binary request body, %1 bytes]"},
    {"响应体", "Response body"},
    {"没有接收完。", "Not received to its end."},
    {"%1（%2 字节）", "%1 (%2 bytes)"},
    {"%1（线上 %2，%3）", "%1 (%2 on the wire, %3)"},
    {"%1（%2 解码后；网络层没有报告线上的字节数）",
     "%1 (after %2 decoding; the network layer did not report the bytes on the wire)"},
    {"解码后的响应体：%1 字节", "Response body, decoded: %1 bytes"},
    {"线上 %1 字节（%2）", "On the wire: %1 bytes (%2)"},
    {"网络层没有报告线上的字节数（%1）", "The network layer did not report the bytes on the wire (%1)"},
    {"1 KB = 1,024 字节，1 MB = 1,024 KB", "1 KB = 1,024 bytes, 1 MB = 1,024 KB"},
    {"复制原始请求", "Copy raw request"},
    {"复制本页的全部文字", "Copy all of this page as plain text"},
    {"复制发出的请求（原始 HTTP）", "Copy the request as sent, as raw HTTP"},
    {"请求结束后，这里显示它在线路上的样子：发出的请求、重定向、时间和 TLS。",
     "Once a request ends, this page shows it as it went over the wire: the request as sent, redirects, "
     "timing and TLS."},
    {"TLS 握手完成", "TLS handshake done"},
    {"下一个请求：%1", "Next request: %1"},
    {"不验证证书（已勾选“SSL”）", "certificate not verified (“SSL” checked)"},
    {"主题：%1", "Subject: %1"},
    {"从请求交给网络层时算起：", "From when the request was handed to the network layer:"},
    {"加密套件：%1", "Cipher: %1"},
    {"协议未知", "protocol unknown"},
    {"协议：%1", "Protocol: %1"},
    {"发出的请求", "Request as sent"},
    {"响应体超过大小上限，没有再接收。",
     "The response body went beyond the size limit; nothing more was taken."},
    {"响应末字节", "Last byte of the response"},
    {"响应首字节", "First byte of the response"},
    {"备用名称：%1", "Alternative names: %1"},
    {"复用已打开的连接", "Reused an open connection"},
    {"失败：%1", "Failed: %1"},
    {"已取消。", "Cancelled."},
    {"开始连接", "Connection started"},
    {"排队", "Queued"},
    {"排队（交给网络层）", "Queued (handed to the network layer)"},
    {"接收", "Receive"},
    {"无", "none"},
    {"时间", "Timing"},
    {"最终 URL：%1", "Final URL: %1"},
    {"有效期：%1 至 %2", "Valid: %1 to %2"},
    {"未报告", "not reported"},
    {"未知", "unknown"},
    {"未知：没有完成 TLS 握手。", "Unknown: no TLS handshake was completed."},
    {"检查中…", "Checking…"},
    {"没有响应", "No answer"},
    {"没有用 TLS（http）。", "No TLS (plain http)."},
    {"没有重定向。", "No redirects."},
    {"第 %1 个请求", "Request %1"},
    {"第 %1 个请求：%2", "Request %1: %2"},
    {"等待响应", "Waiting"},
    {"签发者：%1", "Issuer: %1"},
    {"证书链（%1 张，从服务器的证书起）：", "Certificate chain (%1, the server's own first):"},
    {"证书：已验证", "Certificate: verified"},
    {"证书：没有验证（已勾选“SSL”）。验证会发现、此次忽略的错误：",
     "Certificate: not verified (“SSL” checked). What verification finds, ignored this time:"},
    {"证书：验证未通过（%1）", "Certificate: verification failed (%1)"},
    {"请求体：%1 字节", "Body: %1 bytes"},
    {"请求体：无", "Body: none"},
    {"请求已发出", "Request sent"},
    {"连接", "Connect"},
    {"重定向", "Redirects"},
    {"重定向到这里", "Redirected here"},
    {"没有带上：%1（只发给输入它们的源：协议、主机和端口相同）",
     "Not carried: %1 (sent only to the origin they were typed for: the same scheme, host and port)"},
    {"随请求体去掉：%1（方法改成了 GET）", "Dropped with the body: %1 (the method became GET)"},
    {"第 %1 个请求（重定向）", "Request %1 (redirected)"},
    {"重定向没有 Location，没有跟随。", "The redirect has no Location; not followed."},
    {"Location 不是有效的 URL：%1，没有跟随。", "The Location is not a valid URL: %1; not followed."},
    {"Location 不是 http 或 https：%1，没有跟随。",
     "The Location is neither http nor https: %1; not followed."},
    {"从 https 重定向到 http：%1，默认不跟随（“仍然跟随”或 Ctrl+Shift+Enter 跟随）。",
     "A redirect from https to http: %1, not followed by default (“Follow anyway” or Ctrl+Shift+Enter "
     "follows it)."},
    {"已跟随 %1 次重定向，不再跟随：%2。", "Followed %1 redirects; no more: %2."},
    {"没有跟随重定向（选项中已关闭）：%1。", "Redirect not followed (off in the options): %1."},
    {"从 https 重定向到 http：%1，默认不跟随。",
     "A redirect from https to http: %1, not followed by default."},
    {"仍然跟随", "Follow anyway"},
    {"收到时", "At"},
    {"注释", "comment"},
    {"事件", "Events"},
    {"服务器发来的事件，一个一行", "The server-sent events, one a row"},
    {"不完整：收到 %1 / %2 B", "Incomplete: %1 of %2 B received"},
    {"已取消 · 收到 %1", "Cancelled · %1 received"},
    {"保存响应（响应不完整，只保存收到的部分）",
     "Save Response (the response is incomplete: only what arrived is saved)"},
    {"经代理 %1 发出（环境变量里的代理）：上面是代理收到的请求。",
     "Sent through the proxy %1 (from the environment): above is the request as the proxy received it."},
    {"经代理 %1 的隧道发出（环境变量里的代理）：上面是服务器在隧道里收到的请求，代理收到的是：",
     "Sent through a tunnel of the proxy %1 (from the environment): above is the request the server received "
     "inside it; the proxy received:"},
    {"经代理 %1 发出（选项中的代理）：上面是代理收到的请求。",
     "Sent through the proxy %1 (from the options): above is the request as the proxy received it."},
    {"经代理 %1 的隧道发出（选项中的代理）：上面是服务器在隧道里收到的请求，代理收到的是：",
     "Sent through a tunnel of the proxy %1 (from the options): above is the request the server received "
     "inside it; the proxy received:"},
    {"选项", "Options"},
    {"不跟随重定向", "Redirects not followed"},
    {"最多跟随 %1 次重定向", "At most %1 redirects followed"},
    {"跟随 https → http", "Follow https → http"},
    {"（已超时）", " (ran out)"},
    {"连接时限 %1 s", "Connect time limit %1 s"},
    {"总时限 %1 s", "Time limit of the whole exchange %1 s"},
    {"仅 HTTP/1.1", "HTTP/1.1 only"},
    {"仅 HTTP/2", "HTTP/2 only"},
    {"：服务器没有提供 HTTP/2，用了 %1", ": the server offered no HTTP/2; %1 was used"},
    {"不用代理", "No proxy"},
    {"代理：%1", "Proxy: %1"},
    {"另信任 CA 文件：%1", "Also trusted CA file: %1"},
    {"客户端证书：%1", "Client certificate: %1"},
    {"全部为默认值", "All as by default"},
    {"跟随重定向", "Follow redirects"},
    {"最多", "at most"},
    {"次", "hops"},
    {"秒，总计", "s, whole exchange"},
    {"秒", "s"},
    {"不限", "none"},
    {"时间限制", "Time limits"},
    {"自动", "Automatic"},
    {"HTTP 版本", "HTTP version"},
    {"来自环境变量", "From the environment"},
    {"使用此代理", "This proxy"},
    {"用户:密码", "user:password"},
    {"代理", "Proxy"},
    {"另信任 CA 文件", "Also trust CA file"},
    {"客户端证书", "Client certificate"},
    {"客户端密钥", "Client key"},
    {"时间限制必须是不小于 0 的秒数：%1", "A time limit must be a number of seconds, 0 or more: %1"},
    {"代理 URL 无法解析（应为 http://host:port）：%1",
     "The proxy URL cannot be read (http://host:port expected): %1"},
    {"无法读取文件：%1", "Cannot read the file: %1"},
    {"不是 PEM 证书或密钥：%1", "Not a PEM certificate or key: %1"},
    {"客户端密钥与证书不匹配：%1", "The client key does not match its certificate: %1"},
    {"证书里的公钥无法读取：%1", "The certificate's public key cannot be read: %1"},
    {"没有发送：变量 %1 引用了自己", "Not sent: variable %1 refers to itself"},
    {"磁盘空间不足", "the disk is full"},
    {"停顿 %1 s", "stalled for %1 s"},
    {"没有发送：URL 无法解析（主机名里是否还有未填的变量？）",
     "Not sent: the URL cannot be read (is a variable left unfilled in its host?)"},
    {"%1 条已在历史中", "%1 were in the history already"},
    {"历史只保存了响应体的前 %1（共 %2）", "The history keeps the first %1 of this body (%2 in all)"},
    {"太大，未缩进", "too large to indent"},
    {"系统没有受信任的根证书，HTTPS 服务器无法验证（Debian 上请安装 ca-certificates）",
     "The system holds no trusted root certificates, so no HTTPS server can be verified (on Debian, install "
     "ca-certificates)"},
    {"响应头太大（上限：共 %1，每行 %2，%3 行），请求已结束",
     "Response head too large (at most %1 in all, %2 a line, %3 lines): the request was ended"},
    {"响应体无法按它的 Content-Encoding 解压",
     "The body could not be decompressed as its Content-Encoding says"},
    {"只列出前 %1 个事件，另有 %2 个未列出（响应体照常接收）",
     "Only the first %1 events are listed, %2 more are not (the body is still received)"},
    {"这个事件的数据共 %1，下面只显示前 %2", "This event's data is %1 in all; below are its first %2"},
    {"%1（不存在）", "%1 (not there)"},
    {"读取本地文件：%1", "Reads local files: %1"},
    {"经代理：%1", "through the proxy %1"},
    {"此请求将读取并发送 %1。这些文件不是你在本机选的：确定发送吗？",
     "This request reads and sends %1. You did not choose these files on this machine: send them?"},
    {"发送本地文件", "Send local files"},
    {"已保存到 %1，请求体存为 %2", "Saved to %1, the body as %2"},
    {"包含凭据和 Cookie", "Include credentials and cookies"},
    {"不勾选时，凭据、Cookie 和 URL 中的密码不写入文件",
     "Unticked, credentials, cookies and the passwords in URLs are not written to the file"},
    {"归档中没有这些请求头的值，未导入：%1",
     "the archive holds no values for these header lines, left out: %1"},
    {"%1 条的附加字段与其请求不符，已按请求导入：%2",
     "the extra fields of %1 entries said otherwise than their requests, taken as the requests say: %2"},
    {"请求方法", "method"},
    {"请求体", "body"},
    {"文件", "files"},
    {"文件系统是只读的", "the file system is read-only"},
    {"没有写入权限", "no permission to write there"},
    {"文件夹不存在", "the folder does not exist"},
    {"路径中有一段不是文件夹", "a part of the path is not a folder"},
    {"没有发送：变量 %1 展开后太大", "Not sent: variable %1 is too large once filled"},
    {"没有发送：变量 %1 嵌套太深", "Not sent: variable %1 nests too deeply"},
    {"客户端密钥的密码不对：%1", "Wrong passphrase for the client key: %1"},
    {"客户端密钥 %1 的密码（不会保存）：", "Passphrase of the client key %1 (not kept):"},
    {"（走 HTTP/1.1：请求头的值里有 ASCII 以外的字节，网络层的 HTTP/2 写法会把它们的长度写错）",
     "(Sent over HTTP/1.1: a header value holds bytes outside ASCII, whose length the network layer's HTTP/2 "
     "writer gets wrong)"},
    {"没有发送：只支持 http 和 https，这个 URL 是 %1:",
     "Not sent: only http and https are supported, and this URL is %1:"},
    {"跟随这个从 https 到 http 的重定向 (Ctrl+Shift+Enter)",
     "Follow this redirect from https to http (Ctrl+Shift+Enter)"},
    {"结束", "Ended"},
    {"验证证书", "certificate verified"},
    {"（HTTP 版本未知）", "(HTTP version unknown)"},
    {"（只显示前 %1 字节）", "(the first %1 bytes shown)"},
    {"（网络层没有报告请求已发出）", "(the network layer did not report the request as sent)"},
    {"（请求体只发出了 %1 / %2 字节）", "(only %1 of %2 body bytes went out)"},
    {"毫秒，从请求交给网络层时算起", "ms from when the request was handed to the network layer"},
    {"打开…", "Open…"},
    {"打开 .http 文件或 HAR (Ctrl+O)", "Open a .http file or a HAR (Ctrl+O)"},
    {"关闭文件", "Close file"},
    {"导出为 HAR…", "Export as HAR…"},
    {"全部导出为 HAR…", "Export all as HAR…"},
    {"导入 HAR…", "Import HAR…"},
    {"打开请求文件", "Open a request file"},
    {"HTTP 请求文件或 HAR (*.http *.rest *.har);;所有文件 (*)",
     "HTTP request files or HAR (*.http *.rest *.har);;All files (*)"},
    {"HTTP 请求文件 (*.http *.rest)", "HTTP request files (*.http *.rest)"},
    {"HAR 文件 (*.har);;所有文件 (*)", "HAR files (*.har);;All files (*)"},
    {"未定义的变量：%1（按原样发送）", "Undefined variables: %1 (sent as typed)"},
    {"已打开 %1（%2 个请求）", "Opened %1 (%2 requests)"},
    {"已重新读取 %1（%2 个请求）", "Read %1 again (%2 requests)"},
    {"无法打开 %1：第 %2 行不是请求行", "Cannot open %1: line %2 is not a request line"},
    {"无法打开 %1：第 %2 行的请求头没有冒号", "Cannot open %1: the header on line %2 has no colon"},
    {"无法打开 %1：文件不能读取", "Cannot open %1: the file cannot be read"},
    {"无法打开 %1：文件超过 16 MB", "Cannot open %1: the file is larger than 16 MB"},
    {"无法打开 %1：不是 UTF-8 文本", "Cannot open %1: not UTF-8 text"},
    {"保存请求", "Save the request"},
    {"标题:", "Title:"},
    {"已保存到 %1", "Saved to %1"},
    {"无法写入 %1：%2", "Cannot write %1: %2"},
    {"multipart 表单不能存入 .http 文件", "A multipart form cannot be kept in a .http file"},
    {"导出 HAR", "Export HAR"},
    {"导入 HAR", "Import HAR"},
    {"已导出 %1 条到 %2", "Exported %1 entries to %2"},
    {"已从 %1 导入 %2 条", "Imported %2 entries from %1"},
    {"无法导入 %1：不是 JSON（第 %2 个字节）", "Cannot import %1: not JSON (at byte %2)"},
    {"无法导入 %1：不是 HAR（%2）", "Cannot import %1: not a HAR (%2)"},
    {"无法导入 %1：文件不能读取", "Cannot import %1: the file cannot be read"},
    {"无法导入 %1：文件超过 128 MB", "Cannot import %1: the file is larger than 128 MB"},
    {"没有可导出的历史", "No history to export"},
};
} // namespace

LanguageManager& LanguageManager::instance()
{
    // Built on the first call, which the language guarantees to happen once even if threads race
    // for it. After that nothing locks: the language and the listener list are plain members, so
    // callers must keep calls that change them apart from other calls.
    static LanguageManager manager;
    return manager;
}

LanguageManager::LanguageManager()
{
    for (const CatalogueRow& row : kCatalogue) {
        // fromUtf8 reads the literals as UTF-8, so the compiler has to store them that way or the
        // Chinese keys come out garbled. insert() replaces: of two rows with one Chinese text the
        // later gives the English. "已保存到 %1" stands in the table twice with the same English, so
        // there it makes no difference.
        m_dictionary.insert(QString::fromUtf8(row.chinese), QString::fromUtf8(row.english));
        // Here the first row wins, since different Chinese texts may share an English one: "无" and
        // "不限" both read "none" and "无" comes first, so chineseOf("none") gives "无". Without the
        // test the last row would win. Moving such rows past each other changes the answer.
        if (!m_reverse.contains(QString::fromUtf8(row.english)))
            m_reverse.insert(QString::fromUtf8(row.english), QString::fromUtf8(row.chinese));
    }
}

// Listeners run on the caller's thread before this returns. An exception from one of them leaves
// the language changed and those after it not called.
void LanguageManager::setLanguage(int index)
{
    const Language language = index != 0 ? English : Chinese;
    // This also ends a circle: a listener that sets a selector to the current index may cause
    // another setLanguage() with the same value, which stops here.
    if (language == m_language)
        return;
    // Stored before any listener runs, because they read it back through language(), translate()
    // and pick(); stored afterwards, they would write the old texts again.
    m_language = language;
    // Copied: a listener may add or remove listeners.
    const auto listeners = m_listeners;
    // An entry of the copy is called even if one before it removed it from the list, so what a
    // listener captures has to last until the round ends; one added meanwhile first runs at the
    // next change. A listener that picks the other language starts a full round inside this one,
    // and the rest of this round then reads that newer language.
    for (const auto& listener : listeners)
        listener.second();
}

// Does not call the listener, so whoever registers sets the first texts itself. An empty function
// is accepted here, but setLanguage() would throw std::bad_function_call on reaching it.
int LanguageManager::addListener(std::function<void()> listener)
{
    // Numbers start at 1 and only go up: after 1, 2, 3 and the removal of 2 the next is 4. A
    // number kept too long therefore does not hit a later listener, as a list position would, and
    // 0 is free to mean none.
    const int id = m_nextListener++;
    m_listeners.append({id, std::move(listener)});
    return id;
}

// Has to be called before what the listener captured goes away, as the list holds the function and
// knows nothing of the lifetimes behind it.
void LanguageManager::removeListener(int id)
{
    // Numbers are not shared, so at most one entry goes and the rest keep their order. An unknown
    // or already removed number matches nothing, which makes a second removal harmless.
    m_listeners.removeIf([id](const auto& listener) { return listener.first == id; });
}

// Takes the text before its figures are filled in: translate("已保存到 %1").arg(path) finds the row,
// while the finished "已保存到 a.txt" has none and would stay Chinese in English. It goes one way
// only: translate("Send") gives "Send" in both languages, so a label already in English is turned
// back through chineseOf().
QString LanguageManager::translate(const QString& text) const
{
    if (m_language == Chinese)
        return text;
    // The second argument is what a miss returns, so a forgotten row shows as Chinese rather than
    // as an empty label. Names typed by users do not belong here, as one that equals a key would
    // be replaced: an entry named "固定" would read "Pin".
    return m_dictionary.value(text, text);
}

// Does not look at the current language, so it can be asked before or after a change. It needs the
// unfilled wording: "Saved to %1" has a row, "Saved to a.txt" has none.
QString LanguageManager::chineseOf(const QString& english) const
{
    // A miss gives a null QString, so the caller tests isEmpty() and keeps its own text. Rows that
    // map a text to itself do answer: chineseOf("GET") is "GET". Case counts: "body" gives "请求体",
    // "Body" gives "Body".
    return m_reverse.value(english);
}

// Serves texts without a row: neither wording is looked up or checked, and the caller has to build
// both even though one is dropped.
QString LanguageManager::pick(const QString& chinese, const QString& english) const
{
    // Tests for English where translate() tests for Chinese. With two languages that comes to the
    // same, but a third in the enum would get Chinese here and English from translate().
    return m_language == English ? english : chinese;
}

} // namespace brontel
