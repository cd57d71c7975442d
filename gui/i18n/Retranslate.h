#pragma once

#include <QString>

class QObject;
class QWidget;

namespace brontel {

// Switches every text of the tree below `root` (and the root's window title)
// to the current language. In English each widget's Chinese text is first
// kept in a dynamic property on the widget ("origText", "origPH",
// "origItem<i>", "tab<i>", "origTitle") and the catalogue's English text is
// shown; in Chinese the kept texts are put back. Labels showing "◆", "●",
// "○" or two blanks, combo boxes of 20 or more items, QTextEdit placeholders
// and tool tips are never touched, nor a text a wording owns: the texts the
// program set as it ran are worded again by their wordings (Wording.h),
// which run last.
void retranslateWidgetTree(QWidget* root);

// Keeps `text` in the object's "origText" property unless one is kept already.
void rememberOriginalText(QObject* object, const QString& text);

} // namespace brontel
