// The system-information launcher behind System Info: two registry
// look-ups for the tool, then a launch or the one message.
#include "ui/about/about_window.h"

#include "platform/desktop_services.h"
#include "ui/controls/handler_guard.h"
#include "platform/registry_reader.h"

using namespace Qt::StringLiterals;

namespace {

const QString Unavailable = u"System Information Is Unavailable At This Time"_s;
const QString ToolKey = u"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"_s;
const QString ToolValue = u"PATH"_s;
const QString FolderKey = u"SOFTWARE\\Microsoft\\Shared Tools Location"_s;
const QString FolderValue = u"MSINFO"_s;
const QString ToolFile = u"\\MSINFO32.EXE"_s;

std::string ansi(const QString &Text)
{
    return Text.toLocal8Bit().toStdString();
}

// Qt's Windows conversion drops a last zero as if it were the terminator;
// the zeros a value ends in are decoded here, so that every system keeps them.
QString fromAnsi(const std::string &Bytes)
{
    const std::size_t text = Bytes.find_last_not_of('\0') + 1; // 0 when all are zeros
    return QString::fromLocal8Bit(Bytes.data(), static_cast<qsizetype>(text))
        + QString(static_cast<qsizetype>(Bytes.size() - text), QChar(0));
}

} // namespace

void frmAbout::StartSysInfo()
{
    bool launched = false;
    // Every failure of the launch ends in the one message below.
    StretchFailed([&] {
        const qint32 root = Reg::LocalMachine;
        QString path;
        QString key = ToolKey, value = ToolValue;
        if (GetKeyValue(root, key, value, path)) {
            // The tool's own full path: launched as it stands, with no file test.
            services.LaunchProgram(path);
            launched = true;
            return;
        }
        key = FolderKey;
        value = FolderValue;
        if (GetKeyValue(root, key, value, path) && services.FileExists(path + ToolFile)) {
            path += ToolFile;
            services.LaunchProgram(path);
            launched = true;
        }
    });
    if (!launched)
        services.ShowMessage(Unavailable, *this);
}

bool frmAbout::GetKeyValue(const qint32 &KeyRoot, QString &KeyName, QString &SubKeyRef, QString &KeyVal)
{
    const std::string keyName = ansi(KeyName);
    const std::string valueName = ansi(SubKeyRef);
    const RegistryRead read = ReadRegistryValue(registry, KeyRoot, keyName, valueName);
    // The names come back as the registry saw them, in the ANSI code page.
    KeyName = fromAnsi(keyName);
    if (read.outcome != RegistryRead::KeyMissing)
        SubKeyRef = fromAnsi(valueName);

    switch (read.outcome) {
    case RegistryRead::KeyMissing:
    case RegistryRead::ValueMissing:
        KeyVal.clear();
        return false;
    case RegistryRead::String:
        KeyVal = fromAnsi(read.bytes);
        break;
    case RegistryRead::Number:
        // "&h", what KeyVal held, then the digits, unformatted. StartSysInfo
        // takes it as it takes a path: it launches a number PATH and tests a
        // file under a number folder, and tst_sys_info pins both.
        KeyVal = u"&h"_s + KeyVal + QString::fromLatin1(read.bytes.data(), qsizetype(read.bytes.size()));
        break;
    case RegistryRead::OtherType:
        break;
    }
    return true;
}
