#pragma once

#include "core/bloc.h"
#include "core/item_list_model.h"
#include "data/remote/model/app/subscription.h"
#include "data/remote/model/user/vip_info.h"

#include <QLoggingCategory>
#include <QMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <variant>

class AppRepository;
class TempDb;

Q_DECLARE_LOGGING_CATEGORY(lcSubscription)

// Where the subscription page stands. The plans and gateways also reach QML as the bloc's models.
class SubscriptionState
{
    Q_GADGET
    QML_VALUE_TYPE(subscriptionState)
    Q_PROPERTY(bool isInitial READ isInitial)
    Q_PROPERTY(bool isLoading READ isLoading)
    Q_PROPERTY(bool isError READ isError)
    Q_PROPERTY(bool isLoaded READ isLoaded)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(int selectedIndex MEMBER selectedIndex)
    Q_PROPERTY(bool hasSelectedPlan READ hasSelectedPlan)
    Q_PROPERTY(QString discountCode MEMBER discountCode)
    Q_PROPERTY(bool hasDiscount READ hasDiscount)
    Q_PROPERTY(bool isVerifyingDiscount MEMBER isVerifyingDiscount)
    Q_PROPERTY(int gatewayCount READ gatewayCount)
    Q_PROPERTY(bool isLoadingGateways MEMBER isLoadingGateways)
    Q_PROPERTY(bool isBuyLoading MEMBER isBuyLoading)

public:
    enum class Kind { Initial, Loading, Loaded, Error };

    Kind kind = Kind::Initial;
    QString message; // Error
    // Loaded:
    QList<Plan> plans;
    int selectedIndex = -1;
    QString discountCode;
    QMap<int, int> discountedPrices;
    bool isVerifyingDiscount = false;
    QList<Gateway> gateways;
    bool isLoadingGateways = false;
    bool isBuyLoading = false;

    static SubscriptionState loading() { return {Kind::Loading}; }
    static SubscriptionState error(QString message) { return {Kind::Error, std::move(message)}; }
    static SubscriptionState loaded(QList<Plan> plans, int selectedIndex)
    {
        SubscriptionState state{Kind::Loaded};
        state.plans = std::move(plans);
        state.selectedIndex = selectedIndex;
        return state;
    }

    bool isInitial() const { return kind == Kind::Initial; }
    bool isLoading() const { return kind == Kind::Loading; }
    bool isError() const { return kind == Kind::Error; }
    bool isLoaded() const { return kind == Kind::Loaded; }
    std::optional<Plan> selectedPlan() const
    {
        if (selectedIndex >= 0 && selectedIndex < plans.size())
            return plans.at(selectedIndex);
        return std::nullopt;
    }
    bool hasSelectedPlan() const { return selectedPlan().has_value(); }
    bool hasDiscount() const { return !discountedPrices.isEmpty(); }
    // A plan's price under the applied code, by the plan's id.
    Q_INVOKABLE bool hasDiscountedPrice(int planId) const { return discountedPrices.contains(planId); }
    Q_INVOKABLE int discountedPrice(int planId) const { return discountedPrices.value(planId); }
    int gatewayCount() const { return int(gateways.size()); }
};

struct SubscriptionLoadEvent {};
struct SubscriptionSelectPlanEvent { int index = -1; };
struct SubscriptionApplyDiscountEvent { QString code; };
struct SubscriptionLoadGatewaysEvent {};
struct SubscriptionBuyEvent { QString slug; };
struct SubscriptionVipUpdatedEvent {};
// The page took a payment address: open it in the browser.
struct SubscriptionOpenPaymentEvent { QString url; };
using SubscriptionEvent =
    std::variant<SubscriptionLoadEvent, SubscriptionSelectPlanEvent, SubscriptionApplyDiscountEvent,
                 SubscriptionLoadGatewaysEvent, SubscriptionBuyEvent, SubscriptionVipUpdatedEvent,
                 SubscriptionOpenPaymentEvent>;

// The subscription purchase: plans, a discount code checked against every plan, the gateways, and
// the payment page's address, which the page opens in the browser. The outcome of the payment comes
// back through the payment link, which refreshes TempDb::vipInfo; the bloc follows it so that an
// open page draws the new status. Its effects: messages; the payment page's address (OpenAddress:
// the view closes the gateway dialog and hands it back to openPayment()); and a payment page the
// desktop did not open (AddressNotOpened: the view says so and offers the address to copy).
class SubscriptionBloc : public Bloc<SubscriptionState, SubscriptionEvent>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(SubscriptionState state READ state NOTIFY stateChanged)
    Q_PROPERTY(ListModelBase *plans READ planModel CONSTANT)
    Q_PROPERTY(ListModelBase *gateways READ gatewayModel CONSTANT)
    // The account's subscription as it is now; read again with every state.
    Q_PROPERTY(VipInfo vipInfo READ vipInfo NOTIFY stateChanged)

public:
    SubscriptionBloc(std::shared_ptr<AppRepository> app, std::shared_ptr<TempDb> tempDb, QObject *parent = nullptr);
    ~SubscriptionBloc() override;

    void close() override;

    const ItemListModel<Plan> &planItems() const { return m_plans; }
    const ItemListModel<Gateway> &gatewayItems() const { return m_gateways; }
    ListModelBase *planModel() { return &m_plans; }
    ListModelBase *gatewayModel() { return &m_gateways; }
    VipInfo vipInfo() const;

    Q_INVOKABLE void load() { add(SubscriptionLoadEvent{}); }
    Q_INVOKABLE void selectPlan(int index) { add(SubscriptionSelectPlanEvent{index}); }
    Q_INVOKABLE void applyDiscount(const QString &code) { add(SubscriptionApplyDiscountEvent{code}); }
    Q_INVOKABLE void loadGateways() { add(SubscriptionLoadGatewaysEvent{}); }
    Q_INVOKABLE void buy(const QString &slug) { add(SubscriptionBuyEvent{slug}); }
    Q_INVOKABLE void openPayment(const QString &url) { add(SubscriptionOpenPaymentEvent{url}); }

    // The price a plan card shows: the applied code's price for it when there is one, else its
    // discount price when that is a real reduction, else its price.
    Q_INVOKABLE static int displayPrice(const Plan &plan, bool hasDiscountedPrice, int discountedPrice);
    // "1,250,000 تومان"
    Q_INVOKABLE static QString formatToman(qint64 amount);
    // The plan's length in months (at least 1), from its days.
    Q_INVOKABLE static int months(int days);
    // The picture shown for a plan without its own icon.
    Q_INVOKABLE static QString fallbackIconAsset(int days);
    // The gateways of one kind ("irr", "usd"), in list order.
    Q_INVOKABLE QList<Gateway> gatewaysOfType(const QString &type) const;
    // Puts the payment page's address on the clipboard.
    Q_INVOKABLE static void copyAddress(const QString &url);

protected:
    void dispatch(SubscriptionEvent event) override
    {
        std::visit([this](auto &e) { on(std::move(e)); }, event);
    }

private:
    BlocTask<> on(SubscriptionLoadEvent);
    void on(SubscriptionSelectPlanEvent event);
    BlocTask<> on(SubscriptionApplyDiscountEvent event);
    BlocTask<> on(SubscriptionLoadGatewaysEvent);
    BlocTask<> on(SubscriptionBuyEvent event);
    void on(SubscriptionVipUpdatedEvent);
    void on(SubscriptionOpenPaymentEvent event);

    // Emits the state with the plan and gateway models brought in line with it.
    void publish(SubscriptionState next);
    void refuse(const QString &message) { emitEffect(BlocEffect::message(message, true)); }
    void stopFollowingVip();

    std::shared_ptr<AppRepository> m_app;
    std::shared_ptr<TempDb> m_tempDb;
    ItemListModel<Plan> m_plans;
    ItemListModel<Gateway> m_gateways;
    int m_vipListener = 0;
    bool m_following = false;
};
