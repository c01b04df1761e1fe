#error "The base (config, data, repository, utils) uses no GUI, QML or D-Bus module of Qt: this belongs to the desktop part or above"
