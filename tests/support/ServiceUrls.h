#pragma once

#include "core/services/Services.h"

#include <QString>

namespace testsupport {

// Points the maker's web service (documentation, ad feed) at `url` for the
// guard's lifetime, and back at what it was after, also when a check fails
// half-way.
class MakerBaseUrl
{
public:
    explicit MakerBaseUrl(const QString& url) : m_previous(brontel::services::makerBaseUrl())
    {
        brontel::services::setMakerBaseUrl(url);
    }
    ~MakerBaseUrl() { brontel::services::setMakerBaseUrl(m_previous); }
    MakerBaseUrl(const MakerBaseUrl&) = delete;
    MakerBaseUrl& operator=(const MakerBaseUrl&) = delete;

private:
    QString m_previous;
};

} // namespace testsupport
