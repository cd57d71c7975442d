#pragma once

#include "core/curl/CurlImport.h"
#include "core/httpfile/Variables.h"
#include "core/net/Preflight.h"

#include <QString>
#include <QStringList>

// The status line's words for a request the window did not send, and for a
// curl command pasted into the URL field, in the interface's language.
namespace brontel::words {

// Why nothing was sent:
//     {Scheme, "ftp"}       -> "没有发送：只支持 http 和 https，这个 URL 是 ftp:"
//     {BodyFile, "/gone"}   -> "无法读取请求体文件：/gone"
QString unsendable(const net::Unsendable& problem);

// A variable the request names that cannot be filled:
//     {Loop, "a"}           -> "没有发送：变量 a 引用了自己"
QString variableFault(const httpfile::VariableFault& fault);

// A command that could not be read (the editors stay as they were):
//     (MissingArgument, "-H") -> "无法读取 curl 命令：-H 缺少参数"
QString importFailed(curl::ImportError error, const QString& detail);
// A command read into the editors, with what it could not carry over and
// the form's files that cannot be read:
//     ({}, {})              -> "已从 curl 命令导入"
//     ({"-T up.bin"}, {})   -> "已从 curl 命令导入，未导入：-T up.bin"
QString imported(const QStringList& leftOut, const QStringList& unreadable);

} // namespace brontel::words
