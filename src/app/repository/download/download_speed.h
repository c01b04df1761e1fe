#pragma once

#include <QtGlobal>

#include <optional>

// Last speed measurement of one transfer.
struct SpeedSample
{
    qint64 timeMs = 0;  // monotonic clock
    qint64 bytes = 0;   // counted from the start of the file
    double speed = 0;   // smoothed bytes per second
};

// Re-measures at most every 400 ms; the first measurement is taken whole, later ones are blended
// 0.65 old to 0.35 new. Returns the speed to show and updates `sample`.
inline double updateSpeed(std::optional<SpeedSample> &sample, qint64 received, qint64 nowMs)
{
    if (!sample) {
        sample = SpeedSample{nowMs, received, 0};
        return 0;
    }
    const qint64 elapsed = nowMs - sample->timeMs;
    if (elapsed < 400)
        return sample->speed;
    const double instant = static_cast<double>(received - sample->bytes) / (static_cast<double>(elapsed) / 1000.0);
    double speed = sample->speed > 0 ? 0.65 * sample->speed + 0.35 * instant : instant;
    if (speed < 0)
        speed = 0;
    sample = SpeedSample{nowMs, received, speed};
    return speed;
}
