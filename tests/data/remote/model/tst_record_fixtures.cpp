// Every sample payload of the fake service reads with its record's reader, and changing any one
// value in it to another JSON kind fails the whole read, except where the record reads that
// value leniently (text forms, lenient numbers, list thumbnails, keys that are never read).

#include "../../../../fuzz/record_readers.h"
#include "record_test_utils.h"

#include <QRegularExpression>
#include <QTest>

using namespace record_test;

namespace {

// Walks depth-first and appends one JSON pointer for every object member and array element, parent
// before its children. The root itself is never added, and scalars add nothing. For example,
// {"a":[1,2]} yields /a, /a/0, /a/1. Containers are listed too, so a whole object or array is also
// swapped for the other kind.
void collectPointers(const nlohmann::json &value, const nlohmann::json::json_pointer &at,
                     std::vector<nlohmann::json::json_pointer> &out)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            const auto child = at / it.key();
            out.push_back(child);
            collectPointers(it.value(), child, out);
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            const auto child = at / i;
            out.push_back(child);
            collectPointers(value[i], child, out);
        }
    }
}

// A value of another JSON kind; none for null, which reads as absent.
std::optional<nlohmann::json> otherKind(const nlohmann::json &value)
{
    // Each result differs in kind from its input, so every mutation really changes the kind.
    // Strings become a number; numbers and booleans become strings; objects and arrays swap. Null
    // and any other type give no replacement, so that pointer is skipped.
    switch (value.type()) {
    case nlohmann::json::value_t::string: return nlohmann::json(12345);
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return nlohmann::json("12345");
    case nlohmann::json::value_t::boolean: return nlohmann::json("true");
    case nlohmann::json::value_t::object: return nlohmann::json::array();
    case nlohmann::json::value_t::array: return nlohmann::json::object();
    default: return std::nullopt;
    }
}

// Post keys that posts read leniently. Rows wrap this between a path prefix and "$". With the
// posts.json prefix, "/3/summary" matches, but "/3/x/summary" does not.
const char *kPostLenient = "(imdb_rate|summary|fa_plot_movie)";

} // namespace

class TestRecordFixtures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One row per fixture file, named by the file. Each row gives the reader's registered name and
    // a regex over pointer strings. A pointer the regex matches must still read after its kind
    // changes; every other pointer must make the read fail.
    void singleWrongKind_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("lenient"); // pointers read leniently; empty: none

        // The default lenient pattern is a null QString, which singleWrongKind treats as "every
        // pointer is strict".
        auto row = [](const char *file, const char *reader, const QString &lenient = QString()) {
            QTest::newRow(file) << QString::fromUtf8(file) << QString::fromUtf8(reader) << lenient;
        };
        const QString post = QString::fromLatin1(kPostLenient);
        row("posts.json", "Post[]", QStringLiteral("^/\\d+/") + post + QLatin1Char('$'));
        row("post_details_movie.json", "PostDetails",
            QStringLiteral("^/(related_posts|collection_posts)/\\d+/") + post
                + QStringLiteral("$|^/watch_(season|episode)_id$|^/play_days/\\d+$"));
        row("post_details_series.json", "PostDetails",
            QStringLiteral("^/(related_posts|collection_posts)/\\d+/") + post
                + QStringLiteral("$|^/watch_(season|episode)_id$|^/play_days/\\d+$"));
        // The leading numbers here are array positions in this fixture. Reordering the sections in
        // home_sections.json means these patterns must change with it.
        row("home_sections.json", "HomeSections",
            QStringLiteral("^/(0|4|8)/posts/\\d+/(summary|fa_plot_movie)$|^/6/post/summary$|^/2/image$"
                           "|^/4/mini_serial$|^/\\d+/(broadcast_status|post_type)/\\d+$|^/\\d+/taxonomy(_id)?$"));
        row("genres.json", "Genre[]");
        row("search_taxonomies.json", "SearchTaxonomies");
        row("startup.json", "StartupData", QStringLiteral("^/promotions/\\d+/") + post + QLatin1Char('$'));
        row("user.json", "UserData");
        row("auth.json", "AuthResponse");
        row("dashboard.json", "Dashboard", QStringLiteral("^/(vip_time|vip_time_percentage|\\w+_count)$"));
        row("devices.json", "Device[]");
        row("play_status.json", "PlayStatus[]",
            QStringLiteral("^/\\d+/(imdb_rate|summary|fa_plot_movie|remaining_time|current_time|duration|watch_percentage)$"));
        row("requests.json", "Request[]");
        row("tickets.json", "Ticket[]");
        // No "$" here, so every value at any depth under a reply counts as lenient.
        row("ticket_details.json", "TicketDetails", QStringLiteral("^/replies/\\d+/"));
        // The lookahead leaves only the exact pointer "/N/items_id" strict. Deeper pointers such
        // as "/0/items_id/2" still match the pattern and are lenient.
        row("user_lists.json", "UserList[]", QStringLiteral("^/\\d+/(?!items_id$)"));
        row("notifications.json", "Notification[]");
        row("plans.json", "Plan[]");
        row("gateways.json", "Gateway[]");
        row("discount_prices.json", "PlanDiscountPrice[]", QStringLiteral("^/\\d+/(id|price)$"));
        row("departments.json", "Department[]");
        row("comments.json", "Comment[]");
    }

    void singleWrongKind()
    {
        QFETCH(QString, file);
        QFETCH(QString, reader);
        QFETCH(QString, lenient);
        // An unknown reader name makes the test stop here instead of dereferencing it below.
        const record_readers::Reader *read = record_readers::byName(reader.toStdString());
        QVERIFY(read);
        const nlohmann::json original = fixture(file);
        // The untouched fixture must read without error first. A null error string counts as
        // success, so each later failure can be put down to the single mutated value.
        const QString error = readError([&] { read->read(original); });
        QVERIFY2(error.isNull(), qPrintable(error));

        // An empty pattern still compiles and matches every path. That is why expectFailure tests
        // lenient.isEmpty() before consulting the match.
        const QRegularExpression lenientPath(lenient);
        QVERIFY(lenientPath.isValid());
        std::vector<nlohmann::json::json_pointer> pointers;
        collectPointers(original, nlohmann::json::json_pointer(), pointers);
        int strictCount = 0;
        for (const auto &pointer : pointers) {
            const auto replacement = otherKind(original.at(pointer));
            if (!replacement)
                continue;
            // Each mutation starts from a fresh copy of the original, so exactly one value differs
            // per read.
            nlohmann::json mutated = original;
            mutated.at(pointer) = *replacement;
            const QString path = QString::fromStdString(pointer.to_string());
            const bool expectFailure = lenient.isEmpty() || !lenientPath.match(path).hasMatch();
            const QString mutatedError = readError([&] { read->read(mutated); });
            if (expectFailure) {
                ++strictCount;
                QVERIFY2(!mutatedError.isNull(), qPrintable(path + QStringLiteral(" changed kind and still read")));
                // Besides failing, the read must report a kind mismatch, which is recognised by
                // the word "expected" in its message.
                QVERIFY2(mutatedError.contains(QLatin1String("expected")), qPrintable(mutatedError));
            } else {
                QVERIFY2(mutatedError.isNull(), qPrintable(path + QStringLiteral(": ") + mutatedError));
            }
        }
        // Guards against a lenient pattern so broad that nothing strict is left to check.
        // PlanDiscountPrice[] is the only reader allowed to end with no strict pointer.
        QVERIFY(strictCount > 0 || reader == QLatin1String("PlanDiscountPrice[]"));
    }
};

QTEST_GUILESS_MAIN(TestRecordFixtures)
#include "tst_record_fixtures.moc"
