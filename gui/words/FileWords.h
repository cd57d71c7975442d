#pragma once

#include "core/har/Har.h"
#include "core/localfiles/LocalFiles.h"
#include "core/save/WholeFile.h"

#include <QString>

namespace brontel::words {

// Why a file could not be written, in the interface's language:
//     {NoSpace, "No space left on device"} -> "磁盘空间不足"
//     {Other, "Input/output error"}        -> "Input/output error"
QString writeFault(const save::WriteFault& fault);

// An archive read into the history, with what of it was not taken:
//     ("a.har", 3, {})              -> "已从 a.har 导入 3 条"
//     ("a.har", 3, {{"Cookie"}})    -> "已从 a.har 导入 3 条；归档中没有这些请求头的值，未导入：Cookie"
QString importedArchive(const QString& name, int count, const har::ReadNotes& notes);

// The local files a request reads and the proxy it sets:
//     ({Body "./a.txt" -> "/etc/shadow"}, "")  -> "读取本地文件：./a.txt → /etc/shadow"
QString localReads(const QList<localfiles::Read>& reads, const QString& proxy);

// The files a request would send that the user has not agreed to, for
// the question before it goes.
QString consentQuestion(const QList<localfiles::Read>& reads);

} // namespace brontel::words
