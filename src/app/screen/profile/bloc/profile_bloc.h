#pragma once

#include "core/bloc.h"
#include "core/item_list_model.h"
#include "data/remote/model/user/dashboard.h"
#include "data/remote/model/user/play_status.h"
#include "screen/profile/bloc/profile_event.h"
#include "screen/profile/bloc/profile_state.h"
#include "utils/data_state.h"

#include <QLoggingCategory>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppRepository;
class DownloadRepository;
class TempDb;
class UserRepository;

Q_DECLARE_LOGGING_CATEGORY(lcProfile)

// The account page's state holder: loads the summary, the titles being watched and the devices, reads
// the stored playback and download settings, and carries out every action of the page. Each result
// lands on the latest state, whatever else finished meanwhile; the loading dialog's busy period ends
// with every action that opened it, also when the action failed unexpectedly. Its effects: a message
// for the snack bar right after the state that ends its action, and the home page to open once the
// account is signed out on this machine.
class ProfileBloc : public Bloc<ProfileState, ProfileEvent>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(ProfileState state READ state NOTIFY stateChanged)
    Q_PROPERTY(ListModelBase *playStatus READ playStatusModel CONSTANT)
    Q_PROPERTY(ListModelBase *devices READ devicesModel CONSTANT)

public:
    ProfileBloc(std::shared_ptr<UserRepository> users, std::shared_ptr<AppRepository> app,
                std::shared_ptr<DownloadRepository> downloads, std::shared_ptr<TempDb> tempDb,
                QObject *parent = nullptr);

    const ItemListModel<PlayStatus> &playStatusItems() const { return m_playStatus; }
    const ItemListModel<Device> &deviceItems() const { return m_devices; }
    ListModelBase *playStatusModel() { return &m_playStatus; }
    ListModelBase *devicesModel() { return &m_devices; }

    Q_INVOKABLE void load() { add(ProfileLoadEvent{}); }
    Q_INVOKABLE void logout() { add(ProfileLogoutEvent{}); }
    Q_INVOKABLE void deleteDevice(int position) { add(ProfileDeleteDeviceEvent{position}); }
    Q_INVOKABLE void editProfile(const QString &firstName, const QString &lastName, const QString &nickname,
                                 const QString &email, const QString &city, const QString &phone,
                                 const QString &description)
    {
        add(ProfileEditEvent{firstName, lastName, nickname, email, city, phone, description});
    }
    Q_INVOKABLE void updateAvatar(const QString &path) { add(ProfileUpdateAvatarEvent{path}); }
    Q_INVOKABLE void updatePassword(const QString &current, const QString &password, const QString &confirmation)
    {
        add(ProfileUpdatePasswordEvent{current, password, confirmation});
    }
    // setting: a ProfilePlaybackSetting's position; others are ignored.
    Q_INVOKABLE void updatePlaybackSetting(int setting, int value);
    Q_INVOKABLE void updateDownloadDirectory(const QString &path) { add(ProfileUpdateDownloadDirectoryEvent{path}); }
    Q_INVOKABLE void updateMaxConcurrentDownloads(int value) { add(ProfileUpdateMaxConcurrentDownloadsEvent{value}); }
    Q_INVOKABLE void tvRemoteLogin(const QString &code) { add(ProfileTvRemoteLoginEvent{code}); }

    // The signed-in user's avatar address held in memory, for the edit tab while there is no summary.
    Q_INVOKABLE QString memoryAvatar() const;

    // Fixed texts.
    static QString summaryMissingText();
    static QString deviceRemovedText();
    static QString profileSavedText();
    static QString avatarUpdatedText();
    static QString passwordFieldsMissingText();
    static QString passwordMismatchText();
    static QString passwordUpdatedText();
    static QString invalidFolderText();
    static QString folderUpdatedText();
    static QString folderNotCreatedText();
    static QString folderNotWritableText();

    // Why downloads cannot be kept in the folder (it cannot be made, or no file can be written in
    // it), or nothing. A missing folder is made; a probe file is written there and removed.
    static std::optional<QString> downloadFolderProblem(const QString &path);
    static QString tvCodeMissingText();
    static QString tvDeviceLimitText();
    static QString tvSignedInText();
    static QString failureText();

protected:
    void dispatch(ProfileEvent event) override
    {
        std::visit([this](auto &e) { on(std::move(e)); }, event);
    }

private:
    // Holds the loading dialog open for one action; ends the busy period when the action ends, however
    // it ends.
    class BusyScope;

    BlocTask<> on(ProfileLoadEvent);
    BlocTask<> on(ProfileLogoutEvent);
    BlocTask<> on(ProfileDeleteDeviceEvent event);
    BlocTask<> on(ProfileEditEvent event);
    BlocTask<> on(ProfileUpdateAvatarEvent event);
    BlocTask<> on(ProfileUpdatePasswordEvent event);
    BlocTask<> on(ProfileUpdatePlaybackSettingEvent event);
    BlocTask<> on(ProfileUpdateDownloadDirectoryEvent event);
    BlocTask<> on(ProfileUpdateMaxConcurrentDownloadsEvent event);
    BlocTask<> on(ProfileTvRemoteLoginEvent event);

    // The stored values as a fresh loaded state: no summary, empty lists, every placeholder on.
    BlocTask<ProfileState> baseProfile();
    // Awaits a service call; an exception becomes the general failure.
    template <typename T>
    BlocTask<DataState<T>> guarded(QCoro::Task<DataState<T>> call);
    // Actions are taken while the page stands, with or without the summary.
    bool takesActions() const { return state().isLoaded() || state().isSummaryFailed(); }
    void publish(ProfileState next);

    std::shared_ptr<UserRepository> m_users;
    std::shared_ptr<AppRepository> m_app;
    std::shared_ptr<DownloadRepository> m_downloads;
    std::shared_ptr<TempDb> m_tempDb;
    ItemListModel<PlayStatus> m_playStatus;
    ItemListModel<Device> m_devices;
    int m_busy = 0;           // actions waiting for the service
    int m_devicesVersion = 0; // moves whenever the device list is replaced
};
