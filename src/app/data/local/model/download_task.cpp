/*
 * Models one download-queue entry and its JSON form, and reads and writes the queue file that
 * holds a list of them. fromJson is strict about texts and byte counts but lenient about postId,
 * status and creation time, where it fills in defaults. read keeps the entries it can parse and
 * flags the rest as damaged, so a caller can call keepBackup before write replaces the file. The
 * creation time round-trips to the microsecond through createdAtText and parseCreatedAt.
 */
#include "data/local/model/download_task.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Indexed by the enum's value, so this order must follow DownloadTaskStatus.
constexpr const char *kStatusNames[] = {"queued", "active", "paused", "completed", "error"};

// Absent or null gives an empty string; any other kind throws, and read counts that entry as
// damaged.
QString readText(const nlohmann::json &map, const char *key)
{
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw std::runtime_error(std::string("not text: ") + key);
    return QString::fromStdString(it->get<std::string>());
}

// Absent or null counts as 0. Floats, texts and unsigned values above the qint64 maximum throw.
qint64 readBytes(const nlohmann::json &map, const char *key)
{
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return 0;
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            throw std::runtime_error(std::string("out of range: ") + key);
        return static_cast<qint64>(v);
    }
    if (it->is_number_integer())
        return it->get<std::int64_t>();
    throw std::runtime_error(std::string("not an integer: ") + key);
}

// Lenient integer: numbers are truncated, texts parsed (decimal or 0x hex), anything else is 0.
qint64 _readInt(const nlohmann::json &map, const char *key)
{
    // Examples: 3.9 and -3.9 become 3 and -3, " -0x1F " becomes -31, and "12abc", "" and null all
    // become 0.
    const auto it = map.find(key);
    if (it == map.end())
        return 0;
    if (it->is_number_integer())
        return it->is_number_unsigned() ? static_cast<qint64>(it->get<std::uint64_t>()) : it->get<std::int64_t>();
    if (it->is_number_float()) {
        const double d = std::trunc(it->get<double>());
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            return 0;
        return static_cast<qint64>(d);
    }
    if (it->is_string()) {
        QString text = QString::fromStdString(it->get<std::string>()).trimmed();
        bool negative = false;
        // The sign comes off first because the hex branch parses only the digits after 0x; "--5"
        // then fails the digit check and gives 0.
        if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
            negative = text.startsWith(QLatin1Char('-'));
            text.remove(0, 1);
        }
        bool ok = false;
        qint64 value = 0;
        if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            value = text.mid(2).toLongLong(&ok, 16);
        else if (!text.isEmpty() && text.at(0).isDigit())
            value = text.toLongLong(&ok, 10);
        if (!ok)
            return 0;
        return negative ? -value : value;
    }
    return 0;
}

// ISO 8601 with any number of fractional digits; a zone, when given, is turned into local time.
std::pair<QDateTime, int> parseCreatedAt(const QString &text)
{
    // Static, so the pattern is compiled once. Its groups are: 1 date, 2 time with optional
    // seconds, 3 fraction digits, 4 zone as Z, ±hh, ±hhmm or ±hh:mm.
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4}-\d{2}-\d{2})[T ](\d{2}:\d{2}(?::\d{2})?)(?:[.,](\d+))?(Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    QString fraction = m.captured(3);
    // Pads or cuts the fraction to six digits: "5" gives 500000, "1234567" gives 123456, and no
    // fraction gives 0.
    fraction = QString(fraction + QStringLiteral("000000")).left(6);
    const int micros = fraction.toInt();
    QString base = m.captured(1) + QLatin1Char('T') + m.captured(2);
    if (m.captured(2).size() == 5)
        base += QStringLiteral(":00");
    // Qt parses only milliseconds, so the first three digits go into the text (123456 → .123) and
    // the last three are returned beside it (456).
    base += QLatin1Char('.') + QString::number(micros / 1000).rightJustified(3, QLatin1Char('0'));
    QString zone = m.captured(4);
    // A compact zone such as +0330 becomes +03:30; Z and +03 stay as they are.
    if (!zone.isEmpty() && zone != QLatin1String("Z") && !zone.contains(QLatin1Char(':')) && zone.size() == 5)
        zone.insert(3, QLatin1Char(':'));
    QDateTime dt = QDateTime::fromString(base + zone, Qt::ISODateWithMs);
    if (!dt.isValid())
        return {};
    if (!zone.isEmpty())
        dt = dt.toLocalTime();
    return {dt, micros % 1000};
}

} // namespace

QString downloadTaskStatusName(DownloadTaskStatus status)
{
    return QString::fromLatin1(kStatusNames[static_cast<int>(status)]);
}

DownloadTaskStatus downloadTaskStatusFromName(const QString &name)
{
    for (int i = 0; i < 5; ++i) {
        if (name == QLatin1String(kStatusNames[i]))
            return static_cast<DownloadTaskStatus>(i);
    }
    return DownloadTaskStatus::queued;
}

DownloadTask DownloadTask::copyWith(const Changes &c) const
{
    // Starts from a full copy, so id, url, title, quality, sizeLabel and createdAt keep their
    // values; only the optionals that are set override fields.
    DownloadTask t = *this;
    if (c.filePath)
        t.filePath = *c.filePath;
    if (c.postId)
        t.postId = *c.postId;
    if (c.posterUrl)
        t.posterUrl = *c.posterUrl;
    if (c.receivedBytes)
        t.receivedBytes = *c.receivedBytes;
    if (c.speedBytesPerSec)
        t.speedBytesPerSec = *c.speedBytesPerSec;
    if (c.status)
        t.status = *c.status;
    if (c.totalBytes)
        t.totalBytes = *c.totalBytes;
    if (c.validator)
        t.validator = *c.validator;
    if (c.problem)
        t.problem = *c.problem;
    return t;
}

QString DownloadTask::createdAtText() const
{
    // Written in local time with no zone, so parseCreatedAt reads it back as local time.
    QString text = createdAt.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Millisecond 123 with micros 456 gives ".123456", and with micros 5 gives ".123005"; with
    // micros 0 the text stops at milliseconds.
    if (createdAtMicros != 0)
        text += QString::number(createdAtMicros).rightJustified(3, QLatin1Char('0'));
    return text;
}

nlohmann::ordered_json DownloadTask::toJson() const
{
    nlohmann::ordered_json j;
    // ordered_json keeps this key order in the file; speedBytesPerSec and problem are left out.
    j["id"] = id.toStdString();
    j["url"] = url.toStdString();
    j["title"] = title.toStdString();
    j["postId"] = postId;
    j["posterUrl"] = posterUrl.toStdString();
    j["quality"] = quality.toStdString();
    j["sizeLabel"] = sizeLabel.toStdString();
    j["filePath"] = filePath.toStdString();
    j["status"] = downloadTaskStatusName(status).toStdString();
    j["receivedBytes"] = receivedBytes;
    j["totalBytes"] = totalBytes;
    j["createdAt"] = createdAtText().toStdString();
    if (!validator.isEmpty())
        j["validator"] = validator.toStdString();
    return j;
}

DownloadTask DownloadTask::fromJson(const nlohmann::json &map)
{
    DownloadTask t;
    t.id = readText(map, "id");
    t.url = readText(map, "url");
    t.title = readText(map, "title");
    // Only postId uses the lenient reader, so it accepts numbers written as text or as floats.
    t.postId = _readInt(map, "postId");
    t.posterUrl = readText(map, "posterUrl");
    t.quality = readText(map, "quality");
    t.sizeLabel = readText(map, "sizeLabel");
    t.filePath = readText(map, "filePath");
    const auto status = map.find("status");
    // A missing or non-text status gives queued.
    t.status = (status != map.end() && status->is_string())
                   ? downloadTaskStatusFromName(QString::fromStdString(status->get<std::string>()))
                   : DownloadTaskStatus::queued;
    t.receivedBytes = readBytes(map, "receivedBytes");
    t.totalBytes = readBytes(map, "totalBytes");
    t.speedBytesPerSec = 0;
    const auto created = map.find("createdAt");
    std::pair<QDateTime, int> parsed;
    if (created != map.end() && created->is_string())
        parsed = parseCreatedAt(QString::fromStdString(created->get<std::string>()));
    // An absent, non-text or unparsable createdAt falls back to the current time, with micros 0.
    if (parsed.first.isValid()) {
        t.createdAt = parsed.first;
        t.createdAtMicros = parsed.second;
    } else {
        t.createdAt = QDateTime::currentDateTime();
    }
    // Optional; an unusable value only loses the resume check.
    const auto validator = map.find("validator");
    if (validator != map.end() && validator->is_string())
        t.validator = QString::fromStdString(validator->get<std::string>());
    return t;
}

double DownloadTask::progress() const
{
    // A total of zero or less gives 0 instead of dividing by it. For example, 50 of 200 bytes
    // gives 0.25, and 300 of 200 clamps to 1.
    if (totalBytes <= 0)
        return 0;
    return std::clamp(static_cast<double>(receivedBytes) / static_cast<double>(totalBytes), 0.0, 1.0);
}

int DownloadTask::progressPercent() const
{
    return static_cast<int>(std::round(progress() * 100));
}

std::optional<std::chrono::seconds> DownloadTask::estimatedTimeRemaining() const
{
    // Only an active task with a positive speed and total has an estimate.
    if (status != DownloadTaskStatus::active || speedBytesPerSec <= 0 || totalBytes <= 0)
        return std::nullopt;
    const qint64 remaining = totalBytes - receivedBytes;
    if (remaining <= 0)
        return std::chrono::seconds(0);
    // Rounds up: 1000 bytes left at 300 bytes per second gives 4 seconds, not 3.
    return std::chrono::seconds(static_cast<qint64>(std::ceil(static_cast<double>(remaining) / speedBytesPerSec)));
}

namespace DownloadQueueFile {

ReadResult read(const QString &path)
{
    ReadResult result;
    QFile file(path);
    // A missing file means an empty queue, not a damaged one.
    if (!file.exists())
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.damaged = true;
        return result;
    }
    const QByteArray bytes = file.readAll();
    // Parsing with exceptions off marks bad JSON as discarded instead of throwing.
    const auto doc = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        result.damaged = true;
        return result;
    }
    // Bad entries are dropped one at a time, and the good ones are still returned.
    for (const auto &element : doc) {
        if (!element.is_object()) {
            result.damaged = true;
            continue;
        }
        try {
            result.tasks.append(DownloadTask::fromJson(element));
        } catch (const std::exception &) {
            result.damaged = true;
        }
    }
    return result;
}

bool write(const QString &path, const QList<DownloadTask> &tasks)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto &task : tasks)
        array.push_back(task.toJson());
    // Compact output. ensure_ascii off keeps non-ASCII text as UTF-8, and replace swaps invalid
    // UTF-8 for U+FFFD instead of throwing.
    const std::string text = array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The user's downloads are nobody else's business.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        // A short write discards the temporary file and leaves the old queue file in place.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString keepBackup(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    // The millisecond stamp keeps copies apart; QFile::copy does not overwrite an existing file,
    // so a name clash returns "".
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString copy = path + QStringLiteral(".damaged-") + stamp;
    if (!QFile::copy(path, copy))
        return QString();
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

} // namespace DownloadQueueFile
