#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>

namespace brontel {

// The process-wide interface language: Chinese at every start, or English.
// English texts come from a fixed Chinese-to-English catalogue looked up by
// exact key:
//     translate("发送")   -> "发送" in Chinese, "Send" in English
//     translate("中文")   -> "中文" in both (no row)
//     translate(" 发送")  -> " 发送" (keys are not trimmed)
class LanguageManager final
{
public:
    // The languages, numbered as the selector lists them.
    enum Language : int { Chinese = 0, English = 1 };

    static LanguageManager& instance();

    Language language() const { return m_language; }
    bool isEnglish() const { return m_language == English; }
    // The selector's index: 0 selects Chinese, any other English. Listeners
    // run, in the order they were added, only when the language really
    // changes.
    void setLanguage(int index);
    // Returns the listener's number, for removeListener: a listener that
    // belongs to a window goes with the window.
    int addListener(std::function<void()> listener);
    void removeListener(int id);
    int listenerCount() const { return int(m_listeners.size()); }

    QString translate(const QString& text) const;
    // The Chinese text whose English row reads `english`; empty when no
    // row does.
    //     chineseOf("Send") -> "发送", chineseOf("200 OK") -> ""
    QString chineseOf(const QString& english) const;
    // The English text in English, the Chinese one otherwise.
    QString pick(const QString& chinese, const QString& english) const;

private:
    LanguageManager();

    Language m_language = Chinese;
    QList<QPair<int, std::function<void()>>> m_listeners;
    int m_nextListener = 1;
    QMap<QString, QString> m_dictionary;
    QMap<QString, QString> m_reverse; // English to Chinese, the first row of each
};

} // namespace brontel
