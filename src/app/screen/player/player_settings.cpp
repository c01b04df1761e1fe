/*
 * Keeps the player's subtitle style and speed index in step with the defaults stored through the
 * PlayerBloc. load() listens to the bloc's state and asks it for the stored defaults; the first
 * PlayerGetSubDefaultsSuccess sets the speed and style and emits rateChosen. Each style choice
 * changes a copy and goes through applyStyle(), which stores the whole style with the speed, while
 * speed choices store only the speed. Entry points act only while the settings are open, and
 * release() drops the bloc connection.
 */
#include "screen/player/player_settings.h"

#include "screen/player/bloc/player_bloc.h"
#include "utils/log.h"

#include <algorithm>
#include <cmath>

double PlayerSettings::rateOfSpeedIndex(int index)
{
    // An index out of range clamps to the first or last speed: -1 gives speeds[0].
    return speeds[std::clamp(index, 0, int(std::size(speeds)) - 1)];
}

PlayerSettings::PlayerSettings(PlayerBloc *bloc, QObject *parent) : BlocBase(lcPlayer(), parent), m_bloc(bloc) {}

void PlayerSettings::release()
{
    disconnect(m_blocListener);
}

void PlayerSettings::load()
{
    whileOpen([this] { listen(); });
}

void PlayerSettings::listen()
{
    if (!m_bloc)
        return;
    m_blocListener = connect(m_bloc, &BlocBase::stateChanged, this, [this] {
        const auto *stored = std::get_if<PlayerGetSubDefaultsSuccess>(&m_bloc->state());
        // Applied once: later states of the bloc repeat the same answer.
        if (!stored || m_loaded)
            return;
        m_loaded = true;
        m_speedIndex = stored->videoSpeed;
        Q_EMIT speedIndexChanged();
        // applyStyle() also stores the loaded style back with the loaded speed, so loading sends
        // one set event.
        applyStyle({stored->subTextColor, stored->subBgColor, stored->subFont, stored->subSize, stored->subMargin});
        Q_EMIT rateChosen(rateOfSpeedIndex(m_speedIndex));
    });
    m_bloc->add(PlayerGetSubDefaultsEvent{});
}

void PlayerSettings::applyStyle(SubtitleStyle style)
{
    whileOpen([this, &style] {
        m_style = style;
        Q_EMIT styleChanged();
        storeAll();
    });
}

void PlayerSettings::chooseTextColor(int index)
{
    SubtitleStyle next = m_style;
    next.textColor = index;
    applyStyle(next);
}

void PlayerSettings::chooseBackground(int index)
{
    SubtitleStyle next = m_style;
    next.bgColor = index;
    applyStyle(next);
}

void PlayerSettings::chooseFont(int index)
{
    SubtitleStyle next = m_style;
    next.font = index;
    applyStyle(next);
}

void PlayerSettings::chooseSize(double size)
{
    SubtitleStyle next = m_style;
    // Sizes and margins are stored whole: a slider value of 14.6 becomes 15.
    next.size = qRound(size);
    applyStyle(next);
}

void PlayerSettings::chooseMargin(double margin)
{
    SubtitleStyle next = m_style;
    next.margin = qRound(margin);
    applyStyle(next);
}

void PlayerSettings::storeAll()
{
    if (!m_bloc)
        return;
    PlayerSetSubDefaultsEvent event;
    event.subTextColor = m_style.textColor;
    event.subBgColor = m_style.bgColor;
    event.subFont = m_style.font;
    event.subSize = m_style.size;
    event.subMargin = m_style.margin;
    event.videoSpeed = m_speedIndex;
    m_bloc->add(event);
}

void PlayerSettings::storeSpeed(int index)
{
    if (m_bloc) {
        PlayerSetSubDefaultsEvent event;
        event.videoSpeed = index;
        m_bloc->add(event);
    }
    // Without a bloc the index still changes here and the view is told.
    m_speedIndex = index;
    Q_EMIT speedIndexChanged();
}

void PlayerSettings::chooseSpeed(int index)
{
    whileOpen([this, index] {
        // An out-of-range index is ignored here, unlike rateOfSpeedIndex(), which clamps it.
        if (index < 0 || index >= int(std::size(speeds)))
            return;
        storeSpeed(index);
        Q_EMIT rateChosen(speeds[index]);
    });
}

void PlayerSettings::reset()
{
    whileOpen([this] {
        m_style = SubtitleStyle{};
        m_speedIndex = defaultSpeedIndex;
        storeAll();
        Q_EMIT styleChanged();
        Q_EMIT speedIndexChanged();
        Q_EMIT rateChosen(rateOfSpeedIndex(m_speedIndex));
    });
}

void PlayerSettings::takeRate(double rate)
{
    whileOpen([this, rate] {
        for (int i = 0; i < int(std::size(speeds)); ++i) {
            // The first speed within 0.01 of the rate is stored, with no rateChosen emitted; a
            // rate matching no speed leaves the stored index as it was.
            if (std::abs(speeds[i] - rate) <= 0.01) {
                storeSpeed(i);
                return;
            }
        }
    });
}
