#pragma once

#include <QFont>
#include <QRawFont>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace brontel {

// Loads the fallback fonts a text needs before the text view lays it out,
// a small piece of work at a time, so that text in many scripts (random
// bytes decode into dozens) never stalls the window.
//
// The costly case is a script that needs OpenType shaping (Devanagari,
// Syriac, Khmer …): the layout asks every installed font whether it shapes
// that script, opening each font file and dropping it again, once per
// script — with CJK fonts installed ~150 ms a script. Holding each family
// open while those scripts are first laid out makes every later question
// cheap; opening one family costs a few milliseconds.
//
// Each view has its own, so one view letting its families go leaves those
// of another open. GUI thread only: font engines belong to the thread that
// made them.
class FallbackFonts
{
public:
    // Does one piece of the work `text` needs before it is laid out with
    // `font`: keeps one more family open, or lays out one character of a
    // script not met before. False when nothing is left to do for `text`.
    bool prepare(const QString& text, const QFont& font);
    // Lets the families kept open go (they are opened again when a script
    // that needs them comes).
    void release();

    static bool needsShaping(QChar::Script script);

private:
    QSet<int> m_scripts;
    QStringList m_toOpen;
    bool m_listed = false;
    std::vector<QRawFont> m_open;
};

} // namespace brontel
