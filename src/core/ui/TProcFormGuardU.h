#pragma once
// The way out of a progress window whose job has gone quiet. Every progress
// window waits for codes that a worker posts; a job that failed or stopped
// without its last code, or whose codes went to another handler, must not
// leave the window (and the window that opened it) waiting for ever.
//
// The guard counts the quiet time from the start of the job and again from
// every code the job sends. When it runs out (kStallMs unless the window
// gives its own, generous: a job that is merely slow keeps sending codes),
// or at once when the window learns that the job failed, the window offers
// a button that closes it; what the button does to the job is the window's
// to say. A job that can tell it is still alive while it is quiet (it waits
// in the queue, for the database lock, for its file to be written) is asked
// when the quiet time runs out (StillAlive): while it answers yes, nothing is
// offered and the quiet time is counted again. The timer's handler is a
// plain method (OnStallTimer), so tests call it instead of waiting.
#include <QObject>
#include <QTimer>

#include <functional>

class QPushButton;
class QWidget;

class TProcFormGuard : public QObject {
    Q_OBJECT
public:
    // Quiet time after which a window still waiting offers to be closed.
    static constexpr int kStallMs = 15000;

    // The button is made on form, below its client area of clientWidth x
    // clientHeight, and hidden until it is offered; quietMs is the quiet
    // time after which it is.
    TProcFormGuard(QWidget* form, int clientWidth, int clientHeight, int quietMs = kStallMs);

    // Run when the close is offered (the window may say why), and when the
    // operator presses the button (the window closes itself).
    std::function<void()> Offered;
    std::function<void()> Pressed;
    // Asked when the quiet time has run out: true while the job is known to
    // be alive (unset: a quiet job is taken as stopped).
    std::function<bool()> StillAlive;

    // The job starts: the way out hidden, the quiet time counted from now.
    void Start();
    // A code of the job came: the quiet time counted again (not once the
    // close is offered, nor while the window is hidden).
    void Touch();
    // The job has ended (or the window closed): nothing more is offered.
    void Stop();
    // Offers the close now (the job failed, or it went quiet).
    void Offer();
    // The quiet time ran out: offers the close when the window still shows.
    void OnStallTimer();

    bool CloseOffered() const { return m_Offered; }
    bool Waiting() const { return m_Timer.isActive(); }
    int QuietMs() const { return m_Timer.interval(); }
    QPushButton* Button() const { return m_Button; }

private:
    QWidget* m_Form;
    int m_Width;
    int m_Height;
    QPushButton* m_Button = nullptr;
    QTimer m_Timer;
    bool m_Offered = false;
};
