#pragma once

class QComboBox;
class QWidget;

namespace brontel {

// The header bar's language selector: "中文" (0) and "English" (1). Choosing
// an entry sets the process-wide language.
QComboBox* createLanguageSelector(QWidget* parent);

} // namespace brontel
