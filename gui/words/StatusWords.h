#pragma once

#include <QString>

// The status row's words for what core reports, in the interface's
// language: how a response ended short, and how far a running request is.
namespace brontel::words {

// For a body stopped at the size limit:
//     1073741824 -> "响应体超过 1024.0 MB 上限，已停止接收"
QString overLimit(qint64 limit);
// For a body that ended short of its announced length:
//     (50000, 200000) -> "不完整：收到 50,000 / 200,000 B"
QString incomplete(qint64 received, qint64 expected);
// For a cancelled exchange, with what arrived:
//     135 -> "已取消 · 收到 135 B"
QString cancelled(qint64 received);
// For an answer whose head the network layer could not read:
//     -> "响应头太大（上限：共 128 KB，每行 100 KB，100 行），请求已结束"
QString headTooLarge();
// For a time limit that ran out:
//     (true, 5000) -> "超时（连接 5 s）", (false, 2500) -> "超时（总计 2.5 s）"
QString timedOut(bool connect, qint64 limitMs);

// While a request runs:
//     (false, 1258291, 3145728, 307200) -> "请求中.. 1.2 MB / 3.0 MB · 300 KB/s"
//     (false, 1258291, -1, 307200)      -> "请求中.. 1.2 MB · 300 KB/s"
//     (true, 1258291, 3145728, 307200)  -> "上传中.. 1.2 MB / 3.0 MB · 300 KB/s"
//     (true, 1258291, 3145728, 0, 40000) -> "上传中.. 1.2 MB / 3.0 MB · 停顿 40 s"
QString progress(bool uploading, qint64 done, qint64 total, double bytesPerSecond, qint64 stalledMs = 0);
// While nothing has arrived yet: the seconds since the send.
//     500 -> "请求中..", 12400 -> "请求中.. 12 s"
QString waiting(qint64 elapsedMs);

} // namespace brontel::words
