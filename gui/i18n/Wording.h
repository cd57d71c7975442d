#pragma once

#include <QString>

#include <cstddef>
#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QTabWidget;
class QTextEdit;
class QWidget;

// Texts the program sets as it runs follow the language one way: they are
// set through a wording, a function that words the text in the language
// shown. The wording runs when it is set and again at every switch, when
// retranslateWidgetTree goes over the tree the wording's widget is in. The
// texts the widgets were built with are the tree's own; a text a wording
// owns the tree leaves to it.
//     wording::setToolTip(copyButton, "复制响应体 (Ctrl+Shift+C)");
//     wording::setText(status, [size] { return words::cancelled(size); });
// A wording belongs to its widget and goes with it. Set again, it takes the
// last one's place; set empty, it ends (the text stays as it is until the
// program sets it again).
namespace brontel::wording {

using Words = std::function<QString()>;

void setText(QLabel* label, Words words);
void setText(QAbstractButton* button, Words words);
void setToolTip(QWidget* widget, Words words);
void setPlaceholder(QLineEdit* edit, Words words);
void setPlaceholder(QPlainTextEdit* edit, Words words);
void setPlaceholder(QTextEdit* edit, Words words);
void setTabText(QTabWidget* tabs, int index, Words words);

// A Chinese text of the catalogue, in the language shown.
void setText(QLabel* label, const char* chinese);
void setText(QAbstractButton* button, const char* chinese);
void setToolTip(QWidget* widget, const char* chinese);
void setPlaceholder(QLineEdit* edit, const char* chinese);
void setPlaceholder(QTextEdit* edit, const char* chinese);

// Ends the wording: the text stays as it is until the program sets it.
void setText(QLabel* label, std::nullptr_t);
void setText(QAbstractButton* button, std::nullptr_t);
void setToolTip(QWidget* widget, std::nullptr_t);

// What is more than one text (a page's whole text, a model's header): run
// at every switch, not now, while `owner` lives. One `key` an owner.
void follow(QObject* owner, const char* key, std::function<void()> reword);

// Runs the wordings of `root` and of everything below it, in the tree's
// order.
void reword(QObject* root);

// The keys a wording of a widget's own text is kept under, for the tree
// to leave that text alone: "text", "placeholder", "tab<i>".
bool owns(const QObject* object, const QString& key);

} // namespace brontel::wording
