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

SubscriptionBloc::SubscriptionBloc(std::shared_ptr<AppRepository> app, std::shared_ptr<TempDb> tempDb, QObject *parent)
    : Bloc(SubscriptionState{}, lcSubscription(), parent), m_app(std::move(app)), m_tempDb(std::move(tempDb)),
      m_plans(this), m_gateways(this)
{
    // A newer load ends the older one, and the requests made under the page it replaces: their
    // answers are not shown.
    setPolicy<SubscriptionLoadEvent>(HandlerPolicy::Restartable);
    alsoEnds<SubscriptionLoadEvent, SubscriptionApplyDiscountEvent, SubscriptionLoadGatewaysEvent,
             SubscriptionBuyEvent>();
    m_vipListener = m_tempDb->vipInfo.listen([this](const VipInfo &) { add(SubscriptionVipUpdatedEvent{}); });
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
    m_tempDb->vipInfo.unlisten(m_vipListener);
    m_following = false;
}

VipInfo SubscriptionBloc::vipInfo() const
{
    return m_tempDb->vipInfo.value();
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
    SubscriptionState next = state();
    next.selectedIndex = event.index;
    publish(std::move(next));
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
        refuse(text("کد تخفیف را وارد کنید"));
        co_return;
    }
    SubscriptionState verifying = state();
    verifying.isVerifyingDiscount = true;
    publish(std::move(verifying));

    const DataState<QList<PlanDiscountPrice>> answer = co_await m_app->verifyDiscountForAllPlans(code);
    const QList<PlanDiscountPrice> entries = answer.data.value_or(QList<PlanDiscountPrice>{});
    if (answer.isError() || entries.isEmpty()) {
        const QString message = answer.isError() ? answer.message : text("کد تخفیف صحیح نیست");
        SubscriptionState refused = state();
        refused.discountCode.clear();
        refused.discountedPrices.clear();
        refused.isVerifyingDiscount = false;
        publish(std::move(refused));
        refuse(message);
        co_return;
    }
    QMap<int, int> prices;
    for (const PlanDiscountPrice &entry : entries) {
        if (entry.id >= 1)
            prices.insert(entry.id, entry.price); // a later entry for the same plan wins
    }
    SubscriptionState applied = state();
    applied.discountCode = code;
    applied.discountedPrices = prices;
    applied.isVerifyingDiscount = false;
    publish(std::move(applied));
    emitEffect(BlocEffect::message(text("کد تخفیف با موفقیت اعمال شد"), false));
}

BlocTask<> SubscriptionBloc::on(SubscriptionLoadGatewaysEvent)
{
    if (!state().isLoaded())
        co_return;
    if (!state().selectedPlan()) {
        refuse(text(kNoPlan));
        co_return;
    }
    if (!state().gateways.isEmpty()) {
        // Once a list with gateways has come, it serves for the rest of the visit.
        SubscriptionState kept = state();
        kept.isLoadingGateways = false;
        publish(std::move(kept));
        co_return;
    }
    SubscriptionState asking = state();
    asking.isLoadingGateways = true;
    publish(std::move(asking));

    const DataState<QList<Gateway>> answer = co_await m_app->getGateways();
    SubscriptionState next = state();
    next.isLoadingGateways = false;
    if (answer.isError()) {
        publish(std::move(next));
        refuse(answer.message);
        co_return;
    }
    next.gateways = answer.data.value_or(QList<Gateway>{});
    publish(std::move(next));
}

BlocTask<> SubscriptionBloc::on(SubscriptionBuyEvent event)
{
    if (!state().isLoaded())
        co_return;
    const std::optional<Plan> plan = state().selectedPlan();
    if (!plan) {
        refuse(text(kNoPlan));
        co_return;
    }
    // Only an applied code is sent; one typed into the field but not applied is not.
    const QString code = state().discountCode;
    SubscriptionState buying = state();
    buying.isBuyLoading = true;
    publish(std::move(buying));

    const DataState<QString> answer = co_await m_app->buy(plan->id, event.slug, code);
    SubscriptionState next = state();
    next.isBuyLoading = false;
    publish(std::move(next));
    if (answer.isError()) {
        refuse(answer.message);
        co_return;
    }
    const QString url = answer.data.value_or(QString()).trimmed();
    if (url.isEmpty()) {
        refuse(text("لینک پرداخت دریافت نشد"));
        co_return;
    }
    emitEffect(BlocEffect::address(BlocEffectKinds::OpenAddress, url));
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
        refuse(text("لینک پرداخت معتبر نیست"));
        return;
    }
    // Starting the desktop's opener is not opening the page: a desktop without a browser says so
    // only when its opener ends. The page then offers the address to copy.
    const QString address = url.toString();
    UrlLauncher::openExternal(url, this, [this, address] {
        emitEffect(BlocEffect::address(BlocEffectKinds::AddressNotOpened, address));
    });
}

void SubscriptionBloc::publish(SubscriptionState next)
{
    if (m_plans.items() != next.plans)
        m_plans.replace(next.plans);
    if (m_gateways.items() != next.gateways)
        m_gateways.replace(next.gateways);
    emitState(std::move(next));
}
