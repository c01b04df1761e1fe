// Process entry: makes the application object and the main window, registers the platform services,
// loads the application library found next to this program and runs its entry routine, then runs the
// main loop until the window is closed.
#include "platform_services.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQuickWindow>

#include <dlfcn.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Start-up stages for the start-up benchmark, on the same switch and in the same form as the
// application's probe ("launch <stage>"); silent otherwise.
void reportLaunch(const char *stage)
{
    static const bool on = [] {
        const char *value = std::getenv("ZELMORA_UI_PROBE");
        return value && std::string(value) == "1";
    }();
    if (!on)
        return;
    std::printf("launch %s\n", stage);
    std::fflush(stdout);
}

std::filesystem::path programDir()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
}

void *loadApplicationLibrary()
{
    const auto dir = programDir();
    const std::filesystem::path candidates[] = {dir / "libApp.so", dir / ".." / "lib" / "zelmora" / "libApp.so"};
    for (const auto &candidate : candidates) {
        if (void *library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL))
            return library;
    }
    return nullptr;
}

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds only. Mesa unloads its software driver when the display closes, before
// LeakSanitizer looks at exit: the blocks the driver still holds then look lost, and with its code
// gone no suppression can name them. Kept loaded to the end, they stay reachable from its own data.
void keepGlDriverLoaded()
{
    std::string dir = "/usr/lib/x86_64-linux-gnu/dri";
    if (const char *paths = std::getenv("LIBGL_DRIVERS_PATH"); paths && *paths)
        dir = std::string(paths).substr(0, std::string(paths).find(':'));
    dlopen((dir + "/swrast_dri.so").c_str(), RTLD_LAZY | RTLD_NODELETE);
}
#endif

// --help and --version are answered here, before the application object, the window and the
// one-instance claim exist: they print and end without a display. -1 when neither was asked.
int answerInformationOptions(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-v") == 0) {
            std::printf("zelmora %s (build %s)\n", ZELMORA_VERSION, ZELMORA_BUILD_NUMBER);
            return 0;
        }
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            std::printf(
                "Usage: zelmora [zelmora://LINK]\n"
                "Desktop client of the Zelmora video-on-demand service.\n"
                "\n"
                "  zelmora://LINK  a link of the program's scheme (the desktop passes it); when the\n"
                "                  program already runs, the link goes to it and this one ends\n"
                "  -h, --help      show this help and exit\n"
                "  -v, --version   show the version and exit\n"
                "\n"
                "Environment:\n"
                "  ZELMORA_CONFIG_URL       address of the service's remote configuration file; without\n"
                "                           it (or the build's value) the program cannot reach a service\n"
                "  ZELMORA_CONFIG_FILE_ID, ZELMORA_CONFIG_AES_KEY, ZELMORA_CONFIG_AES_IV\n"
                "                           the rest of the deployment's configuration values\n"
                "  ZELMORA_EXTRA_CA_CERTS   a PEM file of certificate authorities to trust as well\n");
            return 0;
        }
    }
    return -1;
}

QPalette darkPalette()
{
    QPalette palette;
    const QColor window = QColor::fromRgba(0xFF121216);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Base, QColor::fromRgba(0xFF1E1E24));
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Button, QColor::fromRgba(0xFF2B2B2B));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor::fromRgba(0xFF2B2B2B));
    palette.setColor(QPalette::ToolTipText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor::fromRgba(0xFF29B6F6));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

} // namespace

int main(int argc, char **argv)
{
    if (const int status = answerInformationOptions(argc, argv); status >= 0)
        return status;
    reportLaunch("main");
    // The video output renders through OpenGL; this must be chosen before the application object exists.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
#if defined(__SANITIZE_ADDRESS__)
    keepGlDriverLoaded();
#endif
    QGuiApplication app(argc, argv);
    // libmpv refuses to start under a locale whose decimal separator is not "." (Qt sets it from the
    // environment when the application object is made).
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setPalette(darkPalette());
    reportLaunch("application object");

    std::unique_ptr<QQuickWindow> window(host::createMainWindow());
    host::HostContext context{&app, window.get(), QGuiApplication::arguments(),
                              QStringLiteral(ZELMORA_VERSION), QStringLiteral(ZELMORA_BUILD_NUMBER)};
    host::registerPlatformServices(context);

    void *library = loadApplicationLibrary();
    if (!library) {
        std::fprintf(stderr, "zelmora: cannot load the application library: %s\n", dlerror());
        return 1;
    }
    reportLaunch("library loaded");
    using Entry = int (*)(QQuickWindow *, QObject *);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "zelmora_app_main"));
    if (!entry) {
        std::fprintf(stderr, "zelmora: the application library has no entry routine\n");
        return 1;
    }
    if (const int status = entry(window.get(), &app); status != 0)
        return status;
    return app.exec();
}
