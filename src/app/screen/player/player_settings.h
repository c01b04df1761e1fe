#pragma once

#include "core/bloc.h"
#include "screen/player/subtitle_style.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class PlayerBloc;

// The player's playback preferences as the view sees them: the subtitle style and the stored speed.
// They start at the defaults and take the stored values once the settings bloc has read them; each
// change is drawn at once and stored through the bloc, all six values together. Closed with its
// session, it takes no more choices.
class PlayerSettings : public BlocBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player session")
    Q_PROPERTY(SubtitleStyle style READ style NOTIFY styleChanged)
    // The stored speed; an index past the list plays the last speed and is kept as it is.
    Q_PROPERTY(int speedIndex READ speedIndex NOTIFY speedIndexChanged)

public:
    static constexpr double speeds[] = {0.75, 1.0, 1.25, 1.5, 2.0};
    static constexpr int defaultSpeedIndex = 1;
    static double rateOfSpeedIndex(int index);

    explicit PlayerSettings(PlayerBloc *bloc, QObject *parent = nullptr);

    // Asks the bloc for the stored values; the first answer is applied.
    void load();
    bool loaded() const { return m_loaded; }

    const SubtitleStyle &style() const { return m_style; }
    int speedIndex() const { return m_speedIndex; }

    Q_INVOKABLE void chooseTextColor(int index);
    Q_INVOKABLE void chooseBackground(int index);
    Q_INVOKABLE void chooseFont(int index);
    // A slider's value arrives as a number; it is kept whole.
    Q_INVOKABLE void chooseSize(double size);
    Q_INVOKABLE void chooseMargin(double margin);
    // A speed chip: stored, and played at once.
    Q_INVOKABLE void chooseSpeed(int index);
    // Back to the defaults, speed included, stored and played at once.
    Q_INVOKABLE void reset();
    // A rate chosen elsewhere (the speed menu): one of the stored speeds becomes the preference.
    void takeRate(double rate);

Q_SIGNALS:
    void styleChanged();
    void speedIndexChanged();
    // The rate to play at from now: a chosen or a reset speed, or the stored one once read.
    void rateChosen(double rate);

protected:
    void release() override;

private:
    void listen();
    void applyStyle(SubtitleStyle style);
    void storeAll();
    void storeSpeed(int index);

    QPointer<PlayerBloc> m_bloc;
    QMetaObject::Connection m_blocListener;
    SubtitleStyle m_style;
    int m_speedIndex = defaultSpeedIndex;
    bool m_loaded = false;
};
