#pragma once

#include "Wait.h"
#include "core/net/RequestRunner.h"

namespace testsupport {

// Runs `request` on a runner of its own (connections of its own: a body cut
// short leaves nothing behind for the next one) to its end, and returns
// what came back; an empty response when it did not end in `timeoutMs`.
inline brontel::net::Response runRequest(const brontel::net::Request& request, int timeoutMs = 15000)
{
    brontel::net::RequestRunner runner;
    brontel::net::Response response;
    bool done = false;
    QObject::connect(&runner, &brontel::net::RequestRunner::finished,
                     [&](const brontel::net::Response& r) {
                         response = r;
                         done = true;
                     });
    if (runner.start(request))
        waitUntil([&done] { return done; }, timeoutMs);
    return response;
}

} // namespace testsupport
