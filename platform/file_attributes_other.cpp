#include "platform/file_attributes.h"

bool IsSystemFile(const QString &)
{
    return false;
}
