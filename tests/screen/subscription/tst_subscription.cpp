// The subscription page: its bloc against the fake service (the code check, the gateways, the
// payment request and how their answers interleave with what the user does meanwhile), the plan
// card's price and icon rules, the opening of the payment page, and the page as it shows.
#include "core/router.h"
#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "screen/subscription/bloc/subscription_bloc.h"
#include "core/widgets/widget_helpers.h"
#include "support/effect_log.h"
#include "support/items.h"
#include "support/screenshots.h"
#include "support/test_app.h"
#include "support/utf8.h"
#include "support/wait.h"
#include "utils/url_launcher.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds one plan entry as the plans answer carries it. The time is given as a string of days, the
// icon address is left empty, and a discount price of 0 means the plan has no discount of its own,
// as the first row of prices_data shows. For example, planJson(2, "B", 20, 0, "60", true) is a
// 60-day default plan costing 20.
QJsonObject planJson(int id, const QString &name, int price, int discount, const QString &days, bool isDefault)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("price"), price},
            {QStringLiteral("discount_price"), discount}, {QStringLiteral("icon_url"), QString()},
            {QStringLiteral("time"), days}, {QStringLiteral("is_default"), isDefault}};
}

// One entry of a code's answer: a plan id and that plan's price under the code. Both are
// QJsonValue so that a row can pass strings or fractions, as the "lenient numbers" row does with
// "2", "319200" and 119200.7.
QJsonObject priceJson(const QJsonValue &id, const QJsonValue &price)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("price"), price}};
}

// A subscription as TempDb::vipInfo holds it. Only haveVip and days are set from the arguments;
// percentage is 50 when active and 0 otherwise. The bloc listens to vipInfo, so setting one of
// these there is how a test changes the account under the page.
VipInfo vip(bool active, int days)
{
    VipInfo info;
    info.haveVip = active;
    info.days = days;
    info.percentage = active ? 50 : 0;
    return info;
}

// One gateway entry. The id is always "1" and the name repeats the slug. The type is the field
// that gatewaysOfType matches, and it matches case by case: "usd" finds the paypal entry but "USD"
// finds nothing.
QJsonObject gatewayJson(const QString &slug, const QString &type)
{
    return {{QStringLiteral("id"), QStringLiteral("1")}, {QStringLiteral("slug"), slug},
            {QStringLiteral("name"), slug}, {QStringLiteral("icon"), QString()}, {QStringLiteral("type"), type}};
}

} // namespace

// One TestApp serves every test. It is made once in initTestCase and reset by init before each
// test. The URL launcher is replaced before the application starts, so payment pages are recorded
// in m_opened instead of reaching a browser.
class TestSubscription : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    // Owned by m_app and valid as long as it lives, which is until cleanupTestCase.
    FakeService *m_service = nullptr;
    AppWindow *m_ui = nullptr;
    // Each bloc the tests build themselves gets this repository, so it talks to the same fake
    // service as the page.
    std::shared_ptr<AppRepository> m_appRepository;
    // Every address the replaced launcher received, in call order. It is cleared in init.
    QList<QUrl> m_opened;
    // The replaced launcher's return value, read at call time. false plays a desktop that could
    // not open the page. It is reset to true in init.
    bool m_openSucceeds = true;

    QQuickItem *find(const QString &name) const { return m_ui->find(name); }

    // Makes a fresh bloc that the router knows nothing of, starts its load, and waits up to 60 s
    // until the state is neither initial nor loading, that is, loaded or failed. It returns
    // nullptr on timeout, so each caller checks the pointer before use.
    std::unique_ptr<SubscriptionBloc> loadedBloc()
    {
        auto bloc = std::make_unique<SubscriptionBloc>(m_appRepository, m_app->get<TempDb>());
        bloc->load();
        if (!QTest::qWaitFor([&] { return !bloc->state().isLoading() && !bloc->state().isInitial(); }, 60000))
            return nullptr;
        return bloc;
    }

    // The number of requests for this path that the fake service has recorded.
    int requestsTo(const QString &path) const
    {
        return m_service->timesAsked(path);
    }

    // The forms of the payment requests, "name=value|…".
    QStringList payments() const
    {
        // The recorded requests are scanned for the create_payment path. The form fields of each
        // are kept in the order the form carried them, and an empty value stays as "name=".
        QStringList out;
        for (const QJsonValue &entry : m_service->requests()) {
            const QJsonObject request = entry.toObject();
            if (request.value(QStringLiteral("path")).toString() != QLatin1String("/api/subscription/create_payment"))
                continue;
            QStringList fields;
            // For example, a form of plan_id 2, an empty code and gateway zarinpal becomes
            // "plan_id=2|discount_code=|gateway=zarinpal".
            for (const QJsonValue &field : request[QStringLiteral("body")][QStringLiteral("form")].toArray())
                fields << field[QStringLiteral("name")].toString() + QLatin1Char('=') + field[QStringLiteral("value")].toString();
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }

private Q_SLOTS:
    // The launcher must be set before the application exists so that no page opened during
    // start-up reaches the desktop. The lambda reads m_openSucceeds on each call, so a test can
    // change the outcome later.
    void initTestCase()
    {
        UrlLauncher::setOpener([this](const QUrl &url) {
            m_opened << url;
            return m_openSucceeds;
        });
        m_app = std::make_unique<TestApp>();
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_ui = &m_app->ui();
        m_appRepository = m_app->get<AppRepository>();
    }

    // beforeEach resets the shared application. The key is set again so requests go out signed in.
    // vipInfo is emptied so no subscription left by an earlier test shows in the page's status.
    void init()
    {
        m_app->beforeEach();
        m_app->get<TempDb>()->apiKey = QStringLiteral("demo-token");
        m_app->get<TempDb>()->vipInfo.set(VipInfo{});
        m_opened.clear();
        m_openSucceeds = true;
    }

    // The router leaves the subscription page before the application is destroyed, so the page and
    // its bloc go first. Only then is the default launcher restored.
    void cleanupTestCase()
    {
        Router::instance().go(QStringLiteral("/main"));
        m_app.reset();
        UrlLauncher::setOpener({});
    }

    // The rows expect months to be days over 30, rounded with a half going up and never below 1:
    // 45 days is 1.5 and gives 2, 75 days is 2.5 and gives 3, 0 days gives 1. The fallback icon
    // steps up with the month count, from bike through moto, car and jet to rocket.
    void planRules_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("months");
        QTest::addColumn<QString>("icon");
        QTest::newRow("0 days") << 0 << 1 << "ic_plan_bike.svg";
        QTest::newRow("14 days") << 14 << 1 << "ic_plan_bike.svg";
        QTest::newRow("45 days, a half goes up") << 45 << 2 << "ic_plan_moto.svg";
        QTest::newRow("75 days") << 75 << 3 << "ic_plan_car.svg";
        QTest::newRow("105 days") << 105 << 4 << "ic_plan_jet.svg";
        QTest::newRow("180 days") << 180 << 6 << "ic_plan_jet.svg";
        QTest::newRow("195 days") << 195 << 7 << "ic_plan_rocket.svg";
    }
    void planRules()
    {
        QFETCH(int, days);
        QFETCH(int, months);
        QFETCH(QString, icon);
        QCOMPARE(SubscriptionBloc::months(days), months);
        QCOMPARE(SubscriptionBloc::fallbackIconAsset(days), QStringLiteral("assets/img/subscription/") + icon);
        // Removes the "assets/img/" prefix, so "assets/img/subscription/ic_plan_bike.svg" becomes
        // "subscription/ic_plan_bike.svg", the form that zelmoraImageUrl is given.
        const QString asset = SubscriptionBloc::fallbackIconAsset(days).mid(QStringLiteral("assets/img/").size());
        QVERIFY(!zelmoraImageUrl(asset).isEmpty());
    }

    // The rows expect this order of choice. A price from the code wins whenever there is one.
    // Otherwise a discount price is shown only when it is non-zero and differs from the price.
    // Otherwise the plan's own price is shown.
    void prices_data()
    {
        QTest::addColumn<int>("price");
        QTest::addColumn<int>("discountPrice");
        QTest::addColumn<QVariant>("entry");
        QTest::addColumn<int>("shown");
        QTest::newRow("no discount price") << 500000 << 0 << QVariant() << 500000;
        QTest::newRow("discount equal to price") << 500000 << 500000 << QVariant() << 500000;
        QTest::newRow("real discount") << 500000 << 400000 << QVariant() << 400000;
        QTest::newRow("code's price wins") << 500000 << 400000 << QVariant(350000) << 350000;
        // The code's price is shown whatever it is, even above the plan's price.
        QTest::newRow("code's price above the price") << 500000 << 0 << QVariant(650000) << 650000;
    }
    void prices()
    {
        QFETCH(int, price);
        QFETCH(int, discountPrice);
        QFETCH(QVariant, entry);
        QFETCH(int, shown);
        Plan plan;
        plan.price = price;
        plan.discountPrice = discountPrice;
        // An invalid QVariant marks "no code price". Its toInt() of 0 is still passed, and the
        // first three rows show it is then ignored.
        QCOMPARE(SubscriptionBloc::displayPrice(plan, entry.isValid(), entry.toInt()), shown);
    }

    void toman()
    {
        // The rows expect a comma after every three digits and none below 1000.
        QCOMPARE(SubscriptionBloc::formatToman(1250000), u("1,250,000 تومان"));
        QCOMPARE(SubscriptionBloc::formatToman(999), u("999 تومان"));
        QCOMPARE(SubscriptionBloc::formatToman(1000), u("1,000 تومان"));
        QCOMPARE(SubscriptionBloc::formatToman(0), u("0 تومان"));
    }

    // The plan chosen at start, and the two requests that need one.
    void startingPlan_data()
    {
        // The first plan marked default is chosen even when a later one is also marked. With none
        // marked the first plan is chosen, and with no plans the index is -1.
        QTest::addColumn<QJsonArray>("plans");
        QTest::addColumn<int>("selected");
        QTest::newRow("first default") << QJsonArray{planJson(1, QStringLiteral("A"), 10, 0, QStringLiteral("30"), false), planJson(2, QStringLiteral("B"), 20, 0, QStringLiteral("60"), true),
                                                     planJson(3, QStringLiteral("C"), 30, 0, QStringLiteral("90"), true)}
                                       << 1;
        QTest::newRow("no default") << QJsonArray{planJson(1, QStringLiteral("A"), 10, 0, QStringLiteral("30"), false), planJson(2, QStringLiteral("B"), 20, 0, QStringLiteral("60"), false)} << 0;
        QTest::newRow("no plans") << QJsonArray{} << -1;
    }
    void startingPlan()
    {
        QFETCH(QJsonArray, plans);
        QFETCH(int, selected);
        // Queues the list as the answer to the next plans request, which is the one loadedBloc's
        // load makes.
        m_service->answerNext(QStringLiteral("subscription_plans"), plans);
        auto bloc = loadedBloc();
        QVERIFY(bloc && bloc->state().isLoaded());
        QCOMPARE(bloc->state().selectedIndex, selected);
        QCOMPARE(bloc->planItems().count(), plans.size());
        // Positions outside the list change nothing.
        bloc->selectPlan(-1);
        bloc->selectPlan(int(plans.size()));
        QCOMPARE(bloc->state().selectedIndex, selected);
        // Only the empty list goes on to the refusal checks, since only then is no plan chosen.
        if (selected >= 0)
            return;
        EffectLog effects(bloc.get());
        // Neither call asks the service. Each gives the same error message, so the log holds two
        // equal effects.
        bloc->loadGateways();
        bloc->buy(QStringLiteral("zarinpal"));
        // Each refusal is its own message.
        const BlocEffect noPlan = BlocEffect::message(u("ابتدا یک پلن را انتخاب کنید"), true);
        QCOMPARE(effects.all(), (QList<BlocEffect>{noPlan, noPlan}));
        QCOMPARE(requestsTo(QStringLiteral("/api/subscription/gateways")), 0);
        QCOMPARE(requestsTo(QStringLiteral("/api/subscription/create_payment")), 0);
    }

    void failedLoadAndRetry()
    {
        // The next plans request fails with this text, and the bloc's error state carries the
        // service's words unchanged.
        m_service->refuseNext(QStringLiteral("subscription_plans"), u("سرویس در دسترس نیست"));
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        QVERIFY(bloc->state().isError());
        QCOMPARE(bloc->state().message, u("سرویس در دسترس نیست"));
        // The retry gets the fake service's ordinary sample, whose default plan is second in the
        // list.
        bloc->load();
        QTRY_VERIFY(bloc->state().isLoaded());
        QCOMPARE(bloc->state().selectedIndex, 1); // the sample's default plan
    }

    void discountCodes_data()
    {
        // Each row gives the code's answer, the expected message and its error flag, the code kept
        // afterward, and the prices as "id:price" pairs. The "lenient numbers" row expects ids in
        // ascending order, whatever order they arrived in, and a fraction cut to its whole part:
        // 119200.7 becomes 119200.
        QTest::addColumn<QJsonValue>("answer"); // null: refused with a message
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("prices");
        QTest::newRow("plan 0 skipped") << QJsonValue(QJsonArray{priceJson(0, 100), priceJson(5, 900)})
                                        << u("کد تخفیف با موفقیت اعمال شد") << false << "OFF" << "5:900";
        QTest::newRow("a repeated plan: the later price")
            << QJsonValue(QJsonArray{priceJson(5, 900), priceJson(5, 800)}) << u("کد تخفیف با موفقیت اعمال شد") << false
            << "OFF" << "5:800";
        QTest::newRow("lenient numbers") << QJsonValue(QJsonArray{priceJson(QStringLiteral("2"), QStringLiteral("319200")),
                                                                  priceJson(1, 119200.7)})
                                         << u("کد تخفیف با موفقیت اعمال شد") << false << "OFF" << "1:119200,2:319200";
        // Every entry skipped: the code counts as applied, no price changes.
        QTest::newRow("only plan 0") << QJsonValue(QJsonArray{priceJson(0, 100)}) << u("کد تخفیف با موفقیت اعمال شد")
                                     << false << "OFF" << "";
        QTest::newRow("empty list") << QJsonValue(QJsonArray{}) << u("کد تخفیف صحیح نیست") << true << "" << "";
    }
    void discountCodes()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(QString, message);
        QFETCH(bool, isError);
        QFETCH(QString, code);
        QFETCH(QString, prices);
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        EffectLog effects(bloc.get());
        m_service->answerNext(QStringLiteral("subscription_discount"), answer);
        // The blanks around the code are trimmed away; each row expects "OFF" or nothing to be
        // kept.
        bloc->applyDiscount(QStringLiteral("  OFF "));
        // The flag is already up when applyDiscount returns, before any answer has come.
        QVERIFY(bloc->state().isVerifyingDiscount);
        QTRY_COMPARE(effects.all().size(), 1);
        QCOMPARE(effects.all().first(), BlocEffect::message(message, isError));
        QVERIFY(!bloc->state().isVerifyingDiscount);
        QCOMPARE(bloc->state().discountCode, code);
        QStringList got;
        for (auto it = bloc->state().discountedPrices.cbegin(); it != bloc->state().discountedPrices.cend(); ++it)
            got << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
        QCOMPARE(got.join(QLatin1Char(',')), prices);
        // hasDiscount follows whether any price came in, not whether a code is kept: the "only
        // plan 0" row keeps "OFF" yet has no discount.
        QCOMPARE(bloc->state().hasDiscount(), !prices.isEmpty());
    }

    // A blank code asks nothing; a refused code after an accepted one drops the first, and the
    // purchase then sends no code.
    void refusedCodeDropsTheAppliedOne()
    {
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        EffectLog effects(bloc.get());
        // Only blanks count as no code at all: the bloc gives an error message and sends no
        // request.
        bloc->applyDiscount(QStringLiteral("   "));
        QCOMPARE(effects.all(), QList<BlocEffect>{BlocEffect::message(u("کد تخفیف را وارد کنید"), true)});
        QCOMPARE(requestsTo(QStringLiteral("/api/subscription/discount_for_all_plans")), 0);

        // The fake service accepts this code by default, which gives the second effect.
        bloc->applyDiscount(QStringLiteral("ZELMORA20"));
        QTRY_COMPARE(effects.all().size(), 2);
        QCOMPARE(bloc->state().discountCode, QStringLiteral("ZELMORA20"));
        // The refusal clears both the code and the prices taken from the first one.
        bloc->applyDiscount(QStringLiteral("WRONG"));
        QTRY_COMPARE(effects.all().size(), 3);
        QCOMPARE(effects.all().last(), BlocEffect::message(u("کد تخفیف معتبر نیست"), true)); // the service's words
        QVERIFY(bloc->state().discountCode.isEmpty());
        QVERIFY(!bloc->state().hasDiscount());

        // The default plan is the second one, whose id is 2. The form still carries discount_code,
        // with an empty value.
        bloc->buy(QStringLiteral("zarinpal"));
        QTRY_COMPARE(effects.count(BlocEffectKinds::OpenAddress), 1);
        QCOMPARE(payments(), QStringList{QStringLiteral("plan_id=2|discount_code=|gateway=zarinpal")});
    }

    // The mend: each answer lands on the state as it is when it arrives. A plan tapped while a code
    // is checked (which also opens the gateway dialog) keeps the plan, and neither answer undoes
    // the other, in either order.
    void answersLandOnTheCurrentState_data()
    {
        QTest::addColumn<bool>("codeFirst");
        QTest::newRow("code answered first") << true;
        QTest::newRow("gateways answered first") << false;
    }
    void answersLandOnTheCurrentState()
    {
        QFETCH(bool, codeFirst);
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        QCOMPARE(bloc->state().selectedIndex, 1);
        // A held answer waits under its tag until release is called with that tag, so both
        // requests stay open while the plan changes.
        m_service->holdNext(QStringLiteral("subscription_discount"), QStringLiteral("code"));
        m_service->holdNext(QStringLiteral("subscription_gateways"), QStringLiteral("gateways"));
        bloc->applyDiscount(QStringLiteral("ZELMORA20"));
        // Waiting until the request is counted makes sure it was sent with the earlier plan still
        // chosen, before selectPlan runs.
        QTRY_COMPARE(requestsTo(QStringLiteral("/api/subscription/discount_for_all_plans")), 1);
        // The tap on the first plan: chosen, then the dialog asks for the gateways.
        bloc->selectPlan(0);
        bloc->loadGateways();
        QVERIFY(bloc->state().isVerifyingDiscount);
        QVERIFY(bloc->state().isLoadingGateways);
        QTRY_COMPARE(requestsTo(QStringLiteral("/api/subscription/gateways")), 1);

        // The first answer is released and its flag awaited before the second is released, so each
        // order is really exercised.
        m_service->release(codeFirst ? QStringLiteral("code") : QStringLiteral("gateways"));
        QTRY_VERIFY(codeFirst ? !bloc->state().isVerifyingDiscount : !bloc->state().isLoadingGateways);
        m_service->release(codeFirst ? QStringLiteral("gateways") : QStringLiteral("code"));
        QTRY_VERIFY(!bloc->state().isVerifyingDiscount && !bloc->state().isLoadingGateways);

        // The plan chosen during the wait survives both answers. The code and the price for plan
        // id 1 come from the code's answer, and the two gateways from the other answer.
        QCOMPARE(bloc->state().selectedIndex, 0);
        QCOMPARE(bloc->state().discountCode, QStringLiteral("ZELMORA20"));
        QCOMPARE(bloc->state().discountedPrices.value(1), 119200);
        QCOMPARE(bloc->state().gatewayCount(), 2);
        QCOMPARE(bloc->gatewayItems().count(), 2);

        // The purchase sends the chosen plan with the applied code.
        EffectLog effects(bloc.get());
        // Index 0 is the plan with id 1, so the form carries plan_id=1 along with the code.
        bloc->buy(QStringLiteral("zarinpal"));
        QTRY_COMPARE(effects.count(BlocEffectKinds::OpenAddress), 1);
        QCOMPARE(payments(), QStringList{QStringLiteral("plan_id=1|discount_code=ZELMORA20|gateway=zarinpal")});
        QCOMPARE(bloc->state().discountCode, QStringLiteral("ZELMORA20"));
    }

    // A payment request made while a code is checked sends what was applied when it started, and
    // its answer keeps the code that arrived meanwhile.
    void paymentDuringCodeCheck()
    {
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        m_service->holdNext(QStringLiteral("subscription_discount"), QStringLiteral("code"));
        m_service->holdNext(QStringLiteral("subscription_payment"), QStringLiteral("pay"));
        // The code check is still open when buy starts, so no code has been applied yet.
        bloc->applyDiscount(QStringLiteral("ZELMORA20"));
        EffectLog effects(bloc.get());
        bloc->buy(QStringLiteral("zarinpal"));
        // Both flags are up at once: the two requests run independently.
        QVERIFY(bloc->state().isBuyLoading && bloc->state().isVerifyingDiscount);
        QTRY_COMPARE(requestsTo(QStringLiteral("/api/subscription/create_payment")), 1);
        m_service->release(QStringLiteral("code"));
        QTRY_VERIFY(!bloc->state().isVerifyingDiscount);
        QVERIFY(bloc->state().isBuyLoading);
        m_service->release(QStringLiteral("pay"));
        QTRY_COMPARE(effects.count(BlocEffectKinds::OpenAddress), 1);
        QVERIFY(!bloc->state().isBuyLoading);
        QCOMPARE(bloc->state().discountCode, QStringLiteral("ZELMORA20"));
        // The form was built when buy started, so it carries an empty code. Yet the code that
        // arrived while it waited stays in the state after the payment answer.
        QCOMPARE(payments(), QStringList{QStringLiteral("plan_id=2|discount_code=|gateway=zarinpal")});
    }

    void gatewaysAskedUntilSomeCame()
    {
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        // An empty answer is not kept as a result, so the next loadGateways asks again.
        m_service->answerNext(QStringLiteral("subscription_gateways"), QJsonArray{});
        bloc->loadGateways();
        QTRY_VERIFY(!bloc->state().isLoadingGateways);
        QCOMPARE(bloc->state().gatewayCount(), 0);
        m_service->answerNext(QStringLiteral("subscription_gateways"), QJsonArray{gatewayJson(QStringLiteral("paypal"), QStringLiteral("usd"))});
        bloc->loadGateways();
        QTRY_COMPARE(bloc->state().gatewayCount(), 1);
        QVERIFY(!bloc->state().isLoadingGateways);
        // Once gateways are held, the bloc asks nothing and the flag is never raised. That is why
        // the count of gateway requests stays at 2.
        bloc->loadGateways();
        QVERIFY(!bloc->state().isLoadingGateways);
        QCOMPARE(requestsTo(QStringLiteral("/api/subscription/gateways")), 2);
        QCOMPARE(bloc->gatewaysOfType(QStringLiteral("irr")).size(), 0);
        QCOMPARE(bloc->gatewaysOfType(QStringLiteral("usd")).size(), 1);
        QCOMPARE(bloc->gatewaysOfType(QStringLiteral("USD")).size(), 0);

        // A refused request: the service's words, the list stays empty for the next opening.
        auto other = loadedBloc();
        QVERIFY(other);
        EffectLog effects(other.get());
        m_service->refuseNext(QStringLiteral("subscription_gateways"), u("درگاه‌ها در دسترس نیستند"));
        other->loadGateways();
        QTRY_COMPARE(effects.all().size(), 1);
        QCOMPARE(effects.all().first(), BlocEffect::message(u("درگاه‌ها در دسترس نیستند"), true));
        QCOMPARE(other->state().gatewayCount(), 0);
    }

    void paymentAnswers_data()
    {
        QTest::addColumn<QJsonValue>("url");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        // The address is trimmed of blanks before it is opened. An answer of only blanks counts as
        // no address and gives an error message.
        QTest::newRow("trimmed") << QJsonValue(QStringLiteral("  https://pay.example/x?a=1 ")) << "https://pay.example/x?a=1" << "";
        QTest::newRow("blanks") << QJsonValue(QStringLiteral("   ")) << "" << u("لینک پرداخت دریافت نشد");
    }
    void paymentAnswers()
    {
        QFETCH(QJsonValue, url);
        QFETCH(QString, address);
        QFETCH(QString, message);
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        EffectLog effects(bloc.get());
        m_service->answerNext(QStringLiteral("subscription_payment"), QJsonObject{{QStringLiteral("url"), url}});
        bloc->buy(QStringLiteral("zarinpal"));
        QTRY_COMPARE(effects.all().size(), 1);
        QVERIFY(!bloc->state().isBuyLoading);
        // Exactly one effect is expected: an error message, or an OpenAddress effect carrying the
        // trimmed address.
        if (address.isEmpty())
            QCOMPARE(effects.all().first(), BlocEffect::message(message, true));
        else
            QCOMPARE(effects.all().first(), BlocEffect::address(BlocEffectKinds::OpenAddress, address));
    }

    // Only web addresses reach the browser; an address that is not one is said so, and a page the
    // desktop could not open is offered to copy.
    void openingThePaymentPage_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("launches");
        QTest::addColumn<QString>("message");
        QTest::newRow("https") << "https://pay.example/checkout/1" << true << "";
        QTest::newRow("http") << "http://127.0.0.1:8080/pay/1" << true << "";
        QTest::newRow("launch failed") << "https://pay.example/checkout/1" << false << "";
        QTest::newRow("a file") << "file:///etc/passwd" << true << u("لینک پرداخت معتبر نیست");
        QTest::newRow("another scheme") << "zelmora://payment.verify" << true << u("لینک پرداخت معتبر نیست");
        QTest::newRow("not an address") << "https://" << true << u("لینک پرداخت معتبر نیست");
    }
    void openingThePaymentPage()
    {
        QFETCH(QString, url);
        QFETCH(bool, launches);
        QFETCH(QString, message);
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        m_openSucceeds = launches;
        EffectLog effects(bloc.get());
        bloc->openPayment(url);
        // The expected message doubles as the flag: no message means a web address.
        const bool web = message.isEmpty();
        QCOMPARE(m_opened.size(), web ? 1 : 0);
        if (web)
            QCOMPARE(m_opened.first(), QUrl(url));
        QList<BlocEffect> expected;
        // A web address the launcher could not open comes back as AddressNotOpened with the
        // address, for the page to offer copying. A refused scheme gives only a message and no
        // launch.
        if (web && !launches)
            expected << BlocEffect::address(BlocEffectKinds::AddressNotOpened, url);
        if (!web)
            expected << BlocEffect::message(message, true);
        QCOMPARE(effects.all(), expected);
    }

    // The desktop's opener (xdg-open) starts, but ends with a failure, as on a desktop without a
    // browser: the page is told, with the address to copy. An opener that succeeds tells nothing.
    void openerThatFailsLaterIsSeen_data()
    {
        // status is the exit code of the fake xdg-open; any non-zero value plays a failure.
        QTest::addColumn<int>("status");
        QTest::newRow("no browser") << 3;
        QTest::newRow("opened") << 0;
    }
    void openerThatFailsLaterIsSeen()
    {
        QFETCH(int, status);
        auto bloc = loadedBloc();
        QVERIFY(bloc);
        // A script named xdg-open writes its first argument to a file beside it with ".url" added,
        // then exits with the row's status.
        QTemporaryDir bin;
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write(QStringLiteral("#!/bin/sh\nprintf %s \"$1\" > \"$0.url\"\nexit %1\n").arg(status).toUtf8());
        opener.close();
        opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
        // The guard puts PATH back and reinstalls the recording launcher even when a check returns
        // early, so later tests are not left with the fake opener.
        const QByteArray path = qgetenv("PATH");
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            UrlLauncher::setOpener([this](const QUrl &url) {
                m_opened << url;
                return m_openSucceeds;
            });
        });
        // Putting the folder first on PATH makes this script the xdg-open that is found. Clearing
        // the opener brings back the launcher's own way through the desktop opener.
        qputenv("PATH", bin.path().toUtf8() + ':' + path);
        UrlLauncher::setOpener({});

        EffectLog effects(bloc.get());
        const QString url = QStringLiteral("https://pay.example/checkout/7?plan=2");
        bloc->openPayment(url);
        // The opener's process belongs to the application and goes once it has ended.
        QTRY_VERIFY(QFile::exists(opener.fileName() + QStringLiteral(".url")));
        QTRY_VERIFY(QCoreApplication::instance()->findChildren<QProcess *>().isEmpty());
        // Lets any effect queued from the process's end reach the log before the comparison.
        QCoreApplication::processEvents();
        QFile handed(opener.fileName() + QStringLiteral(".url"));
        QVERIFY(handed.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(handed.readAll()), url);
        // The launch returns before the script exits, so a failure can only be reported later.
        // Exit 0 gives no effect, and any other status gives AddressNotOpened with the address.
        QCOMPARE(effects.all(), status == 0 ? QList<BlocEffect>{}
                                            : QList<BlocEffect>{BlocEffect::address(BlocEffectKinds::AddressNotOpened, url)});
    }

    // The page draws the status again when the account's subscription changes, and only then.
    void followsTheSubscription()
    {
        // The plans answer is held so the bloc is still loading while the account changes.
        m_service->holdNext(QStringLiteral("subscription_plans"), QStringLiteral("plans"));
        auto bloc = std::make_unique<SubscriptionBloc>(m_appRepository, m_app->get<TempDb>());
        bloc->load();
        // The spy is made after load, so it counts only the changes that follow.
        QSignalSpy states(bloc.get(), &SubscriptionBloc::stateChanged);
        m_app->get<TempDb>()->vipInfo.set(vip(true, 5));
        runQueuedEvents();
        QCOMPARE(states.size(), 0); // loading: nothing to redraw
        m_service->release(QStringLiteral("plans"));
        QTRY_VERIFY(bloc->state().isLoaded());
        states.clear();
        // Once loaded, one change to vipInfo emits stateChanged exactly once, synchronously; the
        // count is compared without waiting.
        m_app->get<TempDb>()->vipInfo.set(vip(true, 30));
        QCOMPARE(states.size(), 1);
        QCOMPARE(bloc->vipInfo().days, 30);
        // close must remove exactly one listener from vipInfo. After that, a further change emits
        // nothing.
        const std::size_t listeners = m_app->get<TempDb>()->vipInfo.listenerCount();
        bloc->close();
        QCOMPARE(m_app->get<TempDb>()->vipInfo.listenerCount(), listeners - 1);
        m_app->get<TempDb>()->vipInfo.set(VipInfo{});
        QCOMPARE(states.size(), 1);
    }

    void pageAsShown()
    {
        // An active account with 24 days, so the page shows its active status.
        m_app->get<TempDb>()->vipInfo.set(vip(true, 24));
        // Going to /main first makes /subscription open as a fresh page with a new bloc.
        Router::instance().go(QStringLiteral("/main"));
        Router::instance().go(QStringLiteral("/subscription"));
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("planCard")).size(), 2);
        QTRY_VERIFY(m_ui->shown(QStringLiteral("subscriptionActive")));
        m_ui->grab(QStringLiteral("subscription.png"));

        // A code typed with blanks loses them; applied, the prices change and the button says so.
        QQuickItem *field = find(QStringLiteral("discountField"));
        QVERIFY(field);
        field->forceActiveFocus();
        // The space is typed like any other key; the field is expected to drop it. Return then
        // applies the code.
        for (const char key : QByteArrayLiteral("ZELMORA 20")) QTest::keyClick(m_ui->window.get(), key);
        QCOMPARE(field->property("text").toString(), QStringLiteral("ZELMORA20"));
        QTest::keyClick(m_ui->window.get(), Qt::Key_Return);
        QTRY_VERIFY(find(QStringLiteral("snackbarMessage")) && AppWindow::onScreen(find(QStringLiteral("snackbarMessage"))));
        QCOMPARE(find(QStringLiteral("snackbarMessage"))->property("text").toString(), u("کد تخفیف با موفقیت اعمال شد"));
        const auto prices = m_ui->findAll(QStringLiteral("planPrice"));
        QCOMPARE(prices.size(), 2);
        // The first card is plan id 1, priced by the fake code's answer; its struck price shows
        // the old one.
        QTRY_COMPARE(prices.at(0)->property("text").toString(), u("119,200 تومان"));
        QCOMPARE(prices.at(1)->property("text").toString(), u("319,200 تومان"));
        QVERIFY(AppWindow::onScreen(m_ui->findAll(QStringLiteral("planStruckPrice")).at(0)));
        m_ui->grab(QStringLiteral("subscription_discount.png"));

        // A tap on a card chooses it and opens the gateway dialog on the rial kind.
        QQuickItem *first = m_ui->findAll(QStringLiteral("planCard")).at(0);
        // The card's centre is mapped to scene coordinates, because the window click takes window
        // positions.
        const QPointF centre = first->mapToScene(QPointF(first->width() / 2, first->height() / 2));
        QTest::mouseClick(m_ui->window.get(), Qt::LeftButton, {}, centre.toPoint());
        QTRY_VERIFY(m_ui->shown(QStringLiteral("gatewayTile")));
        // The dialog opens on the rial kind with one tile. Switching to the dollar kind also shows
        // one tile.
        QCOMPARE(m_ui->findAll(QStringLiteral("gatewayTile")).size(), 1);
        m_ui->grab(QStringLiteral("subscription_gateways.png"));
        QQuickItem *usd = find(QStringLiteral("gatewayKindUsd"));
        QVERIFY(clickCentre(usd));
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("gatewayTile")).size(), 1);

        // The gateway: the payment page opens in the browser and the dialog closes.
        QQuickItem *tile = m_ui->shown(QStringLiteral("gatewayTile"));
        QVERIFY(tile);
        QVERIFY(clickCentre(tile));
        QTRY_COMPARE(m_opened.size(), 1);
        // The fake service's payment address names the gateway in its path. The last form shows
        // plan 1, the code still applied from earlier in the test, and crypto-usd.
        QVERIFY(m_opened.first().path().startsWith(QStringLiteral("/pay/crypto-usd/checkout/")));
        QTRY_VERIFY(!m_ui->shown(QStringLiteral("gatewayTile")));
        QCOMPARE(payments().last(), QStringLiteral("plan_id=1|discount_code=ZELMORA20|gateway=crypto-usd"));
    }

    void dialogWithOnlyDollarGateways()
    {
        // Only a dollar gateway is offered, so the rial kind the dialog opens on has nothing to
        // show.
        m_service->answerNext(QStringLiteral("subscription_gateways"),
                              QJsonArray{gatewayJson(QStringLiteral("paypal"), QStringLiteral("usd"))});
        Router::instance().go(QStringLiteral("/main"));
        Router::instance().go(QStringLiteral("/subscription"));
        auto *bloc = qobject_cast<SubscriptionBloc *>(Router::instance().top()->bloc());
        QVERIFY(bloc);
        QTRY_VERIFY(bloc->state().isLoaded());
        // The page left behind goes first, then a frame, so that the button found is the new page's
        // and stands where its laid-out page puts it.
        runQueuedEvents();
        m_ui->grab(QStringLiteral("subscription_default.png"));
        QQuickItem *buy = m_ui->shown(QStringLiteral("subscriptionBuy"));
        QVERIFY(buy);
        QVERIFY(clickCentre(buy));
        // The item shown when the chosen kind has no gateway.
        QTRY_VERIFY(m_ui->shown(QStringLiteral("gatewaysNoneOfKind")));
        m_ui->grab(QStringLiteral("subscription_no_rial.png"));
    }

    void pageWithoutPlans()
    {
        // No subscription and no plans: the page shows its empty and inactive forms.
        m_app->get<TempDb>()->vipInfo.set(VipInfo{});
        m_service->answerNext(QStringLiteral("subscription_plans"), QJsonArray{});
        Router::instance().go(QStringLiteral("/main"));
        Router::instance().go(QStringLiteral("/subscription"));
        auto *bloc = qobject_cast<SubscriptionBloc *>(Router::instance().top()->bloc());
        QVERIFY(bloc);
        QTRY_VERIFY(bloc->state().isLoaded());
        runQueuedEvents(); // the page left behind goes
        QTRY_VERIFY(m_ui->shown(QStringLiteral("subscriptionNoPlans")));
        // The code row stays even with no plans, while the buy button and the note are hidden.
        QVERIFY(m_ui->shown(QStringLiteral("discountRow")));
        QVERIFY(!m_ui->shown(QStringLiteral("subscriptionBuy")));
        QVERIFY(!m_ui->shown(QStringLiteral("subscriptionNote")));
        QVERIFY(m_ui->shown(QStringLiteral("subscriptionInactive")));
        m_ui->grab(QStringLiteral("subscription_empty.png"));
    }
};

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSubscription)
#include "tst_subscription.moc"
