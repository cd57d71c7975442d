#pragma once

#include <QHostInfo>
#include <QTest>

namespace testsupport {

// Whether the name "localhost" resolves here. A minimal root (a debootstrap
// one, some containers) has no /etc/hosts, and then it does not.
inline bool localhostResolves()
{
    static const bool resolves = !QHostInfo::fromName(QStringLiteral("localhost")).addresses().isEmpty();
    return resolves;
}

} // namespace testsupport

// Rows that reach a loopback server under a second name, "localhost" beside
// "127.0.0.1", skip where that name does not resolve.
#define BRONTEL_NEEDS_LOCALHOST()                                                                             \
    do {                                                                                                      \
        if (!testsupport::localhostResolves())                                                               \
            QSKIP("the name localhost does not resolve here (no /etc/hosts): this row needs it as a second "  \
                  "name for the loopback server");                                                           \
    } while (false)
