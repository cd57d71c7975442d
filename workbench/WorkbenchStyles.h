#pragma once

#include <QString>

namespace brontel::styles {

// The send button's two looks: idle, and busy (a click cancels).
inline const QString kSendIdle = QStringLiteral(
    "QPushButton { background: #1E4D7B; color: white; font-weight: 700; font-size: 13px; border: none; "
    "border-radius: 4px; } "
    "QPushButton:hover { background: #2563EB; }");
inline const QString kSendBusy = QStringLiteral(
    "QPushButton { background: #EF4444; color: white; font-weight: 700; font-size: 13px; border: none; "
    "border-radius: 4px; } "
    "QPushButton:hover { background: #F87171; }");

// The status line while a request runs.
inline const QString kStatusBusy = QStringLiteral("font-size: 15px; color: #F59E0B; font-weight: 700;");

} // namespace brontel::styles
