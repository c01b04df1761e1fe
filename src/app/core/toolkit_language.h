#pragma once

#include <QStringList>

class QCoreApplication;
class QQuickWindow;

// The toolkit's own dialogs and menus (file dialogs, their buttons and labels) in Persian, right to left
// and dark, like the rest of the program.
namespace ToolkitLanguage {

// Qt's Persian catalogues (qtbase, qtdeclarative) from Qt's translations folder, and the program's own
// texts for the few dialog labels those catalogues lack. Returns the catalogues that loaded; installing
// twice adds nothing.
QStringList install(QCoreApplication *app);

// Qt Quick's own file, folder and message dialogs are made outside every page; they are mirrored and
// given the program's dark colours as they come into `window`.
void mirrorToolkitDialogs(QQuickWindow *window);

} // namespace ToolkitLanguage
