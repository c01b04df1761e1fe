/*
 * Exercises UserRepository end to end against a local FakeService: each table row names one
 * repository operation, and the test checks the flattened DataState, the first logged request
 * (method, path, query, body), the api-key header, and the paths of any requests the operation
 * sends afterwards. initTestCase starts the fake once, forces online mode and writes a small PNG
 * file whose SHA-256 is put into the avatar row's expected body. init clears the fake's log and
 * builds a new UserFixture over a new TempDb holding the token before every row, so no stored
 * state carries between rows. Expected requests are written as single-quoted JSON and converted by
 * objectOf.
 */
#include "data/remote/url_helper.h"
#include "support/fake_service.h"
#include "support/test_home.h"
#include "support/user_fixture.h"
#include "support/utf8.h"
#include "utils/connection_checker.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// JSON written with single quotes, which keeps the table readable.
QJsonObject objectOf(const QString &json)
{
    // Works on a copy because QString::replace changes the string in place. Every single quote
    // becomes a double quote, so expected text cannot hold an apostrophe; malformed JSON yields an
    // empty object, which operations catches with QVERIFY2.
    QString text = json;
    return QJsonDocument::fromJson(text.replace(QLatin1Char('\''), QLatin1Char('"')).toUtf8()).object();
}

template<typename T>
QString describe(const T &value)
{
    // Picks a summary by type at compile time: for auth responses the api key, with ' limit'
    // appended when deviceLimit is set; strings as they are; the special domain for dashboards;
    // '-' for monostate; and for any other type the element count from size(), which is what the
    // 'ok||2' rows compare.
    if constexpr (std::is_same_v<T, AuthResponse>)
        return value.apiKey + (value.deviceLimit ? QStringLiteral(" limit") : QString());
    else if constexpr (std::is_same_v<T, QString>)
        return value;
    else if constexpr (std::is_same_v<T, Dashboard>)
        return value.specialDomain;
    else if constexpr (std::is_same_v<T, std::monostate>)
        return QStringLiteral("-");
    else
        return QString::number(value.size()); // lists: their length
}

// "ok|message|data" or "error|message|".
template<typename T>
QString describe(const DataState<T> &state)
{
    // Data is summarized only when present, so an empty result prints nothing after the last '|':
    // 'ok||' means success, no message and no data.
    const QString data = state.data ? describe(*state.data) : QString();
    return (state.isSuccess() ? QStringLiteral("ok|") : QStringLiteral("error|")) + state.message + QLatin1Char('|')
        + data;
}

} // namespace

class TestUserApiService : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    std::unique_ptr<FakeService> m_service;
    std::unique_ptr<UserFixture> m_fixture;
    QString m_avatarPath;
    // Hex SHA-256 of the bytes written to m_avatarPath; operations puts it into the avatar row's
    // expected body where the 'SHA' marker stands.
    QString m_avatarSha;

    // Maps each row's op name to one repository call with fixed arguments, which must match the
    // expected request in operations_data; e.g. login sends username sara_m and password demo1234.
    // refreshUserData yields a bool printed as 'true' or 'false', and logout's result is
    // discarded. An unknown name returns a string instead of aborting, so a typo fails only its
    // own row through the comparison.
    QString run(const QString &op)
    {
        UserRepository &repo = *m_fixture->repository;
        if (op == u("login"))
            return describe(waitOrThrow(repo.loginWithUsername(u("sara_m"), u("demo1234"))));
        if (op == u("verifyOtp"))
            return describe(waitOrThrow(repo.verifyOtp(u("09120000000"), u("123456"))));
        if (op == u("loginWithGoogle"))
            return describe(waitOrThrow(repo.loginWithGoogle(u("google-id-token"))));
        if (op == u("loginWithToken"))
            return describe(waitOrThrow(repo.loginWithToken(u("easy-42"))));
        // The password holds '+' and '&', and the register row expects both unchanged in the
        // logged form, so form encoding must neither split the value at '&' nor turn '+' into a
        // space.
        if (op == u("register"))
            return describe(waitOrThrow(
                repo.registerUser(u("nima@example.com"), u("nima"), u("p4ss+w&rd"), u("p4ss+w&rd"), u("09121111111"))));
        // Passes an empty phone; the matching row expects no phone field at all in the form.
        if (op == u("registerNoPhone"))
            return describe(waitOrThrow(repo.registerUser(u("nima@example.com"), u("nima"), u("x"), u("x"), {})));
        if (op == u("sendOtp"))
            return describe(waitOrThrow(repo.sendOtp(u("09120000000"))));
        if (op == u("sendResetPasswordEmail"))
            return describe(waitOrThrow(repo.sendResetPasswordEmail(u("sara@example.com"))));
        if (op == u("tvRemoteLogin"))
            return describe(waitOrThrow(repo.tvRemoteLogin(u("TV-2468"))));
        if (op == u("refreshUserData"))
            return waitOrThrow(repo.refreshUserData()) ? u("true") : u("false");
        if (op == u("logout")) {
            waitOrThrow(repo.logout());
            return u("done");
        }
        if (op == u("getDevices"))
            return describe(waitOrThrow(repo.getDevices()));
        if (op == u("deleteDevice"))
            return describe(waitOrThrow(repo.deleteDevice(1)));
        if (op == u("editProfile"))
            return describe(waitOrThrow(repo.editProfile(u("سارا"), u("محمدی"), u("سارا"), u("sara@example.com"),
                                                         u("شیراز"), u("09120000000"), u("متن & توضیح"))));
        if (op == u("updatePassword"))
            return describe(waitOrThrow(repo.updatePassword(u("demo1234"), u("n3w"), u("n3w"))));
        if (op == u("updateAvatar"))
            return describe(waitOrThrow(repo.updateAvatar(m_avatarPath)));
        if (op == u("getUserLists"))
            return describe(waitOrThrow(repo.getUserLists(1)));
        if (op == u("createList"))
            return describe(waitOrThrow(repo.createList(u("کمدی‌ها"), u("برای شب جمعه"))));
        if (op == u("editList"))
            return describe(waitOrThrow(repo.editList(12, u("آخر هفته"), u("خانوادگی"))));
        if (op == u("addToList"))
            return describe(waitOrThrow(repo.addToList(12, 105)));
        if (op == u("removeFromList"))
            return describe(waitOrThrow(repo.removeFromList(12, 105)));
        if (op == u("deleteList"))
            return describe(waitOrThrow(repo.deleteList(13)));
        if (op == u("getRequests"))
            return describe(waitOrThrow(repo.getRequests()));
        if (op == u("sendRequest"))
            return describe(waitOrThrow(repo.sendRequest(u("شب‌های تهران"), u("1402"), u("series"))));
        if (op == u("getWatchStatusPosts"))
            return describe(waitOrThrow(repo.getWatchStatusPosts(u("watching"), 1)));
        // A shelf word holding '/', '..' and '?' must stay one escaped path segment and add
        // nothing to the query besides page.
        if (op == u("getWatchStatusPostsEncoded"))
            return describe(waitOrThrow(repo.getWatchStatusPosts(u("watched/../x?y"), 2)));
        if (op == u("getWatchStatusPostsDots"))
            return describe(waitOrThrow(repo.getWatchStatusPosts(u(".."), 1)));
        if (op == u("deleteWatchStatusPost"))
            return describe(waitOrThrow(repo.deleteWatchStatusPost(u("watched"), 105)));
        if (op == u("getDashboard"))
            return describe(waitOrThrow(repo.getDashboard()));
        if (op == u("getPlayStatus"))
            return describe(waitOrThrow(repo.getPlayStatus()));
        return u("unknown operation ") + op;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<FakeService>();
        QVERIFY(m_service->isRunning());
        // Forces connectivity to report online so requests go to the fake; cleanupTestCase clears
        // the override with nullopt.
        ConnectionChecker::setOfflineOverride(false);
        m_service->useAsApi();
        m_avatarPath = m_home.path() + QStringLiteral("/portrait.png");
        QFile file(m_avatarPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The 8-byte PNG signature plus 17 bytes of filler gives the 25-byte size the avatar row
        // expects.
        const QByteArray bytes("\x89PNG\r\n\x1a\n fake image bytes");
        file.write(bytes);
        // Hashed from the same bytes that were written, so the expected digest follows any change
        // to the file content.
        m_avatarSha = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }

    void cleanupTestCase() { ConnectionChecker::setOfflineOverride(std::nullopt); }

    void init()
    {
        m_service->reset();
        auto tempDb = std::make_shared<TempDb>();
        // The fixture's NetworkHelper and the fixture share this TempDb, so setting apiKey
        // afterwards still reaches the requests, and the rows expect 'Bearer demo-token'.
        m_fixture = std::make_unique<UserFixture>(std::make_shared<NetworkHelper>(tempDb), tempDb);
        tempDb->apiKey = QStringLiteral("demo-token");
    }

    // Each operation goes through the repository and the real client to the fake service, which
    // checks the request itself; the test checks it field by field as received.
    void operations_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("request"); // method, path, query, body as the fake logged them
        // Paths of requests logged after the first one; the sign-in rows expect a follow-up fetch
        // of /api/user/data.
        QTest::addColumn<QStringList>("followingPaths");
        QTest::addColumn<QString>("outcome");

        // Splits at ';' and then at the first '=' of each pair, so values may contain '=' but
        // never ';' or a single quote. Fields keep the given order, which matters because JSON
        // arrays compare by order; chop drops the trailing comma.
        const auto form = [](const QString &pairs) {
            // "a=1;b=2" -> the logged form
            QString out;
            for (const QString &pair : pairs.split(QLatin1Char(';'))) {
                const qsizetype eq = pair.indexOf(QLatin1Char('='));
                out += QStringLiteral("{'name':'%1','value':'%2'},").arg(pair.left(eq), pair.mid(eq + 1));
            }
            out.chop(1);
            return QStringLiteral("{'form':[%1]}").arg(out);
        };
        // Appended to every sign-in form; its leading ';' joins it onto the preceding pairs.
        const QString device = QStringLiteral(";device_model=MacOS;android_version=1.0.0");
        const QStringList userData{QStringLiteral("/api/user/data")};
        // Builds the expected request object from its parts; query and body go in as raw JSON
        // text, so they must already be valid JSON such as none or null.
        const auto row = [](const char *name, const QString &op, const QString &method, const QString &path,
                            const QString &query, const QString &body, const QStringList &following,
                            const QString &outcome) {
            QTest::newRow(name) << op
                                << QStringLiteral("{'method':'%1','path':'%2','query':%3,'body':%4}")
                                       .arg(method, path, query, body)
                                << following << outcome;
        };
        // none is an empty query object and null marks a request that has no body.
        const QString none = QStringLiteral("{}");
        const QString null = QStringLiteral("null");

        // Sign-in and account.
        row("login", QStringLiteral("login"), QStringLiteral("POST"), QStringLiteral("/api/login"), none,
            form(QStringLiteral("username=sara_m;password=demo1234") + device), userData,
            QStringLiteral("ok||demo-token"));
        row("verify-otp", QStringLiteral("verifyOtp"), QStringLiteral("POST"), QStringLiteral("/api/verify-otp"), none,
            form(QStringLiteral("phone=09120000000;code=123456") + device), userData, QStringLiteral("ok||demo-token"));
        row("login-google", QStringLiteral("loginWithGoogle"), QStringLiteral("POST"),
            QStringLiteral("/api/login-google"), none, form(QStringLiteral("token=google-id-token") + device),
            userData, QStringLiteral("ok||demo-token"));
        row("easy-login", QStringLiteral("loginWithToken"), QStringLiteral("POST"), QStringLiteral("/api/easy-login"),
            none, form(QStringLiteral("token=easy-42") + device), userData, QStringLiteral("ok||demo-token"));
        row("register", QStringLiteral("register"), QStringLiteral("POST"), QStringLiteral("/api/register"), none,
            form(QStringLiteral("email=nima@example.com;username=nima;password=p4ss+w&rd;re_password=p4ss+w&rd")
                 + device + QStringLiteral(";phone=09121111111")),
            userData, QStringLiteral("ok||demo-token"));
        row("register without phone", QStringLiteral("registerNoPhone"), QStringLiteral("POST"),
            QStringLiteral("/api/register"), none,
            form(QStringLiteral("email=nima@example.com;username=nima;password=x;re_password=x") + device), userData,
            QStringLiteral("ok||demo-token"));
        row("send-otp", QStringLiteral("sendOtp"), QStringLiteral("POST"), QStringLiteral("/api/send-otp"), none,
            form(QStringLiteral("phone=09120000000")), {}, QStringLiteral("ok||"));
        row("forget", QStringLiteral("sendResetPasswordEmail"), QStringLiteral("POST"), QStringLiteral("/api/forget"),
            none, form(QStringLiteral("email=sara@example.com")), {},
            QStringLiteral("ok|لینک بازیابی رمز عبور به ایمیل شما ارسال شد|"));
        row("tv-remote-login", QStringLiteral("tvRemoteLogin"), QStringLiteral("POST"),
            QStringLiteral("/api/tv-remote-login"), none, form(QStringLiteral("token=TV-2468")), {},
            QStringLiteral("ok||tv-token-0001"));
        row("user data", QStringLiteral("refreshUserData"), QStringLiteral("GET"), QStringLiteral("/api/user/data"),
            none, null, {}, QStringLiteral("true"));
        row("logout", QStringLiteral("logout"), QStringLiteral("GET"), QStringLiteral("/api/logout"), none, null, {},
            QStringLiteral("done"));
        row("devices", QStringLiteral("getDevices"), QStringLiteral("GET"), QStringLiteral("/api/devices"), none, null,
            {}, QStringLiteral("ok||2"));
        // Besides the DELETE verb, the expected query holds method=delete and the body a JSON
        // _method field.
        row("delete device", QStringLiteral("deleteDevice"), QStringLiteral("DELETE"), QStringLiteral("/api/devices/1"),
            QStringLiteral("{'method':['delete']}"), QStringLiteral("{'json':{'_method':'delete'}}"), {}, QStringLiteral("ok||"));
        row("update profile", QStringLiteral("editProfile"), QStringLiteral("POST"),
            QStringLiteral("/api/user/update_profile"), none,
            form(QStringLiteral("first_name=سارا;last_name=محمدی;nickname=سارا;email=sara@example.com;city=شیراز;"
                                "phone=09120000000;description=متن & توضیح")),
            {}, QStringLiteral("ok||"));
        row("update password", QStringLiteral("updatePassword"), QStringLiteral("POST"),
            QStringLiteral("/api/user/update_password"), none,
            form(QStringLiteral("current_password=demo1234;password=n3w;re_password=n3w")), {}, QStringLiteral("ok||"));
        // Multipart upload: the fake logs the file part by name, filename, content type, size and
        // digest rather than its bytes, and operations replaces 'SHA' with m_avatarSha.
        row("update avatar", QStringLiteral("updateAvatar"), QStringLiteral("POST"),
            QStringLiteral("/api/user/update_avatar"), none,
            QStringLiteral("{'form':[{'name':'avatar','filename':'portrait.png','content_type':'image/png',"
                           "'size':25,'sha256':'SHA'}]}"),
            {}, QStringLiteral("ok||"));

        // Lists, requests, shelves, overview.
        row("lists", QStringLiteral("getUserLists"), QStringLiteral("GET"), QStringLiteral("/api/lists"),
            QStringLiteral("{'page':['1']}"), null, {}, QStringLiteral("ok||2"));
        row("create list", QStringLiteral("createList"), QStringLiteral("POST"), QStringLiteral("/api/lists/create"),
            none, form(QStringLiteral("title=کمدی‌ها;content=برای شب جمعه")), {}, QStringLiteral("ok||"));
        // PUT rows expect _method=put in the query and the fields as a JSON body rather than a
        // form.
        row("edit list", QStringLiteral("editList"), QStringLiteral("PUT"), QStringLiteral("/api/lists/12/update"),
            QStringLiteral("{'_method':['put']}"), QStringLiteral("{'json':{'title':'آخر هفته','content':'خانوادگی'}}"),
            {}, QStringLiteral("ok||"));
        row("add to list", QStringLiteral("addToList"), QStringLiteral("PUT"), QStringLiteral("/api/lists/12/add_post"),
            QStringLiteral("{'_method':['put']}"), QStringLiteral("{'json':{'post_id':105}}"), {}, QStringLiteral("ok||"));
        row("remove from list", QStringLiteral("removeFromList"), QStringLiteral("PUT"),
            QStringLiteral("/api/lists/12/remove_post"), QStringLiteral("{'_method':['put']}"),
            QStringLiteral("{'json':{'post_id':105}}"), {}, QStringLiteral("ok||"));
        row("delete list", QStringLiteral("deleteList"), QStringLiteral("DELETE"), QStringLiteral("/api/lists/13/delete"),
            QStringLiteral("{'method':['delete']}"), null, {}, QStringLiteral("ok||"));
        row("requests", QStringLiteral("getRequests"), QStringLiteral("GET"), QStringLiteral("/api/request"), none, null,
            {}, QStringLiteral("ok||2"));
        row("send request", QStringLiteral("sendRequest"), QStringLiteral("POST"), QStringLiteral("/api/request"), none,
            form(QStringLiteral("title=شب‌های تهران;release=1402;type=series")), {}, QStringLiteral("ok||"));
        row("shelf", QStringLiteral("getWatchStatusPosts"), QStringLiteral("GET"),
            QStringLiteral("/api/watch_status_posts/watching"), QStringLiteral("{'page':['1']}"), null, {},
            QStringLiteral("ok||2"));
        // The shelf word's '/', '?' and dots must stay inside one escaped segment; the fake
        // answers with its not-found error and no data.
        row("shelf word is one path segment", QStringLiteral("getWatchStatusPostsEncoded"), QStringLiteral("GET"),
            QStringLiteral("/api/watch_status_posts/watched%2F..%2Fx%3Fy"), QStringLiteral("{'page':['2']}"), null, {},
            QStringLiteral("error|قفسه پیدا نشد|"));
        // A shelf word of '..' must not act as a parent-directory step; the logged path keeps it
        // as an escaped segment.
        row("shelf word of dots stays literal", QStringLiteral("getWatchStatusPostsDots"), QStringLiteral("GET"),
            QStringLiteral("/api/watch_status_posts/%252E%252E"), QStringLiteral("{'page':['1']}"), null, {},
            QStringLiteral("error|قفسه پیدا نشد|"));
        row("delete from shelf", QStringLiteral("deleteWatchStatusPost"), QStringLiteral("DELETE"),
            QStringLiteral("/api/watch_status_posts/watched/105/delete"), QStringLiteral("{'method':['delete']}"),
            QStringLiteral("{'json':{'_method':'delete'}}"), {}, QStringLiteral("ok||"));
        row("dashboard", QStringLiteral("getDashboard"), QStringLiteral("GET"), QStringLiteral("/api/dashboard"), none,
            null, {}, QStringLiteral("ok||sara.zelmora.example"));
        // getPlayStatus takes no page argument, yet the query must carry page=1.
        row("play status is always page 1", QStringLiteral("getPlayStatus"), QStringLiteral("GET"),
            QStringLiteral("/api/play_status"), QStringLiteral("{'page':['1']}"), null, {}, QStringLiteral("ok||2"));
    }

    void operations()
    {
        QFETCH(QString, op);
        QFETCH(QString, request);
        QFETCH(QStringList, followingPaths);
        QFETCH(QString, outcome);

        QCOMPARE(run(op), outcome);

        const QJsonArray log = m_service->requests();
        // The fake's log holds the first request followed by any follow-ups, hence 1 +
        // followingPaths.size().
        QCOMPARE(log.size(), 1 + followingPaths.size());
        const QJsonObject sent = log.first().toObject();
        // request is this row's own copy, so the 'SHA' replacement affects only rows that hold the
        // marker.
        const QJsonObject expected = objectOf(request.replace(QStringLiteral("'SHA'"), QLatin1Char('\'') + m_avatarSha + QLatin1Char('\'')));
        QVERIFY2(!expected.isEmpty(), qPrintable(request));
        // Compares each field as a QJsonValue, which is type-aware, so 105 and '105' differ; the
        // failure text prints both sides as compact JSON wrapped in an array, because
        // QJsonDocument cannot hold a bare value.
        for (const QString &key : {QStringLiteral("method"), QStringLiteral("path"), QStringLiteral("query"),
                                   QStringLiteral("body")}) {
            QVERIFY2(sent.value(key) == expected.value(key),
                     qPrintable(key + QStringLiteral(": sent ")
                                + QString::fromUtf8(QJsonDocument(QJsonArray{sent.value(key)}).toJson(QJsonDocument::Compact))
                                + QStringLiteral(" expected ")
                                + QString::fromUtf8(QJsonDocument(QJsonArray{expected.value(key)}).toJson(QJsonDocument::Compact))));
        }
        QCOMPARE(sent.value(QStringLiteral("headers")).toObject().value(QStringLiteral("zelmora-api-key")).toString(),
                 QStringLiteral("Bearer demo-token"));
        // Follow-up requests are checked only by path, not by method or body.
        for (int i = 0; i < followingPaths.size(); ++i)
            QCOMPARE(log.at(i + 1).toObject().value(QStringLiteral("path")).toString(), followingPaths.at(i));
    }
};

QTEST_GUILESS_MAIN(TestUserApiService)
#include "tst_user_api_service.moc"
