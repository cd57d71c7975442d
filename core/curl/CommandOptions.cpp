#include "core/curl/CommandOptions.h"

namespace brontel::curl {

namespace {

// Every option the reader knows; any other is left out and named.
constexpr Option kOptions[] = {
    {"request", 'X', Takes::Argument, Does::Method},
    {"header", 'H', Takes::Argument, Does::Header},
    {"data", 'd', Takes::Argument, Does::Data},
    {"data-ascii", 0, Takes::Argument, Does::Data},
    {"data-binary", 0, Takes::Argument, Does::Data},
    {"data-raw", 0, Takes::Argument, Does::DataRaw},
    {"data-urlencode", 0, Takes::Argument, Does::DataEncoded},
    {"json", 0, Takes::Argument, Does::Json},
    {"get", 'G', Takes::Nothing, Does::Get},
    {"head", 'I', Takes::Nothing, Does::Head},
    {"user", 'u', Takes::Argument, Does::User},
    {"oauth2-bearer", 0, Takes::Argument, Does::Bearer},
    {"user-agent", 'A', Takes::Argument, Does::Agent},
    {"referer", 'e', Takes::Argument, Does::Referer},
    {"cookie", 'b', Takes::Argument, Does::Cookie},
    {"insecure", 'k', Takes::Nothing, Does::Insecure},
    {"url", 0, Takes::Argument, Does::Url},
    {"compressed", 0, Takes::Nothing, Does::Ignored},
    {"location", 'L', Takes::Nothing, Does::RequestOption},
    {"silent", 's', Takes::Nothing, Does::Ignored},
    {"show-error", 'S', Takes::Nothing, Does::Ignored},
    {"verbose", 'v', Takes::Nothing, Does::Ignored},
    {"include", 'i', Takes::Nothing, Does::Ignored},
    {"fail", 'f', Takes::Nothing, Does::Ignored},
    {"fail-with-body", 0, Takes::Nothing, Does::Ignored},
    {"progress-bar", '#', Takes::Nothing, Does::Ignored},
    {"globoff", 'g', Takes::Nothing, Does::Ignored},
    {"no-buffer", 'N', Takes::Nothing, Does::Ignored},
    {"http1.0", '0', Takes::Nothing, Does::RequestOption},
    {"http1.1", 0, Takes::Nothing, Does::RequestOption},
    {"http2", 0, Takes::Nothing, Does::RequestOption},
    {"http2-prior-knowledge", 0, Takes::Nothing, Does::RequestOption},
    {"ipv4", '4', Takes::Nothing, Does::Ignored},
    {"ipv6", '6', Takes::Nothing, Does::Ignored},
    {"path-as-is", 0, Takes::Nothing, Does::Ignored},
    {"no-progress-meter", 0, Takes::Nothing, Does::Ignored},
    {"location-trusted", 0, Takes::Nothing, Does::Ignored},
    {"remote-name", 'O', Takes::Nothing, Does::Ignored},
    {"remote-header-name", 'J', Takes::Nothing, Does::Ignored},
    {"no-keepalive", 0, Takes::Nothing, Does::Ignored},
    {"tcp-nodelay", 0, Takes::Nothing, Does::Ignored},
    {"raw", 0, Takes::Nothing, Does::Ignored},
    {"output", 'o', Takes::Argument, Does::Ignored},
    {"max-time", 'm', Takes::Argument, Does::RequestOption},
    {"connect-timeout", 0, Takes::Argument, Does::RequestOption},
    {"write-out", 'w', Takes::Argument, Does::Ignored},
    {"retry", 0, Takes::Argument, Does::Ignored},
    {"retry-delay", 0, Takes::Argument, Does::Ignored},
    {"max-redirs", 0, Takes::Argument, Does::RequestOption},
    {"cookie-jar", 'c', Takes::Argument, Does::Ignored},
    {"dump-header", 'D', Takes::Argument, Does::Ignored},
    {"stderr", 0, Takes::Argument, Does::Ignored},
    {"trace", 0, Takes::Argument, Does::Ignored},
    {"trace-ascii", 0, Takes::Argument, Does::Ignored},
    {"limit-rate", 0, Takes::Argument, Does::Ignored},
    {"cacert", 0, Takes::Argument, Does::RequestOption},
    {"capath", 0, Takes::Argument, Does::Ignored},
    {"upload-file", 'T', Takes::Argument, Does::Upload},
    {"form", 'F', Takes::Argument, Does::Form},
    {"form-string", 0, Takes::Argument, Does::Form},
    {"noproxy", 0, Takes::Argument, Does::RequestOption},
    {"proto-redir", 0, Takes::Argument, Does::RequestOption},
    {"config", 'K', Takes::Argument, Does::LeftOut},
    {"proxy", 'x', Takes::Argument, Does::RequestOption},
    {"proxy-user", 'U', Takes::Argument, Does::RequestOption},
    {"cert", 'E', Takes::Argument, Does::RequestOption},
    {"key", 0, Takes::Argument, Does::RequestOption},
    {"range", 'r', Takes::Argument, Does::LeftOut},
    {"time-cond", 'z', Takes::Argument, Does::LeftOut},
    {"unix-socket", 0, Takes::Argument, Does::LeftOut},
    {"resolve", 0, Takes::Argument, Does::LeftOut},
    {"connect-to", 0, Takes::Argument, Does::LeftOut},
};

} // namespace

const Option* findLong(const QString& name)
{
    for (const Option& option : kOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

const Option* findShort(QChar letter)
{
    for (const Option& option : kOptions) {
        if (option.letter && letter == QLatin1Char(option.letter))
            return &option;
    }
    return nullptr;
}

} // namespace brontel::curl
