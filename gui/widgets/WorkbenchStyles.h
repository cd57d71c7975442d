#pragma once

#include "gui/widgets/Colours.h"

#include <QString>

namespace brontel::styles {

// Each sheet one rule a line, as written.
// clang-format off
// The send button in a background colour (%1) and its hover colour (%2).
inline const QString kSendButton = QStringLiteral(
    "QPushButton { background: %1; color: white; font-weight: 700; font-size: 13px; border: none; border-radius: 4px; } "
    "QPushButton:hover { background: %2; }");
// clang-format on

// The send button's two looks: idle, and busy (a click cancels).
inline const QString kSendIdle = kSendButton.arg(QStringLiteral("#1E4D7B"), QStringLiteral("#2563EB"));
inline const QString kSendBusy = kSendButton.arg(QStringLiteral("#EF4444"), QStringLiteral("#F87171"));

// The status line before the first request, and while a request runs.
inline const QString kStatusReady = colours::statusStyleSheet(QStringLiteral("#10B981"));
inline const QString kStatusBusy = colours::statusStyleSheet(QStringLiteral("#F59E0B"));

// clang-format off
// The method selector as first built, and after each change of method with
// the method's colour for %1 (the later sheet has no selection colour).
inline const QString kMethodFirst = QStringLiteral(
    "QComboBox { font-weight: 700; font-size: 13px; color: #10B981; background: #0D1622; border: 1px solid #1E3A5F; border-radius: 4px; padding: 4px 2px 4px 6px; }"
    "QComboBox:hover { border-color: #60A5FA; }"
    "QComboBox QAbstractItemView { background: #0D1622; color: #F1F5F9; selection-background-color: #1E3A5F; }");

inline const QString kMethodByColour = QStringLiteral(
    "QComboBox { font-weight: 700; font-size: 13px; color: %1; background: #0D1622; border: 1px solid #1E3A5F; border-radius: 4px; padding: 4px 2px 4px 6px; }"
    "QComboBox:hover { border-color: #60A5FA; }"
    "QComboBox QAbstractItemView { background: #0D1622; color: #F1F5F9; }");

// The URL line.
inline const QString kUrlEdit = QStringLiteral(
    "QLineEdit { background: #0D1622; border: 1px solid #1E3A5F; border-radius: 4px; padding: 4px 12px; font-size: 13px; color: #F1F5F9; } "
    "QLineEdit:focus { border-color: #60A5FA; }");

// The button that copies the request as a curl command.
inline const QString kCurlButton = QStringLiteral(
    "QPushButton { background: #1E2D3D; color: #94A3B8; border: 1px solid #2A3A4A; border-radius: 4px; font-size: 11px; } "
    "QPushButton:hover { background: #2A3A4A; color: #F1F5F9; }");

// The request header lines.
inline const QString kHeadersEdit = QStringLiteral(
    "QTextEdit { background: #0A1018; border: 1px solid #1E2D3D; color: #F1F5F9; font-family: Consolas; }");

// The request body; disabled (a method without body) it is dimmed as the
// theme dims every disabled editor, whatever it holds.
inline const QString kBodyEdit = QStringLiteral(
    "QPlainTextEdit { background: #0A1018; border: 1px solid #1E2D3D; color: #F1F5F9; font-family: Consolas; font-size: 12px; }"
    "QPlainTextEdit:disabled { background: #080B12; border-color: #1E293B; color: #475569; }");

// The header bar's documentation button.
inline const QString kDocButton = QStringLiteral(
    "QPushButton { background: transparent; color: #94A3B8; border: 1px solid #2A3A4A; border-radius: 3px; padding: 2px 8px; font-size: 11px; } "
    "QPushButton:hover { border-color: #60A5FA; color: #00D4FF; }");

// The hint under the history list.
inline const QString kHistoryHint = QStringLiteral(
    "color: #475569; font-size: 10px; padding: 2px 0;");

// The time and size beside the status line.
inline const QString kResponseFigure = QStringLiteral(
    "font-size: 12px; color: #64748B;");

// The response body view.
inline const QString kResponseBody = QStringLiteral(
    "QTextEdit { background: #0A1018; border: 1px solid #1E2D3D; color: #F1F5F9; font-family: Consolas; font-size: 12px; }");

// The body as it arrives, and the list of a stream's events.
inline const QString kLiveBody = QStringLiteral(
    "QPlainTextEdit { background: #0A1018; border: 1px solid #1E2D3D; color: #F1F5F9; font-family: Consolas; font-size: 12px; }");
inline const QString kEventsView = QStringLiteral(
    "QTreeWidget { background: #0A1018; border: 1px solid #1E2D3D; color: #F1F5F9; font-family: Consolas; font-size: 12px; } "
    "QHeaderView::section { background: #111827; color: #94A3B8; border: none; border-right: 1px solid #1E2D3D; padding: 3px 6px; }");

// The Pretty/Raw switch of the response body, beside its page tabs.
inline const QString kBodyModeButton = QStringLiteral(
    "QPushButton { background: transparent; color: #64748B; border: 1px solid #1E2D3D; border-radius: 3px; padding: 1px 8px; font-size: 11px; } "
    "QPushButton:checked { background: #1E3A5F; color: #F1F5F9; border-color: #2563EB; } "
    "QPushButton:disabled { color: #334155; } "
    "QPushButton:checked:disabled { background: #111C2B; color: #475569; border-color: #1E2D3D; }");

// The response header view.
inline const QString kResponseHeaders = QStringLiteral(
    "QTextEdit { background: #0A1018; border: 1px solid #1E2D3D; color: #F1F5F9; font-family: Consolas; font-size: 11px; }");

// The query parameter table.
inline const QString kParamsTable = QStringLiteral(
    "QTableWidget { background: #0A1018; border: 1px solid #1E2D3D; gridline-color: #1E2D3D; color: #F1F5F9; font-size: 12px; }"
    "QTableWidget::item { padding: 2px 4px; }"
    "QTableWidget::item:selected { background: #1E3A5F; }"
    "QHeaderView::section { background: #0D1622; color: #94A3B8; border: none; border-bottom: 1px solid #1E2D3D; padding: 4px 8px; font-weight: 600; }");

// A parameter row's Text/File selector.
inline const QString kParamType = QStringLiteral(
    "QComboBox { background: #0A1018; color: #F1F5F9; border: none; font-size: 12px; }");

// A File parameter's "选择文件" button.
inline const QString kFileButton = QStringLiteral(
    "QPushButton { background: #1E3A5F; color: #60A5FA; border: none; border-radius: 3px; font-size: 11px; padding: 0 6px; } "
    "QPushButton:hover { background: #2563EB; color: white; }");
// clang-format on

// The name of the open .http file, above its requests.
inline const QString kHttpFileName = QStringLiteral("QLabel { color: #60A5FA; font-weight: 700; }");

} // namespace brontel::styles
