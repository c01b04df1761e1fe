#include "screen/subscription/bloc/subscription_bloc.h"

#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "utils/url_launcher.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cmath>

Q_LOGGING_CATEGORY(lcSubscription, "zelmora.subscription")

namespace {

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

const char *const kNoPlan = "ابتدا یک پلن را انتخاب کنید";

} // namespace

QVariantMap SubscriptionState::discountedPriceMap() const
{
    QVariantMap map;
    for (auto it = discountedPrices.cbegin(); it != discountedPrices.cend(); ++it)
        map.insert(QString::number(it.key()), it.value());
    return map;
}

SubscriptionState SubscriptionState::copyWith(const Changes &changes) const
{
    SubscriptionState copy = *this;
    if (changes.selectedIndex)
        copy.selectedIndex = *changes.selectedIndex;
    if (changes.discountCode)
        copy.discountCode = *changes.discountCode;
    if (changes.discountedPrices)
        copy.discountedPrices = *changes.discountedPrices;
    if (changes.clearDiscountedPrices)
        copy.discountedPrices.clear();
    if (changes.isVerifyingDiscount)
        copy.isVerifyingDiscount = *changes.isVerifyingDiscount;
    if (changes.feedbackMessage)
        copy.feedbackMessage = changes.feedbackMessage;
    if (changes.clearFeedback)
        copy.feedbackMessage.reset();
    if (changes.feedbackIsError)
        copy.feedbackIsError = *changes.feedbackIsError;
    if (changes.gateways)
        copy.gateways = *changes.gateways;
    if (changes.isLoadingGateways)
        copy.isLoadingGateways = *changes.isLoadingGateways;
    if (changes.isBuyLoading)
        copy.isBuyLoading = *changes.isBuyLoading;
    if (changes.paymentUrl)
        copy.paymentUrl = changes.paymentUrl;
    if (changes.clearPaymentUrl)
        copy.paymentUrl.reset();
    return copy;
}

SubscriptionBloc::SubscriptionBloc(std::shared_ptr<AppRepository> app, QObject *parent)
    : Bloc(SubscriptionState{}, lcSubscription(), parent), m_app(std::move(app)), m_plans(this), m_gateways(this)
{
    // A newer load ends the older one, and the requests made under the page it replaces: their
    // answers are not shown.
    setPolicy<SubscriptionLoadEvent>(HandlerPolicy::Restartable);
    alsoEnds<SubscriptionLoadEvent, SubscriptionApplyDiscountEvent, SubscriptionLoadGatewaysEvent,
             SubscriptionBuyEvent>();
    m_vipListener = TempDb::vipInfo.listen([this](const VipInfo &) { add(SubscriptionVipUpdatedEvent{}); });
    m_following = true;
}

SubscriptionBloc::~SubscriptionBloc()
{
    stopFollowingVip();
}

void SubscriptionBloc::close()
{
    stopFollowingVip();
    Bloc::close();
}

void SubscriptionBloc::stopFollowingVip()
{
    if (!m_following)
        return;
    TempDb::vipInfo.unlisten(m_vipListener);
    m_following = false;
}

VipInfo SubscriptionBloc::vipInfo() const
{
    return TempDb::vipInfo.value();
}

int SubscriptionBloc::displayPrice(const Plan &plan, bool hasDiscountedPrice, int discountedPrice)
{
    if (hasDiscountedPrice)
        return discountedPrice;
    if (plan.discountPrice >= 1 && plan.discountPrice < plan.price)
        return plan.discountPrice;
    return plan.price;
}

QString SubscriptionBloc::formatToman(qint64 amount)
{
    const bool negative = amount < 0;
    const QString digits = QString::number(negative ? -amount : amount);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits.at(i);
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + text(" تومان");
}

int SubscriptionBloc::months(int days)
{
    if (days <= 0)
        return 1;
    // A half month counts up.
    const int rounded = int(std::floor(days / 30.0 + 0.5));
    return std::max(1, rounded);
}

QString SubscriptionBloc::fallbackIconAsset(int days)
{
    const int count = months(days);
    const char *name = count <= 1 ? "ic_plan_bike.svg"
        : count == 2              ? "ic_plan_moto.svg"
        : count == 3              ? "ic_plan_car.svg"
        : count <= 6              ? "ic_plan_jet.svg"
                                  : "ic_plan_rocket.svg";
    return QStringLiteral("assets/img/subscription/") + QLatin1String(name);
}

void SubscriptionBloc::copyAddress(const QString &url)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(url.trimmed());
}

QList<Gateway> SubscriptionBloc::gatewaysOfType(const QString &type) const
{
    QList<Gateway> out;
    for (const Gateway &gateway : state().gateways) {
        if (gateway.type == type)
            out.append(gateway);
    }
    return out;
}

BlocTask<> SubscriptionBloc::on(SubscriptionLoadEvent)
{
    publish(SubscriptionState::loading());
    const DataState<QList<Plan>> answer = co_await m_app->getPlans();
    if (answer.isError()) {
        publish(SubscriptionState::error(answer.message));
        co_return;
    }
    QList<Plan> plans = answer.data.value_or(QList<Plan>{});
    int selected = plans.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < plans.size(); ++i) {
        if (plans.at(i).isDefault) {
            selected = int(i);
            break;
        }
    }
    publish(SubscriptionState::loaded(std::move(plans), selected));
}

void SubscriptionBloc::on(SubscriptionSelectPlanEvent event)
{
    if (!state().isLoaded() || event.index < 0 || event.index >= state().plans.size())
        return;
    publish(state().copyWith({.selectedIndex = event.index, .clearFeedback = true}));
}

// Each waiting handler below applies only its own result, to the state as it is when the answer
// arrives: what other events changed meanwhile (a plan chosen, gateways loaded, a code applied)
// stays.
BlocTask<> SubscriptionBloc::on(SubscriptionApplyDiscountEvent event)
{
    if (!state().isLoaded())
        co_return;
    const QString code = event.code.trimmed();
    if (code.isEmpty()) {
        publish(state().copyWith({.feedbackMessage = text("کد تخفیف را وارد کنید"), .feedbackIsError = true}));
        co_return;
    }
    publish(state().copyWith({.isVerifyingDiscount = true, .clearFeedback = true}));

    const DataState<QList<PlanDiscountPrice>> answer = co_await m_app->verifyDiscountForAllPlans(code);
    const QList<PlanDiscountPrice> entries = answer.data.value_or(QList<PlanDiscountPrice>{});
    if (answer.isError() || entries.isEmpty()) {
        const QString message = answer.isError() ? answer.message : text("کد تخفیف صحیح نیست");
        publish(state().copyWith({.discountCode = QString(),
                                  .clearDiscountedPrices = true,
                                  .isVerifyingDiscount = false,
                                  .feedbackMessage = message,
                                  .feedbackIsError = true}));
        co_return;
    }
    QMap<int, int> prices;
    for (const PlanDiscountPrice &entry : entries) {
        if (entry.id >= 1)
            prices.insert(entry.id, entry.price); // a later entry for the same plan wins
    }
    publish(state().copyWith({.discountCode = code,
                              .discountedPrices = prices,
                              .clearDiscountedPrices = prices.isEmpty(),
                              .isVerifyingDiscount = false,
                              .feedbackMessage = text("کد تخفیف با موفقیت اعمال شد"),
                              .feedbackIsError = false}));
}

void SubscriptionBloc::on(SubscriptionClearFeedbackEvent)
{
    if (!state().isLoaded())
        return;
    publish(state().copyWith({.clearFeedback = true}));
}

BlocTask<> SubscriptionBloc::on(SubscriptionLoadGatewaysEvent)
{
    if (!state().isLoaded())
        co_return;
    if (!state().selectedPlan()) {
        publish(state().copyWith({.feedbackMessage = text(kNoPlan), .feedbackIsError = true}));
        co_return;
    }
    if (!state().gateways.isEmpty()) {
        // Once a list with gateways has come, it serves for the rest of the visit.
        publish(state().copyWith({.isLoadingGateways = false}));
        co_return;
    }
    publish(state().copyWith({.clearFeedback = true, .isLoadingGateways = true}));

    const DataState<QList<Gateway>> answer = co_await m_app->getGateways();
    if (answer.isError()) {
        publish(state().copyWith({.feedbackMessage = answer.message, .feedbackIsError = true, .isLoadingGateways = false}));
        co_return;
    }
    publish(state().copyWith({.gateways = answer.data.value_or(QList<Gateway>{}), .isLoadingGateways = false}));
}

BlocTask<> SubscriptionBloc::on(SubscriptionBuyEvent event)
{
    if (!state().isLoaded())
        co_return;
    const std::optional<Plan> plan = state().selectedPlan();
    if (!plan) {
        publish(state().copyWith({.feedbackMessage = text(kNoPlan), .feedbackIsError = true}));
        co_return;
    }
    // Only an applied code is sent; one typed into the field but not applied is not.
    const QString code = state().discountCode;
    publish(state().copyWith({.clearFeedback = true, .isBuyLoading = true}));

    const DataState<QString> answer = co_await m_app->buy(plan->id, event.slug, code);
    if (answer.isError()) {
        publish(state().copyWith({.feedbackMessage = answer.message, .feedbackIsError = true, .isBuyLoading = false}));
        co_return;
    }
    const QString url = answer.data.value_or(QString()).trimmed();
    if (url.isEmpty()) {
        publish(state().copyWith(
            {.feedbackMessage = text("لینک پرداخت دریافت نشد"), .feedbackIsError = true, .isBuyLoading = false}));
        co_return;
    }
    publish(state().copyWith({.isBuyLoading = false, .paymentUrl = url}));
}

void SubscriptionBloc::on(SubscriptionClearPaymentUrlEvent)
{
    if (!state().isLoaded())
        return;
    publish(state().copyWith({.clearPaymentUrl = true}));
}

void SubscriptionBloc::on(SubscriptionVipUpdatedEvent)
{
    if (!state().isLoaded())
        return;
    // Nothing changes but the status the page reads again.
    publish(state());
}

void SubscriptionBloc::on(SubscriptionOpenPaymentEvent event)
{
    if (!state().isLoaded())
        return;
    // The address comes from the service: only a web page is handed to the desktop, and a page
    // that cannot be opened is said so rather than passed over in silence.
    const QUrl url(event.url.trimmed(), QUrl::StrictMode);
    if (!UrlLauncher::isWebAddress(url)) {
        publish(state().copyWith({.feedbackMessage = text("لینک پرداخت معتبر نیست"), .feedbackIsError = true}));
        return;
    }
    // Starting the desktop's opener is not opening the page: a desktop without a browser says so
    // only when its opener ends. The page then offers the address to copy.
    const QString address = url.toString();
    UrlLauncher::openExternal(url, this, [this, address] { Q_EMIT paymentPageNotOpened(address); });
}

void SubscriptionBloc::publish(SubscriptionState next)
{
    const SubscriptionState &previous = state();
    const bool wasLoaded = previous.isLoaded();
    bool tellMessage = false;
    bool tellUrl = false;
    if (next.isLoaded()) {
        tellUrl = next.paymentUrl && !next.paymentUrl->isEmpty() && (!wasLoaded || previous.paymentUrl != next.paymentUrl);
        tellMessage = !tellUrl && next.feedbackMessage
                      && (!wasLoaded || previous.feedbackMessage != next.feedbackMessage);
    }
    const QString message = next.feedbackText();
    const bool isError = next.feedbackIsError;
    const QString url = next.paymentUrl.value_or(QString());
    if (m_plans.items() != next.plans)
        m_plans.replace(next.plans);
    if (m_gateways.items() != next.gateways)
        m_gateways.replace(next.gateways);
    emitState(std::move(next));
    if (isClosed())
        return;
    if (tellUrl)
        Q_EMIT paymentUrlReady(url);
    else if (tellMessage)
        Q_EMIT feedback(message, isError);
}
