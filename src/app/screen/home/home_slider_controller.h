#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class UiTimer;

// The home slider's page logic: the current slide, wrap-around and the 5-second advance only with
// two or more slides, the advance paused while a pointer is held on it or while the slider is not on
// screen (another page on top, the window minimised or hidden: nothing would be seen, and every
// transition costs frames), and a move by arrow or dot that starts the interval again. The view
// animates each requested move and reports every page change (a drag's too).
class HomeSliderController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    // Wraps, advances by itself and shows arrows and dots.
    Q_PROPERTY(bool loops READ loops NOTIFY countChanged)
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY heldChanged)
    // On screen; shown again, it waits a whole interval before the next advance.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    static constexpr int kAdvanceMs = 5000;
    static constexpr int kAutoMoveMs = 700;
    static constexpr int kArrowMoveMs = 400;
    static constexpr int kDotMoveMs = 300;

    explicit HomeSliderController(QObject *parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    int currentIndex() const { return m_index; }
    bool loops() const { return m_count >= 2; }
    bool held() const { return m_held; }
    void setHeld(bool held);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool advancing() const;

    // Arrows: the next and the previous slide, wrapping.
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // A dot.
    Q_INVOKABLE void goTo(int index);
    // The view's page changed, whatever the cause.
    Q_INVOKABLE void pageChanged(int index);

Q_SIGNALS:
    void countChanged();
    void currentIndexChanged();
    void heldChanged();
    void shownChanged();
    // The view moves to the slide in that time (linear for a dot, ease-in-out otherwise).
    void moveRequested(int index, int durationMs, bool linear);

private:
    void advance();
    void move(int index, int durationMs, bool linear);
    void restartTimer();

    UiTimer *m_timer;
    int m_count = 0;
    int m_index = 0;
    bool m_held = false;
    bool m_shown = true;
};
