/*
 * Keeps a single translator object and installs or removes it to match LanguageManager's current
 * language; the listener registered here repeats that on later changes.
 */
#include "core/i18n/ToolkitTranslation.h"

#include "core/i18n/LanguageManager.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace brontel::i18n::toolkit {

namespace {

QPointer<QTranslator> g_chinese;
bool g_loaded = false;
bool g_installed = false;

void apply()
{
    // A translator needs an application object to be installed on, so without one the state stays
    // untouched.
    if (!QCoreApplication::instance())
        return;
    const bool chinese = !LanguageManager::instance().isEnglish();
    if (chinese && !g_installed) {
        if (!g_chinese) {
            g_chinese = new QTranslator(QCoreApplication::instance());
            g_loaded = g_chinese->load(QStringLiteral("qtbase_zh_CN"),
                                       QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        }
        // If loading fails this stays false: nothing is removed later, and the existing object is
        // not loaded again.
        g_installed = g_loaded && QCoreApplication::installTranslator(g_chinese);
    } else if (!chinese && g_installed) {
        QCoreApplication::removeTranslator(g_chinese);
        g_installed = false;
    }
}

} // namespace

void followLanguage()
{
    // The static initialiser runs once, so apply() is registered as a listener only once.
    static const bool following = [] {
        apply();
        LanguageManager::instance().addListener(apply);
        return true;
    }();
    Q_UNUSED(following);
}

} // namespace brontel::i18n::toolkit
