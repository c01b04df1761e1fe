/*
 * Runs the profile page. A load publishes the stored playback settings, the download folder and
 * the account fields, and then lands the dashboard summary, the play status and the device list
 * one at a time. Actions such as device removal, profile edit, avatar, password, playback
 * settings, download folder, concurrency limit, TV sign-in and logout each publish their result
 * and send a message or navigation effect. Every state goes out through publish, which derives
 * busy from a counter that BusyScope holds up while a remote call runs. guarded turns an exception
 * from a call into an error carrying the shared failure text. m_devicesVersion counts device-list
 * replacements, so a removal answered against an older list leaves a newer one alone.
 */
#include "screen/profile/bloc/profile_bloc.h"

#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "repository/download_repository.h"
#include "repository/user_repository.h"
#include "screen/home/home_routes.h"

#include <QDir>
#include <QTemporaryFile>

#include <optional>

Q_LOGGING_CATEGORY(lcProfile, "zelmora.profile")

using namespace Qt::Literals::StringLiterals;

namespace {

// Sends one setting to its matching setter on the app repository; an exception from a setter
// reaches the caller, which catches it.
QCoro::Task<void> writePlayback(AppRepository &app, ProfilePlaybackSetting setting, int value)
{
    switch (setting) {
    case ProfilePlaybackSetting::videoSpeed:
        co_await app.setVideoSpeed(value);
        break;
    case ProfilePlaybackSetting::defaultPlaybackQuality:
        co_await app.setDefaultPlaybackQuality(value);
        break;
    case ProfilePlaybackSetting::subtitleSize:
        co_await app.setSubSize(value);
        break;
    case ProfilePlaybackSetting::subtitleFont:
        co_await app.setSubFont(value);
        break;
    case ProfilePlaybackSetting::subtitleBgColor:
        co_await app.setSubBgColor(value);
        break;
    case ProfilePlaybackSetting::subtitleTextColor:
        co_await app.setSubTextColor(value);
        break;
    case ProfilePlaybackSetting::subtitleMargin:
        co_await app.setSubMargin(value);
        break;
    }
}

} // namespace

// Returns no value when the folder can hold files, or else the text to show. A folder that is
// missing is created first.
std::optional<QString> ProfileBloc::downloadFolderProblem(const QString &path)
{
    const QDir dir(path);
    const bool existed = dir.exists();
    if (!existed && !QDir().mkpath(path))
        return folderNotCreatedText();
    // Downloads are written there: a file must be made (and goes again at once).
    QTemporaryFile probe(dir.filePath(u".zelmora-probe-XXXXXX"_s));
    // The checks short-circuit: a file that fails to open is never written; the flush makes the
    // one byte actually reach the file.
    const bool written = probe.open() && probe.write("z", 1) == 1 && probe.flush();
    // The probe is removed whether or not the write worked.
    probe.remove();
    if (written)
        return std::nullopt;
    if (!existed)
        QDir().rmdir(path); // only the folder made here, and only when it stayed empty
    return folderNotWritableText();
}

// Keeps the bloc's busy counter raised for the span of one remote action and lowers it exactly
// once, by end() or by the destructor.
class ProfileBloc::BusyScope
{
public:
    // The shared Life outlives the bloc, so the destructor can still check whether the bloc was
    // closed.
    explicit BusyScope(ProfileBloc *bloc) : m_bloc(bloc), m_life(bloc_detail::lifeOf(*bloc))
    {
        ++m_bloc->m_busy;
        // Publishing at once lets the view show busy before the call begins.
        m_bloc->publish(m_bloc->state());
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

    // Ends the busy period without telling the view: the caller emits the state with the result.
    void end()
    {
        if (!m_bloc)
            return;
        --m_bloc->m_busy;
        // Clearing the pointer makes the destructor do nothing, so the counter is not lowered
        // twice.
        m_bloc = nullptr;
    }

    // An action that ended any other way (an exception) still ends its busy period. After the bloc
    // was closed or destroyed nothing is touched.
    ~BusyScope()
    {
        if (!m_bloc || m_life->closed)
            return;
        --m_bloc->m_busy;
        m_bloc->publish(m_bloc->state());
    }

private:
    ProfileBloc *m_bloc;
    std::shared_ptr<bloc_detail::Life> m_life;
};

ProfileBloc::ProfileBloc(std::shared_ptr<UserRepository> users, std::shared_ptr<AppRepository> app,
                         std::shared_ptr<DownloadRepository> downloads, std::shared_ptr<TempDb> tempDb,
                         QObject *parent)
    : Bloc(ProfileState{}, lcProfile(), parent), m_users(std::move(users)), m_app(std::move(app)),
      m_downloads(std::move(downloads)), m_tempDb(std::move(tempDb)), m_playStatus(this), m_devices(this)
{
    // A newer load ends the older one: its answers are not shown.
    setPolicy<ProfileLoadEvent>(HandlerPolicy::Restartable);
}

void ProfileBloc::updatePlaybackSetting(int setting, int value)
{
    // The value comes from QML as an int. This range relies on videoSpeed being the first
    // enumerator and subtitleMargin the last, and anything outside it is dropped without a
    // message.
    if (setting < int(ProfilePlaybackSetting::videoSpeed) || setting > int(ProfilePlaybackSetting::subtitleMargin))
        return;
    add(ProfileUpdatePlaybackSettingEvent{static_cast<ProfilePlaybackSetting>(setting), value});
}

QString ProfileBloc::memoryAvatar() const
{
    return m_tempDb->avatar.value();
}

QString ProfileBloc::summaryMissingText() { return u"اطلاعات حساب کاربری دریافت نشد"_s; }
QString ProfileBloc::deviceRemovedText() { return u"دستگاه با موفقیت حذف شد"_s; }
QString ProfileBloc::profileSavedText() { return u"اطلاعات پروفایل ذخیره شد"_s; }
QString ProfileBloc::avatarUpdatedText() { return u"تصویر پروفایل به\u200cروزرسانی شد"_s; }
QString ProfileBloc::passwordFieldsMissingText() { return u"لطفا همه فیلد\u200cهای رمز عبور را پر کنید"_s; }
QString ProfileBloc::passwordMismatchText() { return u"رمز عبور جدید و تکرار آن یکسان نیست"_s; }
QString ProfileBloc::passwordUpdatedText() { return u"رمز عبور با موفقیت به\u200cروزرسانی شد"_s; }
QString ProfileBloc::invalidFolderText() { return u"مسیر ذخیره\u200cسازی معتبر نیست"_s; }
QString ProfileBloc::folderNotCreatedText() { return u"ساخت پوشه انتخاب\u200cشده ممکن نیست"_s; }
QString ProfileBloc::folderNotWritableText()
{
    return u"امکان ذخیره فایل در پوشه انتخاب\u200cشده وجود ندارد"_s;
}
QString ProfileBloc::folderUpdatedText() { return u"مسیر ذخیره\u200cسازی دانلود\u200cها به\u200cروزرسانی شد"_s; }
QString ProfileBloc::tvCodeMissingText() { return u"لطفا کد ورود تلویزیون را وارد کنید"_s; }
QString ProfileBloc::tvDeviceLimitText()
{
    return u"حداکثر تعداد دستگاه\u200cهای مجاز پر شده است. یکی از دستگاه\u200cها را حذف کنید."_s;
}
QString ProfileBloc::tvSignedInText() { return u"ورود تلویزیون با موفقیت انجام شد"_s; }
// Uses the app repository's text, so a failure here reads the same as elsewhere.
QString ProfileBloc::failureText() { return AppRepository::failureText(); }

void ProfileBloc::publish(ProfileState next)
{
    // busy is always recomputed here, overriding whatever the given state carried.
    next.busy = m_busy > 0;
    emitState(std::move(next));
}

template <typename T>
BlocTask<DataState<T>> ProfileBloc::guarded(QCoro::Task<DataState<T>> call)
{
    // Only std::exception is caught; any other exception still leaves the coroutine.
    std::optional<DataState<T>> result;
    try {
        DataState<T> answer = co_await std::move(call);
        result = std::move(answer);
    } catch (const std::exception &e) {
        qCWarning(lcProfile).noquote() << "action failed:" << QString::fromUtf8(e.what());
        // The user sees the generic failure text; the exception's own text goes only to the log.
        result = DataError<T>(failureText());
    }
    co_return std::move(*result);
}

BlocTask<ProfileState> ProfileBloc::baseProfile()
{
    // All eight reads run at once.
    QCoro::Task<int> speed = m_app->getVideoSpeed();
    QCoro::Task<int> size = m_app->getSubSize();
    QCoro::Task<int> font = m_app->getSubFont();
    QCoro::Task<int> background = m_app->getSubBgColor();
    QCoro::Task<int> colour = m_app->getSubTextColor();
    QCoro::Task<int> margin = m_app->getSubMargin();
    QCoro::Task<QString> folder = m_downloads->getDownloadsDirectoryPath();
    QCoro::Task<int> quality = m_app->getDefaultPlaybackQuality();

    // Awaiting in sequence only fixes the order in which results are collected; an exception from
    // any read reaches the load handler, which treats the whole page as failed.
    ProfileState base;
    base.kind = ProfileState::Kind::Loaded;
    const int speedValue = co_await std::move(speed);
    base.videoSpeed = speedValue;
    const int sizeValue = co_await std::move(size);
    base.subtitleSize = sizeValue;
    const int fontValue = co_await std::move(font);
    base.subtitleFont = fontValue;
    const int backgroundValue = co_await std::move(background);
    base.subtitleBgColor = backgroundValue;
    const int colourValue = co_await std::move(colour);
    base.subtitleTextColor = colourValue;
    const int marginValue = co_await std::move(margin);
    base.subtitleMargin = marginValue;
    const QString folderValue = co_await std::move(folder);
    base.downloadDirectory = folderValue;
    const int qualityValue = co_await std::move(quality);
    base.defaultPlaybackQuality = qualityValue;

    // The engine has finished its start-up by now.
    base.maxConcurrentDownloads = m_downloads->maxConcurrent();
    base.username = m_users->getUsername();
    base.email = m_users->getEmail();
    base.phone = m_users->getPhone();
    base.nickname = m_users->getNickname();
    base.firstName = m_users->getFirstName();
    base.lastName = m_users->getLastName();
    base.city = m_users->getCity();
    base.description = m_users->getDescription();
    co_return base;
}

BlocTask<> ProfileBloc::on(ProfileLoadEvent)
{
    std::optional<ProfileState> base;
    try {
        ProfileState read = co_await baseProfile();
        base = std::move(read);
    } catch (const std::exception &e) {
        qCWarning(lcProfile).noquote() << "stored values unreadable:" << QString::fromUtf8(e.what());
    }
    if (!base) {
        // Without the stored values there is no page: the retry view, with the reason.
        ProfileState next = state();
        next.kind = ProfileState::Kind::Failed;
        publish(std::move(next));
        emitEffect(BlocEffect::message(failureText(), true));
        co_return;
    }
    // The lists are cleared and the device version raised before the new base goes out, so a
    // removal answered later against the old list does not touch the reloaded one.
    m_playStatus.clear();
    m_devices.clear();
    ++m_devicesVersion;
    // This replaces the whole state with the values just read; busy is still taken from the
    // counter.
    publish(std::move(*base));

    // Each step lands on the state as it then is, so an action that finished meanwhile keeps its result.
    const DataState<Dashboard> summary = co_await m_users->getDashboard();
    if (summary.isError() || !summary.data) {
        // An answer without its record is no summary either: an empty one would invent a signed-out
        // account (no subscription, every count 0). The page says what failed and offers a retry; the
        // rest of the load goes on and every action stays available.
        const QString why = summary.isError() ? summary.message : summaryMissingText();
        ProfileState next = state();
        // Only a page that is still Loaded is marked SummaryFailed; if its kind changed during the
        // wait, such as during a logout, the kind is kept, though the message is still sent.
        if (next.kind == ProfileState::Kind::Loaded) {
            next.kind = ProfileState::Kind::SummaryFailed;
            next.summaryError = why;
        }
        publish(std::move(next));
        emitEffect(BlocEffect::message(why, true));
    } else {
        ProfileState next = state();
        next.dashboard = *summary.data;
        next.isDashboardLoading = false;
        publish(std::move(next));
    }

    const DataState<QList<PlayStatus>> watching = co_await m_users->getPlayStatus();
    // A failed read keeps the list cleared at the start of the load; the loading flag is dropped
    // in either case so the view stops waiting.
    if (watching.isSuccess())
        m_playStatus.replace(watching.data.value_or(QList<PlayStatus>{}));
    {
        ProfileState next = state();
        next.isPlayStatusLoading = false;
        publish(std::move(next));
    }

    const DataState<QList<Device>> devices = co_await m_users->getDevices();
    if (devices.isSuccess()) {
        m_devices.replace(devices.data.value_or(QList<Device>{}));
        // A successful reload raises the version, so removals still pending against the previous
        // list do not edit it.
        ++m_devicesVersion;
    }
    ProfileState next = state();
    next.isDevicesLoading = false;
    publish(std::move(next));
}

BlocTask<> ProfileBloc::on(ProfileLogoutEvent)
{
    // Publishing LoggingOut before the call lets the view react while the sign-out runs; this
    // handler has no takesActions check.
    ProfileState leaving = state();
    leaving.kind = ProfileState::Kind::LoggingOut;
    publish(std::move(leaving));
    try {
        co_await m_users->logout();
    } catch (const std::exception &e) {
        qCWarning(lcProfile).noquote() << "sign-out failed:" << QString::fromUtf8(e.what());
        ProfileState next = state();
        next.kind = ProfileState::Kind::Failed;
        publish(std::move(next));
        emitEffect(BlocEffect::message(failureText(), true));
        co_return;
    }
    ProfileState next = state();
    next.kind = ProfileState::Kind::LoggedOut;
    publish(std::move(next));
    emitEffect(BlocEffect::navigate(RoutePath::kMain));
}

BlocTask<> ProfileBloc::on(ProfileDeleteDeviceEvent event)
{
    if (!takesActions())
        co_return;
    // Taken before the call, so a device list replaced during the wait can be detected afterwards.
    const int version = m_devicesVersion;
    BusyScope busy(this);
    const DataState<> result = co_await guarded(m_users->deleteDevice(event.position));
    if (result.isError()) {
        // end() and then one publish: that single state carries both the result and the cleared
        // busy flag, and the destructor then does nothing.
        busy.end();
        publish(state());
        emitEffect(BlocEffect::message(result.message, true));
        co_return;
    }
    // Position -1 ends the session here: the page goes to LoggedOut and navigates to the main
    // route instead of editing the list.
    if (event.position == -1) {
        ProfileState next = state();
        next.kind = ProfileState::Kind::LoggedOut;
        busy.end();
        publish(std::move(next));
        emitEffect(BlocEffect::navigate(RoutePath::kMain));
        co_return;
    }
    // Positions count in the list the removal was asked from: a list loaded since stays as it came.
    if (version == m_devicesVersion && event.position >= 0 && event.position < m_devices.count()) {
        // For example, version 3 taken before the call and a reload during it that made the
        // version 5 leave the new list untouched.
        QList<Device> kept = m_devices.items();
        kept.removeAt(event.position);
        m_devices.replace(std::move(kept));
        ++m_devicesVersion;
    }
    busy.end();
    publish(state());
    emitEffect(BlocEffect::message(deviceRemovedText(), false));
}

BlocTask<> ProfileBloc::on(ProfileEditEvent event)
{
    if (!takesActions())
        co_return;
    BusyScope busy(this);
    const DataState<> result = co_await guarded(m_users->editProfile(event.firstName, event.lastName, event.nickname,
                                                                     event.email, event.city, event.phone,
                                                                     event.description));
    if (result.isError()) {
        busy.end();
        publish(state());
        emitEffect(BlocEffect::message(result.message, true));
        co_return;
    }
    ProfileState next = state();
    // After the server accepts the edit, the state takes the event's values rather than reading
    // them back.
    next.firstName = event.firstName;
    next.lastName = event.lastName;
    next.nickname = event.nickname;
    next.email = event.email;
    next.city = event.city;
    next.phone = event.phone;
    next.description = event.description;
    busy.end();
    publish(std::move(next));
    emitEffect(BlocEffect::message(profileSavedText(), false));
}

BlocTask<> ProfileBloc::on(ProfileUpdateAvatarEvent event)
{
    if (!takesActions())
        co_return;
    BusyScope busy(this);
    const DataState<QString> result = co_await guarded(m_users->updateAvatar(event.path));
    if (result.isError()) {
        busy.end();
        publish(state());
        emitEffect(BlocEffect::message(result.message, true));
        co_return;
    }
    // The avatar is read back from the user repository and shown only when there is a dashboard
    // and the stored value is not empty.
    const QString stored = m_users->getAvatar();
    ProfileState next = state();
    if (next.dashboard && !stored.isEmpty())
        next.dashboard->avatar = stored;
    busy.end();
    publish(std::move(next));
    emitEffect(BlocEffect::message(avatarUpdatedText(), false));
}

BlocTask<> ProfileBloc::on(ProfileUpdatePasswordEvent event)
{
    if (!takesActions())
        co_return;
    // Sign-in and sign-up trim the password; a new one kept with its blanks could never be used.
    const QString current = event.current.trimmed();
    const QString password = event.password.trimmed();
    const QString confirmation = event.confirmation.trimmed();
    if (current.isEmpty() || password.isEmpty() || confirmation.isEmpty()) {
        emitEffect(BlocEffect::message(passwordFieldsMissingText(), true));
        co_return;
    }
    if (password != confirmation) {
        emitEffect(BlocEffect::message(passwordMismatchText(), true));
        co_return;
    }
    BusyScope busy(this);
    // The trimmed values are sent, the same ones that passed the checks above.
    const DataState<> result = co_await guarded(m_users->updatePassword(current, password, confirmation));
    busy.end();
    publish(state());
    if (result.isError())
        emitEffect(BlocEffect::message(result.message, true));
    else
        emitEffect(BlocEffect::message(passwordUpdatedText(), false));
}

BlocTask<> ProfileBloc::on(ProfileUpdatePlaybackSettingEvent event)
{
    if (!takesActions())
        co_return;
    // No BusyScope here: a failure sends only a message, and the state keeps its old value.
    try {
        co_await writePlayback(*m_app, event.setting, event.value);
    } catch (const std::exception &e) {
        qCWarning(lcProfile).noquote() << "playback setting not stored:" << QString::fromUtf8(e.what());
        emitEffect(BlocEffect::message(failureText(), true));
        co_return;
    }
    ProfileState next = state();
    // Only the field for this one setting changes.
    next.setPlaybackValue(event.setting, event.value);
    publish(std::move(next));
}

BlocTask<> ProfileBloc::on(ProfileUpdateDownloadDirectoryEvent event)
{
    if (!takesActions())
        co_return;
    const QString path = event.path.trimmed();
    if (path.isEmpty()) {
        emitEffect(BlocEffect::message(invalidFolderText(), true));
        co_return;
    }
    // A folder that cannot hold files is neither stored nor handed to the engine.
    if (const std::optional<QString> problem = downloadFolderProblem(path)) {
        emitEffect(BlocEffect::message(*problem, true));
        co_return;
    }
    QString resolved;
    try {
        // The path is read back after setting it, so the state shows what the downloads repository
        // reports rather than the text typed.
        co_await m_downloads->setDownloadsDirectory(path);
        const QString got = co_await m_downloads->getDownloadsDirectoryPath();
        resolved = got;
    } catch (const std::exception &e) {
        // The folder could not be made; the engine kept its folder.
        qCWarning(lcProfile).noquote() << "download folder not changed:" << QString::fromUtf8(e.what());
        emitEffect(BlocEffect::message(folderNotCreatedText(), true));
        co_return;
    }
    ProfileState next = state();
    next.downloadDirectory = resolved;
    publish(std::move(next));
    emitEffect(BlocEffect::message(folderUpdatedText(), false));
}

BlocTask<> ProfileBloc::on(ProfileUpdateMaxConcurrentDownloadsEvent event)
{
    if (!takesActions())
        co_return;
    // There is no try here, so an exception leaves the handler. The state takes the repository's
    // value rather than the one requested.
    co_await m_downloads->setMaxConcurrentDownloads(event.value);
    ProfileState next = state();
    next.maxConcurrentDownloads = m_downloads->maxConcurrent();
    publish(std::move(next));
}

BlocTask<> ProfileBloc::on(ProfileTvRemoteLoginEvent event)
{
    if (!takesActions())
        co_return;
    const QString code = event.code.trimmed();
    if (code.isEmpty()) {
        emitEffect(BlocEffect::message(tvCodeMissingText(), true));
        co_return;
    }
    BusyScope busy(this);
    const DataState<AuthResponse> result = co_await guarded(m_users->tvRemoteLogin(code));
    busy.end();
    publish(state());
    if (result.isError()) {
        // The repository's device-limit code is swapped for this page's own text; any other error
        // message is shown as it is.
        const bool full = result.message == UserRepository::deviceLimitCode();
        emitEffect(BlocEffect::message(full ? tvDeviceLimitText() : result.message, true));
    } else {
        emitEffect(BlocEffect::message(tvSignedInText(), false));
    }
}
