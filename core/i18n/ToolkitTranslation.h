#pragma once

namespace brontel::i18n::toolkit {

// Qt's own texts — the context menus of text fields, the buttons of the
// rename dialog, file dialogs and message boxes — follow the interface
// language: Qt's Chinese translation (Debian's qt6-translations-l10n) is
// installed while the interface is Chinese and removed in English, and Qt
// sends every widget QEvent::LanguageChange. Starts following on the first
// call; later calls do nothing. Without the translation files Qt's texts
// stay English. Nothing is stored.
void followLanguage();

} // namespace brontel::i18n::toolkit
