#include "gui/words/FileWords.h"

#include "core/i18n/LanguageManager.h"

namespace brontel::words {

QString writeFault(const save::WriteFault& fault)
{
    const LanguageManager& lm = LanguageManager::instance();
    switch (fault.kind) {
    case save::WriteFault::None:
        break;
    case save::WriteFault::NoSpace:
        return lm.translate(QStringLiteral("磁盘空间不足"));
    case save::WriteFault::ReadOnly:
        return lm.translate(QStringLiteral("文件系统是只读的"));
    case save::WriteFault::Denied:
        return lm.translate(QStringLiteral("没有写入权限"));
    case save::WriteFault::NoFolder:
        return lm.translate(QStringLiteral("文件夹不存在"));
    case save::WriteFault::NotFolder:
        return lm.translate(QStringLiteral("路径中有一段不是文件夹"));
    case save::WriteFault::Other:
        return fault.systemText;
    }
    return QString();
}

} // namespace brontel::words
