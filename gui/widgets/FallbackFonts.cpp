/*
 * Each prepare() call scans the text from its start and stops after one piece of work, so a caller
 * repeats it until it returns false; the scripts met and the families left to open carry progress
 * between calls.
 */
#include "gui/widgets/FallbackFonts.h"

#include <QFontDatabase>
#include <QTextLayout>

namespace brontel {

bool FallbackFonts::needsShaping(QChar::Script script)
{
    return (script >= QChar::Script_Syriac && script <= QChar::Script_Sinhala) ||
           script == QChar::Script_Khmer || script == QChar::Script_Nko;
}

bool FallbackFonts::prepare(const QString& text, const QFont& font)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80 || c.isSurrogate())
            continue;
        const QChar::Script script = c.script();
        if (m_scripts.contains(int(script)))
            continue;
        if (needsShaping(script)) {
            if (!m_listed) {
                m_toOpen = QFontDatabase::families();
                m_listed = true;
            }
            if (!m_toOpen.isEmpty()) {
                // The theme sizes the views' fonts in pixels (pointSizeF is
                // then -1): open each family at the size the view uses.
                QFont family(font);
                family.setFamilies({m_toOpen.takeFirst()});
                m_open.push_back(QRawFont::fromFont(family));
                return true;
            }
        }
        // A shaping script gets here only once m_toOpen is empty: with three families listed,
        // three calls open them and the fourth lays the character out.
        m_scripts.insert(int(script));
        QTextLayout layout(QString(c), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        return true;
    }
    return false;
}

void FallbackFonts::release()
{
    // m_scripts stays, so scripts already laid out cause no new work.
    m_open.clear();
    m_toOpen.clear();
    m_listed = false;
}

} // namespace brontel
