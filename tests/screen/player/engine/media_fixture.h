/*
 * Builds test media on demand and serves it over loopback HTTP. The two clip makers run ffmpeg
 * synchronously on generated lavfi sources and return failure as text rather than asserting, so
 * callers can pass the result to QVERIFY2. HttpServer starts a Python script that prints the port
 * it chose as its first line of output. url() builds every address from that port, and a port of
 * zero means the server never reported one. The server process is killed when the HttpServer
 * object is destroyed.
 */
#pragma once

// Media for the engine's tests and benchmark: short clips made by ffmpeg and a loopback HTTP
// server with byte ranges (range_http_server.py next to this file).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#ifndef ZELMORA_ENGINE_FIXTURE_DIR
// Unless the build defines the fixture folder itself, it defaults to this header's folder under
// ZELMORA_SOURCE_DIR. The two parts are joined as adjacent string literals, so both must be
// literals.
#define ZELMORA_ENGINE_FIXTURE_DIR ZELMORA_SOURCE_DIR "/tests/screen/player/engine"
#endif

namespace media_fixture {

// Returns false if the file cannot be opened for writing, or if fewer bytes were written than the
// content holds. Opening with WriteOnly truncates an existing file.
inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A clip of `seconds` with a moving test picture, two audio tracks ("eng" default, "per") and an
// embedded subtitle track made from `embeddedSrt`. Returns an error text, empty on success.
inline QString makeClip(const QString &path, int seconds, const QString &embeddedSrt, const QString &size = QStringLiteral("320x180"))
{
    // The same duration string bounds all three lavfi sources, so the picture and both tones end
    // together.
    const QString duration = QString::number(seconds);
    QProcess ffmpeg;
    // With the channels merged, the failure branch can return ffmpeg's error-level messages
    // through readAll.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    // Inputs are numbered 0 for the picture, 1 and 2 for the 440 Hz and 880 Hz tones, and 3 for
    // the subtitle file. The -map pairs take one stream from each, in that order. A keyframe every
    // 25 frames at rate 25 gives one per second. +faststart places the index at the front of the
    // file.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=%1:rate=25:duration=%2").arg(size, duration),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:duration=%1").arg(duration),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=880:duration=%1").arg(duration),
                  QStringLiteral("-i"), embeddedSrt,
                  QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
                  QStringLiteral("-map"), QStringLiteral("2:a"), QStringLiteral("-map"), QStringLiteral("3:s"),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                  QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                  QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-c:s"), QStringLiteral("mov_text"),
                  QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng"),
                  QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=per"),
                  QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=eng"),
                  QStringLiteral("-disposition:a:0"), QStringLiteral("default"),
                  QStringLiteral("-disposition:a:1"), QStringLiteral("0"),
                  QStringLiteral("-disposition:s:0"), QStringLiteral("0"),
                  QStringLiteral("-movflags"), QStringLiteral("+faststart"), path});
    // A timeout after 120 s, a crash and a nonzero exit code are treated alike: the merged output
    // collected so far becomes the error text.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(ffmpeg.readAll());
    return {};
}

// A clip of `seconds` with the moving test picture and no other stream. Returns an error text,
// empty on success.
inline QString makeSilentClip(const QString &path, int seconds)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    // Unlike makeClip, this passes no -g, so keyframe spacing is left to libx264.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=320x180:rate=25:duration=%1").arg(seconds),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-movflags"),
                  QStringLiteral("+faststart"), path});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(ffmpeg.readAll());
    return {};
}

// Python's http.server on 127.0.0.1 at a free port, serving one folder with byte ranges.
class HttpServer
{
public:
    explicit HttpServer(const QString &folder)
    {
        // Only stderr is forwarded, so stdout stays readable here for the port line.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(ZELMORA_ENGINE_FIXTURE_DIR "/range_http_server.py"), folder});
        // Only the first line is read. If the process does not start or prints nothing within 10 s
        // each, or the line is not a number, m_port stays 0, and isRunning reports false.
        if (m_process.waitForStarted(10000) && m_process.waitForReadyRead(10000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~HttpServer()
    {
        // The process is killed rather than asked to stop, then waited for up to 5 s.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool isRunning() const { return m_port > 0; }
    QUrl url(const QString &fileName) const
    {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        // The port is used as it was read, so a server that never started yields a URL with port
        // 0.
        url.setPort(m_port);
        url.setPath(QLatin1Char('/') + fileName);
        return url;
    }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace media_fixture
