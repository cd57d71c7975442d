#pragma once

#include "core/net/Request.h"
#include "core/wire/WireHead.h"

#include <QIODevice>
#include <QNetworkProxy>
#include <QNetworkRequest>

#include <memory>

namespace brontel::net {

// The request as the network layer takes it: the URL, the lines the
// runner sets on every request (redirects and cookies left to the runner,
// its User-Agent, the body limit judging inflated bodies), the user's
// lines, the protocol the options choose, the TLS configuration.
QNetworkRequest networkRequest(const Request& request);

// The proxy the network layer takes for `url`, asked as it asks: loopback
// goes straight, and so do the hosts of no_proxy; otherwise the
// environment's http_proxy or https_proxy.
QNetworkProxy proxyFor(const QUrl& url);

// The proxy a request's options name: the environment's (the network
// layer asks as above), none, or the one given, with its user.
QNetworkProxy proxyOf(const RequestOptions& options);

// The body that is read as it goes out (a file, a form), unopened; none
// for a body held in memory.
std::unique_ptr<QIODevice> bodyDevice(const Request& request);

// What the network layer is handed: the lines the request object holds
// (the network layer completes them), the body of a method that sends one
// (of a file, its first 64 KB).
wire::Handed handedOf(const QNetworkRequest& out, const Request& request);

} // namespace brontel::net
