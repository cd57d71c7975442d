#pragma once

#include <QObject>

#include <functional>

class QShortcut;
class QWidget;

namespace brontel {

// The keys of the trade, anywhere in the window (not in its menus or
// dialogs, which are windows of their own):
// - Ctrl+Return and Ctrl+Enter send, also from the header and body editors
//   where Return makes a new line;
// - Esc cancels a request that is running (only then is it the window's:
//   otherwise it is the focused widget's, which reverts a cell's edit);
// - Ctrl+L puts the focus in the URL field with its text selected;
// - Ctrl+S saves the response body; Ctrl+F finds in the response;
//   Ctrl+Shift+C copies the response body;
// - Ctrl+Shift+Return follows a redirect from https to http that was held;
// - Ctrl+O opens a .http file (or a HAR); Ctrl+Shift+S saves the editors'
//   request into a .http file.
class KeyBindings : public QObject
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> send;
        std::function<void()> cancel;
        std::function<void()> focusUrl;
        std::function<void()> save;
        std::function<void()> find;
        std::function<void()> copyResponse;
        std::function<void()> followRedirect;
        std::function<void()> open;
        std::function<void()> saveRequest;
    };

    KeyBindings(QWidget* window, Actions actions);

    // Whether a request is running, and Esc cancels it.
    void setRequestRunning(bool running);

private:
    QShortcut* m_cancel = nullptr;
};

} // namespace brontel
