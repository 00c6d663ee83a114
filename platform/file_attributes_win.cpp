#include "platform/file_attributes.h"

#include <QDir>
#include <QString>

#include <windows.h>

bool IsSystemFile(const QString &Path)
{
    const DWORD attributes
        = GetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(Path).utf16()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_SYSTEM);
}
