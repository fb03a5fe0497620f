#include "app/ToolkitState.h"

#include <QSettings>

void KeepToolkitStateOut() {
    // A folder inside a device file can never be made, by anyone: such settings find no file to read
    // and quietly fail to write one. The program's own settings name their file and are not touched.
    const QString nowhere = QStringLiteral("/dev/null/unkept");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}
