// The payment round trip as a user makes it: a code applied, a plan and a gateway chosen on the
// subscription page, the payment page opened in the browser, paid there, and the browser's return
// link handed to the running application by a second start of the program, which leaves at once.
// The application then refreshes the account and says that the subscription is active, and the
// page still open shows the new status.
#include "core/router.h"
#include "core/widgets/zelmora_snackbar.h"
#include "data/local/temp_db.h"
#include "main/start_steps.h"
#include "repository/user_repository.h"
#include "screen/subscription/bloc/subscription_bloc.h"
#include "support/items.h"
#include "support/running_program.h"
#include "support/test_app.h"
#include "support/wait.h"
#include "utils/deep_link_handler.h"
#include "utils/single_instance.h"
#include "utils/url_launcher.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

// Plays the user's browser: opens the payment page, presses its pay button, and hands the link the
// page returns to (a "zelmora" link) to the desktop, which starts the program with it.
// The program reaches it as it reaches any browser, through the desktop's opener: an xdg-open first
// on PATH that leaves the address it was given in its folder and ends with success.
class Browser : public QObject
{
    Q_OBJECT

public:
    bool install(const QString &binDir)
    {
        QFile opener(QDir(binDir).filePath(QStringLiteral("xdg-open")));
        if (!opener.open(QIODevice::WriteOnly))
            return false;
        // Written aside and renamed, so the address appears whole.
        opener.write("#!/bin/sh\nprintf %s \"$1\" > \"$0.part\" && mv \"$0.part\" \"$0.url\"\n");
        opener.close();
        opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
        m_handed = opener.fileName() + QStringLiteral(".url");
        m_watcher.addPath(binDir);
        connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
            QFile handed(m_handed);
            if (!handed.open(QIODevice::ReadOnly))
                return;
            const QUrl url(QString::fromUtf8(handed.readAll()));
            handed.remove();
            open(url);
        });
        return true;
    }

    QString runtimeDir;
    QList<QUrl> opened;
    QString returnLink;
    int programExit = -1;
    QProcess program;

public Q_SLOTS:
    void open(const QUrl &url)
    {
        opened << url;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        QNetworkReply *reply = m_network.post(request, QByteArray());
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            returnLink = QString::fromUtf8(reply->rawHeader("Location"));
            if (!returnLink.startsWith(QLatin1String("zelmora:")))
                return;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            program.setProcessEnvironment(env);
            program.setProcessChannelMode(QProcess::ForwardedChannels);
            connect(&program, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
                programExit = status == QProcess::NormalExit ? code : 255;
            });
            program.start(RunningProgram::programPath(), {returnLink});
        });
    }

private:
    QNetworkAccessManager m_network;
    QFileSystemWatcher m_watcher;
    QString m_handed;
};

class TestPaymentRoundTrip : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    QTemporaryDir m_bin;
    QByteArray m_path;
    std::unique_ptr<TestApp> m_app;
    FakeService *m_service = nullptr;
    std::shared_ptr<UserRepository> m_users;
    std::unique_ptr<SingleInstance> m_single;
    std::unique_ptr<DeepLinkHandler> m_links;
    AppWindow *m_ui = nullptr;
    Browser m_browser;

    // The days tag of the page's status, empty while it is not shown.
    QString daysTag() const
    {
        QQuickItem *tag = m_ui->shown(QStringLiteral("subscriptionDays"));
        return tag ? tag->property("label").toString() : QString();
    }

    void click(QQuickItem *item)
    {
        QVERIFY(clickCentre(item));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QFile::exists(RunningProgram::programPath()));
        // The window opens once the link handler below is listening.
        m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_users = m_app->get<UserRepository>();

        // This process is the running application: it owns the link socket in its runtime folder.
        m_single = std::make_unique<SingleInstance>(QDir(m_runtime.path()).filePath(QStringLiteral("zelmora.sock")));
        QVERIFY(!m_single->claimOrForward(QString()));
        QVERIFY(m_single->isListening());
        m_links = std::make_unique<DeepLinkHandler>();
        m_links->setReceiver(std::make_unique<CommandLineLinkReceiver>(QStringList{QStringLiteral("zelmora")}, m_single.get()));
        connectDeepLinksToAccount(*m_links, m_app->get<TempDb>());
        m_links->setRefreshUserData([user = m_users.get()]() -> QCoro::Task<bool> {
            const bool refreshed = co_await user->refreshUserData();
            co_return refreshed;
        });
        m_links->setMessageSink(showDeepLinkMessage);
        waitOrThrow(m_links->init());

        // The desktop's browser, reached through the ordinary way of opening an address.
        m_browser.runtimeDir = m_runtime.path();
        QVERIFY(m_browser.install(m_bin.path()));
        m_path = qgetenv("PATH");
        qputenv("PATH", m_bin.path().toUtf8() + ':' + m_path);
        UrlLauncher::setOpener({});

        QVERIFY(m_app->openWindow());
        m_ui = &m_app->ui();

        // Signed in as sara_m, whose subscription has some days left.
        m_app->get<TempDb>()->apiKey = QStringLiteral("demo-token");
        QVERIFY(waitOrThrow(m_users->refreshUserData()));
        m_app->get<TempDb>()->isLoggedIn.set(true);
        m_links->markReady();
    }

    void cleanupTestCase()
    {
        qputenv("PATH", m_path);
        if (m_browser.program.state() != QProcess::NotRunning) {
            m_browser.program.kill();
            m_browser.program.waitForFinished(5000);
        }
        Router::instance().go(QStringLiteral("/main"));
        m_app->closeWindow();
        m_links.reset();
        m_app.reset();
    }

    void payAndComeBackThroughTheLink()
    {
        const int daysBefore = m_app->get<TempDb>()->vipInfo.value().days;
        QVERIFY(m_app->get<TempDb>()->vipInfo.value().haveVip);

        Router::instance().go(QStringLiteral("/subscription"));
        QTRY_COMPARE(m_ui->findAll(QStringLiteral("planCard")).size(), 2);
        auto *bloc = qobject_cast<SubscriptionBloc *>(Router::instance().top()->bloc());
        QVERIFY(bloc);
        QTRY_COMPARE(daysTag(), QString::number(daysBefore) + QString::fromUtf8(" روز باقی مانده است"));

        // The code, typed and applied.
        QQuickItem *field = m_ui->shown(QStringLiteral("discountField"));
        field->forceActiveFocus();
        for (const char key : QByteArrayLiteral("ZELMORA20")) QTest::keyClick(m_ui->window.get(), key);
        click(m_ui->shown(QStringLiteral("discountApply")));
        QTRY_VERIFY(bloc->state().hasDiscount());

        // The one-month plan, then the rial gateway.
        click(m_ui->findAll(QStringLiteral("planCard")).at(0));
        QTRY_VERIFY(m_ui->shown(QStringLiteral("gatewayTile")));
        click(m_ui->shown(QStringLiteral("gatewayTile")));

        // The browser got the payment page, paid, and the second start handed the link over and left.
        QTRY_COMPARE(m_browser.opened.size(), 1);
        QVERIFY(m_browser.opened.first().path().startsWith(QStringLiteral("/pay/zarinpal/checkout/")));
        QTRY_VERIFY_WITH_TIMEOUT(m_browser.programExit >= 0, 30000);
        QCOMPARE(m_browser.programExit, 0);
        QVERIFY(m_browser.returnLink.startsWith(QStringLiteral("zelmora://payment.verify?order=")));

        // The refreshed account: thirty days more, said in the snack bar and shown on the page.
        const int daysAfter = daysBefore + 30;
        const QString told = QString::fromUtf8("اشتراک شما با موفقیت فعال شد · ") + QString::number(daysAfter)
                             + QString::fromUtf8(" روز باقی‌مانده");
        QTRY_VERIFY_WITH_TIMEOUT(m_ui->find(QStringLiteral("snackbarMessage"))
                                     && m_ui->find(QStringLiteral("snackbarMessage"))->property("text").toString() == told,
                                 15000);
        QCOMPARE(m_app->get<TempDb>()->vipInfo.value().days, daysAfter);
        QTRY_COMPARE(daysTag(), QString::number(daysAfter) + QString::fromUtf8(" روز باقی مانده است"));
        m_ui->grab(QStringLiteral("subscription_paid.png"));

        const QStringList forms = FakeService::sentForms(m_service->requests(), QStringLiteral("/api/subscription/create_payment"));
        QCOMPARE(forms.size(), 1);
        QVERIFY2(forms.first().contains(QStringLiteral("discount_code=ZELMORA20")), qPrintable(forms.first()));
    }
};

QTEST_MAIN(TestPaymentRoundTrip)
#include "tst_payment_round_trip.moc"
