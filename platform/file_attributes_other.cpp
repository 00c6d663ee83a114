#include "file_attributes.h"

bool IsSystemFile(const QString &)
{
    return false;
}
