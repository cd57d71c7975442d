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

// The method selector as first built, and after each change of method with
// the method's colour for %1 (the later sheet has no selection colour).
inline const QString kMethodFirst =
    QStringLiteral("QComboBox { font-weight: 700; font-size: 13px; color: #10B981; background: #0D1622; "
                   "border: 1px solid #1E3A5F; border-radius: 4px; padding: 4px 2px 4px 6px; }"
                   "QComboBox:hover { border-color: #60A5FA; }"
                   "QComboBox QAbstractItemView { background: #0D1622; color: #F1F5F9; "
                   "selection-background-color: #1E3A5F; }");
inline const QString kMethodByColour =
    QStringLiteral("QComboBox { font-weight: 700; font-size: 13px; color: %1; background: #0D1622; "
                   "border: 1px solid #1E3A5F; border-radius: 4px; padding: 4px 2px 4px 6px; }"
                   "QComboBox:hover { border-color: #60A5FA; }"
                   "QComboBox QAbstractItemView { background: #0D1622; color: #F1F5F9; }");

} // namespace brontel::styles
