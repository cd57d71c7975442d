#pragma once

#include "Wait.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <utility>

namespace testsupport {

// This process's environment less the proxy variables: another client the
// tests run goes straight to the loopback servers.
inline QProcessEnvironment environmentWithoutProxies()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        env.remove(QString::fromLatin1(proxy));
    return env;
}

// Runs `command` with bash (a copied curl command, as a user runs it),
// waiting in the event loop: a loopback server of the test answers from
// it. Its output and exit code; -1 when it did not end in `timeoutMs`.
inline std::pair<QByteArray, int> runBash(const QString& command, int timeoutMs = 20000)
{
    QProcess bash;
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
    if (!waitUntil([&bash] { return bash.state() == QProcess::NotRunning; }, timeoutMs))
        return {QByteArray(), -1};
    return {bash.readAllStandardOutput(), bash.exitCode()};
}

} // namespace testsupport
