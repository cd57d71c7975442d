/*
 * Words a refused send or a pasted curl command for the status line. A whole sentence is chosen by
 * the kind of problem, `said` translates it, and the detail goes into %1 last. The functions read
 * only their arguments and the current language, so the lambdas that HttpWidget hands to the
 * response panel can call them at a later time.
 */
#include "gui/words/RequestWords.h"

#include "core/i18n/LanguageManager.h"

namespace brontel::words {

namespace {

QString said(const char* chinese)
{
    // The lookup gets the text with %1 still in it; filled in first, it would be a different key
    // for each path or name. The literals must be UTF-8 bytes.
    return LanguageManager::instance().translate(QString::fromUtf8(chinese));
}

} // namespace

QString unsendable(const net::Unsendable& problem)
{
    using Kind = net::Unsendable::Kind;
    switch (problem.kind) {
    case Kind::None:
        break;
    case Kind::Scheme:
        return said("没有发送：只支持 http 和 https，这个 URL 是 %1:").arg(problem.about);
    case Kind::BadUrl:
        return said("没有发送：URL 无法解析（主机名里是否还有未填的变量？）");
    case Kind::BodyFile:
        return said("无法读取请求体文件：%1").arg(problem.about);
    case Kind::FormFile:
        return said("无法读取表单中的文件：%1").arg(problem.about);
    case Kind::TimeLimit:
        return said("时间限制必须是不小于 0 的秒数：%1").arg(problem.about);
    case Kind::ProxyUrl:
        return said("代理 URL 无法解析（应为 http://host:port）：%1").arg(problem.about);
    case Kind::Unreadable:
        return said("无法读取文件：%1").arg(problem.about);
    case Kind::NotPem:
        return said("不是 PEM 证书或密钥：%1").arg(problem.about);
    case Kind::KeyMismatch:
        return said("客户端密钥与证书不匹配：%1").arg(problem.about);
    case Kind::PublicKey:
        return said("证书里的公钥无法读取：%1").arg(problem.about);
    // sendRequest answers NeedsPassphrase with a prompt and a second preflight, so there these
    // words describe what is left after a passphrase was tried.
    case Kind::NeedsPassphrase:
    case Kind::WrongPassphrase:
        return said("客户端密钥的密码不对：%1").arg(problem.about);
    }
    return QString();
}

QString variableFault(const httpfile::VariableFault& fault)
{
    switch (fault.kind) {
    case httpfile::VariableFault::None:
        break;
    case httpfile::VariableFault::Loop:
        return said("没有发送：变量 %1 引用了自己").arg(fault.name);
    case httpfile::VariableFault::TooLarge:
        return said("没有发送：变量 %1 展开后太大").arg(fault.name);
    case httpfile::VariableFault::TooDeep:
        return said("没有发送：变量 %1 嵌套太深").arg(fault.name);
    }
    return QString();
}

QString importFailed(curl::ImportError error, const QString& detail)
{
    switch (error) {
    case curl::ImportError::UnbalancedQuote:
        return said("无法读取 curl 命令：引号不成对");
    case curl::ImportError::MissingArgument:
        return said("无法读取 curl 命令：%1 缺少参数").arg(detail);
    case curl::ImportError::TwoMethods:
        return said("无法读取 curl 命令：只能选择一种请求方法（%1）").arg(detail);
    // None would land here too, so call this only for a real error, as importCommand does.
    default:
        return said("无法读取 curl 命令：没有 URL");
    }
}

QString imported(const QStringList& leftOut, const QStringList& unreadable)
{
    const LanguageManager& lm = LanguageManager::instance();
    QStringList parts;
    // Names are joined with ", " in either language; the break between the two sentences follows
    // the language.
    if (!leftOut.isEmpty())
        parts << said("已从 curl 命令导入，未导入：%1").arg(leftOut.join(QStringLiteral(", ")));
    else
        parts << said("已从 curl 命令导入");
    if (!unreadable.isEmpty())
        parts << said("无法读取表单中的文件：%1").arg(unreadable.join(QStringLiteral(", ")));
    return parts.join(lm.isEnglish() ? QStringLiteral("; ") : QStringLiteral("；"));
}

} // namespace brontel::words
