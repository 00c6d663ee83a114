// Attributes of a file that Qt does not report on every system.
#pragma once

class QString;

// A system file (Windows only; always false elsewhere).
bool IsSystemFile(const QString &Path);
