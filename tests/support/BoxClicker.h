#pragma once
// Answers the program's real message boxes and file dialogs as an operator
// would, for the tests of where they open and what they leave behind (the
// recorder of the dialog service answers in place of the boxes, so it shows
// neither). Each box or dialog that opens is noted with the window it opens
// over and the window the window manager has made active, then answered
// once the event loop turns: a box with its default button (else its first),
// a file dialog with the next path of Files (cancelled when none is left).
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace plxtest {
class TBoxClicker : public QObject {
public:
    struct TSeen {
        std::string Text;              // the box's text, or the dialog's title
        QPointer<QWidget> Owner;       // the window it opened over
        bool StaysOnTop = false;       // it was made to stay above other windows
    };
    TBoxClicker();
    ~TBoxClicker() override;

    std::vector<TSeen> Seen;
    std::vector<std::string> Files;
    // Called while the box or dialog is up, before it is answered.
    std::function<void(QWidget* dialog)> WhileUp;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Answer(QWidget* dialog);
};

// A click with the left button, as the mouse gives it (press and release
// through the application, so that its event filters see them).
void Click(QWidget* w);
}
