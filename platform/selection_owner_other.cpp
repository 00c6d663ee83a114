#include "platform/selection_owner.h"

bool AnotherClientOwnsClipboard()
{
    return false;
}
